// CopyTo: records of a table into a new table with the same fields. Records go
// over as the file holds them, deletion flag included: the OEM and ANSI code
// pages do not map one to one, so text never takes the trip through ANSI. Memos
// are copied into the new memo file and the records get the new block numbers.
// The copy is written under a name of its own and takes the target's name (and
// the place of an older table there, its memo file and stale index with it)
// only when it is complete: a copy that fails leaves no part of itself behind
// and an older target as it was.
#include <cstdlib>
#include <cstring>

#include "storage/component/companion_path.h"
#include "storage/component/dbf_table.h"
#include "storage/engine/error_trap_scope.h"
#include "storage/memo/memo_ops.h"
#include "storage/platform/file.h"
#include "storage/platform/file_swap.h"
#include "storage/platform/text.h"

namespace shelvix::storage {

namespace {

constexpr const char* kCopyAlias = "?COPYTO?";

bool isMemoType(char type) {
  return type == 'M' || type == 'B' || type == 'G' || type == 'P';
}

std::string trimmed(std::string_view s) {
  return std::string(platform::trim(s, platform::kBlanksAndTabs));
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
  bool isOpen() const { return target_ != 0; }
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

// Where the copy is written until it is complete: beside the target, under a
// stem of its own (the memo file's name follows the table's).
std::string copyName(const std::string& target) {
  const auto slash = target.find_last_of("/\\:");
  const auto dot = target.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return target + "$new";
  return target.substr(0, dot) + "$new" + target.substr(dot);
}

// The memo file createDbf made beside `table`, or empty; `ext` its extension.
std::string memoFileOf(const std::string& table, const char** ext = nullptr) {
  for (const char* e : {"DBT", "FPT"}) {
    const std::string memo = platform::findIgnoringCase(companionPath(table, e));
    if (!platform::fileExists(memo)) continue;
    if (ext) *ext = e;
    return memo;
  }
  return {};
}

void removeCopy(const std::string& copy, platform::FaultPlan* faults) {
  const std::string memo = memoFileOf(copy);
  if (!memo.empty()) platform::removeFile(memo, faults);
  if (platform::fileExists(copy)) platform::removeFile(copy, faults);
}

}  // namespace

bool DbfTable::copyTo(const std::string& fileName, const CopyCondition& condition) {
  if (!enter("CopyTo") || !checkBrowseMode()) return false;
  const std::string target = platform::findIgnoringCase(platform::withExtension(trimmed(fileName), "DBF"));
  for (int n = 1; n <= Engine::kWorkAreas; ++n) {
    const WorkArea* other = engine_.area(n);
    if (other && platform::sameFile(target, other->fileName)) {
      engine_.reportError(errc::kFileInUse, "File: " + target + " is already in use." + " [" + "CopyTo" + "]");
      return false;
    }
  }
  if (platform::fileExists(target)) {
    const auto& confirm = engine_.callbacks().confirm;
    if (engine_.settings().confirmPack && confirm && !confirm("Overwrite " + target)) return false;
  }
  platform::FaultPlan* faults = engine_.faultPlan();
  const std::string copy = copyName(target);

  const WorkArea& source = *engine_.area();
  std::vector<FieldDef> defs;
  std::vector<const FieldInfo*> memos;
  for (const FieldInfo& f : source.header.fields) {
    defs.push_back({f.name, f.type, f.length, f.decimals});
    if (isMemoType(f.type)) memos.push_back(&f);
  }
  if (!engine_.createDbf(copy, defs)) {
    removeCopy(copy, faults);
    return false;
  }

  const bool wasOn = cursorOnRecord();
  const std::int32_t start = cursorRecNo();
  const bool startBof = bof(), startEof = eof();
  CopyScope scope(engine_, workArea_);
  struct Discard {
    const std::string& copy;
    platform::FaultPlan* faults;
    CopyScope& scope;
    Engine& engine;
    bool active = true;
    ~Discard() {
      if (!active) return;
      ErrorTrapScope quiet(engine);
      if (scope.isOpen()) scope.close();
      removeCopy(copy, faults);
    }
  } discard{copy, faults, scope, engine_};
  if (!engine_.select(0)) return false;
  const int targetArea = engine_.currentWorkArea();
  if (!engine_.use(copy + " EXCLUSIVE ALIAS " + kCopyAlias)) return false;
  scope.opened(targetArea);
  engine_.setOemConversion(false);  // the bytes are the source file's own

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
      engine_.reportError(code != 0 ? code : errc::kUnexpectedEnd,
                          fileContext(source.fileName, "CopyTo", FileUse::RecordRead));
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
  if (ok) {
    // The copy takes the target's place, with its memo file; an older
    // table's production index would describe records that are gone.
    std::vector<platform::FileSwap> swaps{{target, copy}};
    const char* memoExt = nullptr;
    const std::string memo = memoFileOf(copy, &memoExt);
    if (!memo.empty()) swaps.push_back({platform::findIgnoringCase(companionPath(target, memoExt)), memo});
    const std::string oldIndex = platform::findIgnoringCase(companionPath(target, "MDX"));
    if (platform::fileExists(oldIndex)) swaps.push_back({oldIndex, ""});
    std::string failed;
    if (int code = platform::swapInFiles(swaps, faults, failed)) {
      engine_.reportError(code, "Cannot replace " + failed + " [CopyTo]");
      ok = false;
    }
  }
  discard.active = !ok;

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
