// Memo contents follow their records: staged bytes are written after the record
// (Append, Replace) and the new block number is put into both the record buffer
// and the record in the file; Pack copies every referenced memo, in record order,
// into a fresh file that the engine puts in the old one's place together with
// the packed table (the records it writes there name the new blocks).
#include "storage/memo/table_memo.h"

#include <cctype>
#include <cstring>

namespace shelvix::storage::memo {

namespace {

[[noreturn]] void fail(int code, std::string context) {
  throw EngineFailure{code, std::move(context)};
}

bool isMemoType(char type) {
  return type == 'M' || type == 'B' || type == 'G' || type == 'P';
}

std::int64_t parseBlock(const char* text, std::size_t n) {
  std::size_t i = 0;
  while (i < n && text[i] == ' ') ++i;
  bool negative = i < n && text[i] == '-';
  if (negative) ++i;
  std::int64_t value = 0;
  std::size_t digits = 0;
  for (; i < n && std::isdigit(static_cast<unsigned char>(text[i])); ++i, ++digits)
    value = value * 10 + (text[i] - '0');
  while (i < n && text[i] == ' ') ++i;
  if (digits == 0 || i != n) return 0;  // not a number: no memo
  return negative ? -value : value;
}

}  // namespace

TableMemo::TableMemo(Engine& engine, const WorkArea& area, std::unique_ptr<MemoFile> file, bool shared)
    : engine_(engine), area_(area), file_(std::move(file)), shared_(shared), codePage_(engine.codePage()) {}

TableMemo::~TableMemo() {
  blob_.abandon();
}

void TableMemo::prepareWrite() {
  if (!file_ || !file_->isOpen()) fail(errc::kNoMemoField, area_.alias + " No Memo Field [EditMemo]");
  file_->setLocking(area_.locksApply(engine_.settings().multiUser));
  file_->setFlushEachWrite(engine_.settings().flushOnEveryWrite);
}

std::vector<int> TableMemo::memoFields() const {
  std::vector<int> out;
  for (std::size_t i = 0; i < area_.header.fields.size(); ++i)
    if (isMemoType(area_.header.fields[i].type)) out.push_back(static_cast<int>(i + 1));
  return out;
}

std::int64_t TableMemo::fieldBlock(int field) const {
  const FieldInfo& f = area_.header.fields.at(field - 1);
  return parseBlock(area_.record.data() + f.offset, f.length);
}

void TableMemo::putBlock(char* field, std::size_t length, std::int64_t block) {
  std::string text = block == 0 ? std::string() : std::to_string(block);
  if (text.size() > length) text = text.substr(text.size() - length);
  std::memset(field, ' ', length);
  std::memcpy(field + length - text.size(), text.data(), text.size());
}

void TableMemo::setFieldBlock(int field, std::int64_t block) {
  const FieldInfo& f = area_.header.fields.at(field - 1);
  std::string text(f.length, ' ');
  putBlock(text.data(), f.length, block);
  engine_.setFieldBytes(area_.number, field, text);
}

void TableMemo::stage(int field, std::string bytes) {
  Staged s;
  s.bytes = std::move(bytes);
  // Only a record that exists owns the memo named in the buffer; a buffer about
  // to be appended may carry another record's block number, which must not be reused.
  bool existing = area_.recNo >= 1 && area_.recNo <= area_.recCount;
  s.recNo = existing ? area_.recNo : 0;
  s.oldBlock = existing ? fieldBlock(field) : 0;
  staged_[field] = std::move(s);
}

void TableMemo::writeAhead(int field, const void* bytes, std::size_t n) {
  prepareWrite();
  const std::int64_t current = fieldBlock(field);
  const bool existing = area_.recNo >= 1 && area_.recNo <= area_.recCount;
  const auto earlier = writtenAhead_.find(field);
  const bool again = earlier != writtenAhead_.end() && earlier->second.recNo == area_.recNo;
  const std::int64_t block = n == 0 ? 0 : file_->writeMemo(0, static_cast<const char*>(bytes), n, "SetBlobField");
  if (again) {
    // The buffer named what an earlier write of this edit left, which no
    // stored record names: free at once.
    if (current > 0 && current != earlier->second.oldBlock) file_->freeMemo(current, "SetBlobField");
  } else {
    writtenAhead_[field] = {existing ? area_.recNo : 0, existing ? current : 0};
  }
  setFieldBlock(field, block);
}

void TableMemo::beforeRecordWrite(std::int32_t recNo) {
  replaced_.clear();
  auto ahead = std::move(writtenAhead_);
  writtenAhead_.clear();
  for (const auto& [field, a] : ahead)
    if (a.recNo == recNo && a.oldBlock > 0 && a.oldBlock != fieldBlock(field)) replaced_.push_back(a.oldBlock);
  if (staged_.empty()) return;
  auto staged = std::move(staged_);
  staged_.clear();
  prepareWrite();
  for (auto& [field, s] : staged) {
    // Never written over in place: until the record is stored, it names the
    // old memo, which must still read as it did.
    const std::int64_t old = s.recNo == recNo ? s.oldBlock : 0;
    const std::int64_t block =
        s.bytes.empty() ? 0 : file_->writeMemo(0, s.bytes.data(), s.bytes.size(), "Replace/Append");
    setFieldBlock(field, block);
    if (old > 0 && old != block) replaced_.push_back(old);
  }
}

void TableMemo::afterRecordWrite(std::int32_t recNo) {
  (void)recNo;
  auto replaced = std::move(replaced_);
  replaced_.clear();
  for (std::int64_t old : replaced) {
    try {
      file_->freeMemo(old, "Replace/Append");
    } catch (const EngineFailure&) {
      // The record is stored and names its new memo; a group that could not
      // be freed stays unused until Pack.
      file_->releaseLockQuietly();
    }
  }
}

std::uint32_t TableMemo::copyFrom(TableMemo& source, std::int64_t block) {
  prepareWrite();
  const std::string where = source.file().path() + " " + std::to_string(block) + " [CopyMemo]";
  return file_->appendCopy(source.file(), block, where);
}

std::string TableMemo::beginPack() {
  if (!file_ || !file_->isOpen()) return {};
  blob_.abandon();
  staged_.clear();
  platform::FaultPlan* faults = engine_.faultPlan();
  const std::string path = file_->path();
  std::uint64_t free = 0;
  if (platform::freeDiskKBytes(path, free, faults) == 0 && free < file_->fileSize() / 1024)
    fail(errc::kNoSpaceToPackMemo, "Insufficient disk space to pack memo file " + path + " [PackMemofile]");
  file_->setLocking(false);
  packSource_ = file_->fileSize();
  const std::string fresh = platform::rebuiltName(path);
  try {
    MemoFile::create(fresh, file_->layout(), file_->blockSize(), faults);
    packTarget_ =
        MemoFile::open(fresh, file_->layout(), platform::Access::ReadWrite, platform::ShareMode::Exclusive, faults);
  } catch (const EngineFailure& f) {
    if (platform::fileExists(fresh)) platform::removeFile(fresh, faults);
    fail(f.code, "Error writing " + fresh + " [PackMemofile]");
  }
  return fresh;
}

void TableMemo::packRecord(char* record, std::int32_t recNo) {
  for (int field : memoFields()) {
    const FieldInfo& f = area_.header.fields[field - 1];
    const std::int64_t block = parseBlock(record + f.offset, f.length);
    if (block == 0) continue;
    const std::string where =
        file_->path() + " Memo block # " + std::to_string(block) + " Record # " + std::to_string(recNo) + " [PackMemo]";
    if (block < 0 || static_cast<std::uint64_t>(block) * file_->blockSize() + 1 >= packSource_)
      fail(errc::kInvalidMemoAddress, where);
    putBlock(record + f.offset, f.length, packTarget_->appendCopy(*file_, block, where));
  }
}

void TableMemo::finishPack() {
  packTarget_->flushToDisk("Error packing " + packTarget_->path() + " [PackMemofile]");
  packTarget_.reset();
}

void TableMemo::abandonPack() noexcept {
  if (!packTarget_) return;
  const std::string fresh = packTarget_->path();
  packTarget_.reset();
  platform::removeFile(fresh, engine_.faultPlan());
}

void TableMemo::detachFile() {
  blob_.abandon();
  staged_.clear();
  if (!file_) return;
  detached_ = {file_->path(), file_->layout()};
  file_.reset();
}

void TableMemo::attachFile() {
  if (file_ || detached_.path.empty()) return;
  const auto share = shared_ ? platform::ShareMode::DenyNone : platform::ShareMode::Exclusive;
  const auto access = area_.readOnly ? platform::Access::ReadOnly : platform::Access::ReadWrite;
  file_ = MemoFile::open(detached_.path, detached_.layout, access, share, engine_.faultPlan());
  detached_ = {};
}

void TableMemo::close() {
  staged_.clear();
  if (!file_) return;
  // A stream left open still owes its block header; write it, then let go.
  try {
    blob_.finish();
  } catch (...) {
    blob_.abandon();
    file_.reset();
    throw;
  }
  file_.reset();
}

// --- the layer

void installMemoLayer(Engine& engine) {
  if (!engine.hasLayers()) engine.setLayers(std::make_unique<MemoLayer>(engine));
}

void MemoLayer::createMemoFile(const std::string& tablePath) {
  std::uint8_t type = engine_.settings().tableType;
  MemoLayout layout = layoutForVersion(type);
  MemoFile::create(memoPathFor(tablePath, layout), layout);
}

std::unique_ptr<MemoHooks> MemoLayer::openMemoFile(const std::string& tablePath) {
  const WorkArea* wa = engine_.area();
  if (!wa) fail(errc::kNoDatabase, "No database in use [USE]");
  MemoLayout layout = layoutForVersion(wa->header.version());
  std::string path = platform::findIgnoringCase(memoPathFor(tablePath, layout));
  const auto share = wa->exclusive ? platform::ShareMode::Exclusive : platform::ShareMode::DenyNone;
  const auto access = wa->readOnly ? platform::Access::ReadOnly : platform::Access::ReadWrite;
  return std::make_unique<TableMemo>(engine_, *wa, MemoFile::open(path, layout, access, share, engine_.faultPlan()),
                                     !wa->exclusive);
}

}  // namespace shelvix::storage::memo
