// The memo layer of one open table: its memo file, the work area's one blob
// descriptor, and memo contents staged for the next record write. The engine
// owns it through the work area (MemoHooks) and calls it after Append/Replace
// and after Pack; the memo routines of MemoOps reach it through Engine::memo().
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "storage/engine/engine.h"
#include "storage/memo/blob_descriptor.h"
#include "storage/memo/memo_file.h"

namespace shelvix::storage::memo {

class TableMemo : public MemoHooks {
 public:
  // `area` is the work area that owns this object; both belong to `engine`.
  TableMemo(Engine& engine, const WorkArea& area, std::unique_ptr<MemoFile> file, bool shared);
  ~TableMemo() override;

  MemoFile& file() { return *file_; }
  const WorkArea& area() const { return area_; }
  BlobDescriptor& blob() { return blob_; }
  const platform::CodePage& codePage() const { return codePage_; }
  // Takes byte 10 around writes when the table is shared in multi-user mode.
  void prepareWrite();

  // The block number in field `field` (from 1) of the record buffer: blanks and
  // anything that is not a number read as 0.
  std::int64_t fieldBlock(int field) const;
  // Puts a block number into the record buffer (blanks for 0).
  void setFieldBlock(int field, std::int64_t block);

  // Keeps `bytes` for field `field` until the record buffer is next written
  // (Append or Replace); then they replace the memo of the record written. A
  // move of the work area or a failed write drops them.
  void stage(int field, std::string bytes);
  bool hasStaged() const { return !staged_.empty(); }
  void dropStaged() { staged_.clear(); }
  void discardPending() override {
    staged_.clear();
    replaced_.clear();
    writtenAhead_.clear();
  }

  // Writes `bytes` (none: no memo) as the field's memo now, into blocks of
  // their own, and puts the block number into the record buffer. The memo the
  // stored record names stays as it is until the record is written naming the
  // new one; it is freed then. Without that write (a move, a failed write) the
  // new blocks are left to Pack.
  void writeAhead(int field, const void* bytes, std::size_t n);

  // Copies the memo at `block` of `source` to the end of this memo file.
  std::uint32_t copyFrom(TableMemo& source, std::int64_t block);

  void beforeRecordWrite(std::int32_t recNo) override;
  void afterRecordWrite(std::int32_t recNo) override;
  std::string beginPack() override;
  void packRecord(char* record, std::int32_t recNo) override;
  void finishPack() override;
  void abandonPack() noexcept override;
  void detachFile() override;
  void attachFile() override;
  void close() override;

 private:
  // Writes a block number into a memo field's bytes (blanks for 0).
  static void putBlock(char* field, std::size_t length, std::int64_t block);
  struct Staged {
    std::string bytes;
    std::int64_t oldBlock = 0;  // the memo the record had when the bytes were staged
    std::int32_t recNo = 0;     // the record that was current then, if it existed
  };
  std::vector<int> memoFields() const;

  Engine& engine_;
  const WorkArea& area_;
  std::unique_ptr<MemoFile> file_;
  bool shared_;
  platform::CodePage codePage_;
  BlobDescriptor blob_;
  std::map<int, Staged> staged_;
  // Memos written ahead of their record, by field: the record they were
  // written for and the block it names on disk.
  struct Ahead {
    std::int32_t recNo = 0;
    std::int64_t oldBlock = 0;
  };
  std::map<int, Ahead> writtenAhead_;
  // Memos the record being written stops naming: freed once it is stored.
  std::vector<std::int64_t> replaced_;
  // Pack: the new file being filled, and the live file's length when it began.
  std::unique_ptr<MemoFile> packTarget_;
  std::uint64_t packSource_ = 0;
  // The live file while Pack swaps files (detachFile until attachFile).
  struct Detached {
    std::string path;
    MemoLayout layout = MemoLayout::DBase4;
  } detached_;
};

// The engine's memo layer: creates and opens memo files beside their tables.
// Later layers (the index) derive from it to keep memos working.
class MemoLayer : public StorageLayers {
 public:
  explicit MemoLayer(Engine& engine) : engine_(engine) {}
  // The layout follows the engine's table type: 0x83 dBase III, 0xF5 FoxPro (.fpt),
  // otherwise dBase IV.
  void createMemoFile(const std::string& tablePath) override;
  // Opens the memo file of the table being opened in the current work area, found
  // whatever the letter case of its name, in the table's own sharing mode.
  std::unique_ptr<MemoHooks> openMemoFile(const std::string& tablePath) override;

 protected:
  Engine& engine_;
};

// Installs the memo layer on `engine` unless it has one. Whoever makes an engine
// for tables with memo fields calls it (the table component does on its own).
void installMemoLayer(Engine& engine);

}  // namespace shelvix::storage::memo
