// CopyTo: records of a table into a new table with the same fields. Records go
// over as the file holds them, deletion flag included: the OEM and ANSI code
// pages do not map one to one, so text never takes the trip through ANSI. Memos
// are copied into the new memo file and the records get the new block numbers.
#include <cstdlib>
#include <cstring>

#include "storage/component/companion_path.h"
#include "storage/component/dbf_table.h"
#include "storage/engine/error_trap_scope.h"
#include "storage/memo/memo_ops.h"
#include "storage/platform/file.h"

namespace shelvix::storage {

namespace {

constexpr const char* kCopyAlias = "?COPYTO?";

bool isMemoType(char type) {
  return type == 'M' || type == 'B' || type == 'G' || type == 'P';
}

std::string trimmed(const std::string& s) {
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// The block number in a memo field's bytes: 0 for blanks or anything that is
// not a number (no memo).
std::int64_t blockIn(const char* text, std::size_t n) {
  const std::string s = trimmed(std::string(text, n));
  if (s.empty()) return 0;
  char* end = nullptr;
  const long long v = std::strtoll(s.c_str(), &end, 10);
  return end == s.c_str() + s.size() ? v : 0;
}

void putBlock(char* field, std::size_t n, std::int64_t block) {
  std::string text = block == 0 ? std::string() : std::to_string(block);
  if (text.size() > n) text = text.substr(text.size() - n);
  std::memset(field, ' ', n);
  std::memcpy(field + n - text.size(), text.data(), text.size());
}

// Keeps the engine usable when a copy ends early (an engine error whose handler
// unwinds): the target is closed and the source's work area is current again.
class CopyScope {
 public:
  CopyScope(Engine& engine, int source) : engine_(engine), source_(source) {}
  ~CopyScope() {
    ErrorTrapScope quiet(engine_);
    if (target_ != 0 && engine_.select(target_)) engine_.use("");
    engine_.select(source_);
  }
  CopyScope(const CopyScope&) = delete;
  CopyScope& operator=(const CopyScope&) = delete;
  void opened(int target) { target_ = target; }
  // Closes the target with the trap as it is, so that an error in the final
  // header write is reported like any other.
  bool close() {
    const int target = target_;
    target_ = 0;
    const bool ok = engine_.select(target) && engine_.use("");
    engine_.select(source_);
    return ok;
  }

 private:
  Engine& engine_;
  int source_;
  int target_ = 0;
};

}  // namespace

bool DbfTable::copyTo(const std::string& fileName, const CopyCondition& condition) {
  if (!enter("CopyTo") || !checkBrowseMode()) return false;
  const std::string target = platform::findIgnoringCase(platform::withExtension(trimmed(fileName), "DBF"));
  for (int n = 1; n <= Engine::kWorkAreas; ++n) {
    const WorkArea* other = engine_.area(n);
    if (other && platform::sameFile(target, other->fileName)) {
      engine_.reportError(214, "File: " + target + " is already in use." + " [" + "CopyTo" + "]");
      return false;
    }
  }
  if (platform::fileExists(target)) {
    const auto& confirm = engine_.callbacks().confirm;
    if (engine_.settings().confirmPack && confirm && !confirm("Overwrite " + target)) return false;
    // The replaced table's production index would describe records that are gone.
    const std::string oldIndex = platform::findIgnoringCase(companionPath(target, "MDX"));
    if (platform::fileExists(oldIndex)) platform::removeFile(oldIndex);
  }

  const WorkArea& source = *engine_.area();
  std::vector<FieldDef> defs;
  std::vector<const FieldInfo*> memos;
  for (const FieldInfo& f : source.header.fields) {
    defs.push_back({f.name, f.type, f.length, f.decimals});
    if (isMemoType(f.type)) memos.push_back(&f);
  }
  if (!engine_.createDbf(target, defs)) return false;

  const bool wasOn = cursorOnRecord();
  const std::int32_t start = cursorRecNo();
  const bool startBof = bof(), startEof = eof();
  CopyScope scope(engine_, workArea_);
  if (!engine_.select(0)) return false;
  const int targetArea = engine_.currentWorkArea();
  if (!engine_.use(target + " EXCLUSIVE ALIAS " + kCopyAlias)) return false;
  scope.opened(targetArea);
  engine_.area()->oem = false;  // the bytes are the source file's own

  enter("CopyTo");
  bool ok = true;
  std::string record(source.header.recordLength, ' ');
  for (bool on = condition ? wasOn : cursorFirst(); on; on = cursorOnRecord()) {
    if (condition) {
      readQuietly();
      if (!condition(*this)) break;
      enter("CopyTo");
    }
    std::size_t got = 0;
    const std::int32_t r = engine_.recNo();
    const int code = source.file->readAt(source.recordOffset(r), record.data(), record.size(), got);
    if (code != 0 || got != record.size()) {
      engine_.reportError(code != 0 ? code : 213, "File:  " + source.fileName + "  [CopyTo]");
      ok = false;
      break;
    }
    engine_.select(targetArea);
    memo::MemoOps memoOps(engine_);
    for (const FieldInfo* f : memos) {
      char* bytes = record.data() + f->offset;
      const std::int64_t block = blockIn(bytes, f->length);
      if (block < 0) continue;  // not a memo of the memo file: kept as it is
      const std::int64_t copied = block == 0 ? 0 : memoOps.copyMemo(workArea_, block);
      if (copied < 0) {
        ok = false;
        break;
      }
      putBlock(bytes, f->length, copied);
    }
    ok = ok && engine_.setRecordBuffer(record) && engine_.append();
    enter("CopyTo");
    // A failing SKIP (an index out of step) must not pass for the end of the table.
    if (!ok || !engine_.skip(1)) {
      ok = false;
      break;
    }
  }
  ok = scope.close() && ok;

  enter("CopyTo");
  if (wasOn && cursorGoto(start)) {
    resync(startBof, startEof);
  } else {
    const bool any = cursorLast();
    resync(!any, true);
  }
  return ok;
}

}  // namespace shelvix::storage
