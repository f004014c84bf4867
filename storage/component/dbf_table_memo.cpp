// The table component's memo fields: text and bytes in and out, staged
// writes, and the blob streams of a record's memos.
#include "storage/component/dbf_table.h"
#include "storage/engine/error_trap_scope.h"
#include "storage/memo/memo_ops.h"
#include "storage/platform/file.h"

namespace shelvix::storage {

std::string DbfTable::memoText(const MemoField& field) {
  // Text typed into the record being edited shows until the edit ends.
  if (state() == DatasetState::Edit || state() == DatasetState::Insert)
    if (auto typed = pendingMemos_.find(field.number()); typed != pendingMemos_.end()) return typed->second;
  std::string bytes = memoBytes(field.name());
  if (language_ == TableLanguage::Oem) engine_.codePage().oemToAnsi(bytes.data(), bytes.size());
  return bytes;
}

void DbfTable::setMemoText(const MemoField& field, std::string_view text) {
  // Belongs to this edit alone: handed to the engine with the record at the
  // post, so a cancelled edit or a failed post changes no memo.
  pendingMemos_[field.number()] = std::string(text);
}

int DbfTable::mFieldType(const std::string& field) {
  return enter("GetMFieldType") ? memo::MemoOps(engine_).mFieldType(field) : -1;
}

std::string DbfTable::memoBytes(const std::string& field) {
  claimBlob();
  std::string out;
  if (!enter("MemoBytes") || !cursorOnRecord()) return out;
  memo::MemoOps ops(engine_);
  if (ops.mFieldType(field) != 1) return out;
  ops.readMemo(field, out);
  return out;
}

std::int64_t DbfTable::blobToFile(const std::string& field, const std::string& path) {
  claimBlob();
  return enter("BlobToFile") ? memo::MemoOps(engine_).blobToFile(field, path) : -1;
}

void DbfTable::takeBlockNumber(const std::string& field) {
  Field& f = fieldByName(field);
  const WorkArea* wa = engine_.area();
  const FieldInfo& info = wa->header.fields[static_cast<std::size_t>(f.number() - 1)];
  const std::string_view stored(wa->record.data() + info.offset, info.length);
  char* dst = editBufferFor(f);
  std::copy(stored.begin(), stored.end(), dst);
  notify(DatasetChange::Field, &f);
}

std::int64_t DbfTable::fileToBlob(const std::string& path, const std::string& field) {
  claimBlob();
  if (!enter("FileToBlob")) return -1;
  edit();
  // The memo file takes the bytes now; the record refers to them once posted.
  engine_.setRecordBuffer(buffer());
  const std::int64_t n = memo::MemoOps(engine_).fileToBlob(path, field);
  if (n < 0) return n;
  takeBlockNumber(field);
  post();
  return n;
}

bool DbfTable::writeBlob(const std::string& field, std::string_view bytes) {
  auto stream = createBlobStream(field, memo::BlobMode::Write, bytes.size());
  return stream && stream->write(bytes.data(), bytes.size()) == static_cast<std::int64_t>(bytes.size()) &&
         stream->close();
}

bool DbfTable::hasNoMemo(const std::string& field) {
  const Field* f = findField(field);
  if (!f || f->dbfType() != 'M' || !memo::MemoOps::tableMemo(engine_)) return false;  // the memo layer reports these
  const WorkArea* wa = engine_.area();
  const FieldInfo& info = wa->header.fields[static_cast<std::size_t>(f->number() - 1)];
  return std::string_view(wa->record.data() + info.offset, info.length).find_first_not_of(' ') ==
         std::string_view::npos;
}

std::uint64_t DbfTable::claimBlob() {
  if (writerGeneration_ != 0) releaseWriter(writerGeneration_, true);
  return ++blobGeneration_;
}

void DbfTable::releaseWriter(std::uint64_t generation, bool finish) {
  if (generation == 0 || generation != writerGeneration_) return;
  writerGeneration_ = 0;
  if (workArea_ != 0) {
    if (engine_.currentWorkArea() != workArea_) engine_.select(workArea_);
    ErrorTrapScope quiet(engine_);  // the operation that cut the stream off goes on
    if (finish) memo::MemoOps(engine_).destroyBlob();
    engine_.setRecordBuffer(writerStoredRecord_);
  }
  writerStoredRecord_.clear();
}

std::unique_ptr<BlobStream> DbfTable::createBlobStream(const std::string& field, memo::BlobMode mode,
                                                       std::uint64_t expectedLength) {
  if (!enter("CreateBlobStream")) return nullptr;
  const std::uint64_t generation = claimBlob();
  memo::MemoOps ops(engine_);
  std::string stored;
  if (mode == memo::BlobMode::Write) {
    if (state() != DatasetState::Edit && state() != DatasetState::Insert) edit();
    if (state() != DatasetState::Edit && state() != DatasetState::Insert) return nullptr;  // refused by a lock
    // The memo layer replaces the memo the edit refers to (a second write in one
    // edit reuses the first one's blocks) and leaves its new block in the
    // engine's record, which the stream gives back when it ends.
    stored.assign(engine_.recordBuffer());
    std::string edited(buffer());
    // The memo the stored record names stays untouched until the record stops
    // naming it: a write of known length would otherwise free or overwrite its
    // blocks now, and an edit that ends without storing would leave the record
    // naming blocks that others then take. It is freed after the post.
    const Field* f = findField(field);
    if (f && expectedLength > 0 && state() == DatasetState::Edit && f->dbfType() == 'M') {
      const FieldInfo& info = engine_.area()->header.fields[static_cast<std::size_t>(f->number() - 1)];
      const std::string_view storedBlock(stored.data() + info.offset, info.length);
      if (storedBlock == std::string_view(edited.data() + info.offset, info.length)) {
        const std::int64_t block = std::strtoll(std::string(storedBlock).c_str(), nullptr, 10);
        if (block > 0) replacedMemos_[f->number()] = block;
        std::fill_n(edited.begin() + static_cast<std::ptrdiff_t>(info.offset), info.length, ' ');
      }
    }
    engine_.setRecordBuffer(edited);
  } else if (mode != memo::BlobMode::Read) {
    return nullptr;
  } else if (hasNoMemo(field)) {
    // Most records of a collection have no picture: their streams read nothing
    // and need no descriptor.
    return std::unique_ptr<BlobStream>(new BlobStream(*this, field, mode, generation, true));
  }
  const auto text = language_ == TableLanguage::Oem ? memo::TextConversion::Decide : memo::TextConversion::Off;
  if (!ops.createBlob(field, mode, expectedLength, text)) {
    if (!stored.empty()) engine_.setRecordBuffer(stored);
    return nullptr;
  }
  if (mode == memo::BlobMode::Write) {
    writerGeneration_ = generation;
    writerStoredRecord_ = std::move(stored);
  }
  return std::unique_ptr<BlobStream>(new BlobStream(*this, field, mode, generation));
}

}  // namespace shelvix::storage
