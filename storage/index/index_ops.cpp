#include "storage/index/index_ops.h"

#include <cstring>

#include "storage/engine/error_trap_scope.h"
#include "storage/engine/saved_record.h"
#include "storage/expr/date_format.h"
#include "storage/index/index_build.h"
#include "storage/index/index_pair.h"
#include "storage/index/index_semaphore.h"
#include "storage/index/work_area_index.h"
#include "storage/platform/file.h"
#include "storage/platform/text.h"

namespace shelvix::storage {

namespace {

WorkAreaIndex* openIndex(Engine& engine) {
  IndexHooks* hooks = engine.index();
  // While a sort order is open beside the table's index, the sort is the index.
  if (auto* pair = dynamic_cast<IndexPair*>(hooks)) return &pair->order();
  return dynamic_cast<WorkAreaIndex*>(hooks);
}

const WorkArea* requireArea(Engine& engine, const char* routine) {
  const WorkArea* wa = engine.area();
  if (!wa)
    engine.reportError(errc::kNoDatabase, std::string("No database in use [") + routine +
                                              "]  WorkArea = " + std::to_string(engine.currentWorkArea()));
  return wa;
}

// The index file name for a table: given, with "MDX" when it has no extension;
// empty means the table's own name.
std::string indexPath(const WorkArea& wa, const std::string& fileName) {
  if (!fileName.empty()) return platform::withExtension(fileName, "MDX");
  const std::string& t = wa.fileName;
  const auto dot = t.find_last_of('.');
  const auto slash = t.find_last_of("/\\:");
  std::string stem = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? t.substr(0, dot) : t;
  // The same letter case as the table's own extension (book.dbf -> book.mdx).
  const std::string ext = dot == std::string::npos ? "DBF" : t.substr(dot + 1);
  const bool lower = !ext.empty() && std::islower(static_cast<unsigned char>(ext[0]));
  return stem + (lower ? ".mdx" : ".MDX");
}

}  // namespace

bool closeIndexes(Engine& engine) {
  if (!requireArea(engine, "CloseIndexes")) return false;
  if (IndexHooks* h = engine.index()) h->close();
  engine.setIndexHooks(nullptr);
  return true;
}

bool makeIndex(Engine& engine, const std::vector<TagSpec>& tags, const std::string& fileName,
               const IndexProgress& progress) {
  return makeIndex(engine, tags, fileName, progress, IndexBuildOptions{});
}

bool makeIndex(Engine& engine, const std::vector<TagSpec>& tags, const std::string& fileName,
               const IndexProgress& progress, const IndexBuildOptions& options) {
  const WorkArea* wa = requireArea(engine, "MakeIndex");
  if (!wa) return false;
  closeIndexes(engine);
  const std::string path = platform::findIgnoringCase(indexPath(*wa, fileName));
  platform::FaultPlan* faults = engine.faultPlan();
  bool reopened = false;
  if (!wa->exclusive && platform::fileExists(path)) {
    // Whether another program has the old file open (it cannot be replaced
    // under that program's feet); the old file stays until the new one is done.
    std::unique_ptr<platform::File> probe;
    const int code =
        platform::File::open(path, platform::Access::ReadOnly, platform::ShareMode::Exclusive, probe, faults);
    probe.reset();
    if (code == errc::kAccessDenied || code == errc::kSharingViolation) {
      // Only an exclusive table keeps the other programs out.
      if (!engine.reopenTable(true)) {
        engine.reportError(errc::kExclusiveRequired, wa->alias + " MakeIndex(" + path + ")");
        return false;
      }
      reopened = true;
    }
  }
  // The trees are built in a file of their own that takes the old one's place
  // only when it is complete: a build that fails part way (no room, a read
  // error, a key that cannot be computed) leaves the old index as it was.
  const std::string fresh = platform::rebuiltName(path);
  try {
    // Programs that open the index meanwhile wait at the semaphore until the
    // new file is complete.
    std::unique_ptr<IndexSemaphore> semaphore;
    if (!wa->exclusive && engine.settings().multiUser) {
      semaphore = IndexSemaphore::login(engine, *wa);
      semaphore->lock();
    }
    std::vector<WorkAreaIndex::Tag> compiled;
    try {
      buildIndexFile(engine, *wa, fresh, tags, compiled, progress, options);
    } catch (...) {
      platform::removeFile(fresh, faults);
      throw;
    }
    if (int code = platform::renameFile(fresh, path, faults)) {
      platform::removeFile(fresh, faults);
      throw EngineFailure{code, "Cannot rename " + fresh + " to " + path + " [MakeIndex]"};
    }
    if (semaphore) semaphore->unlock();
  } catch (const EngineFailure& f) {
    if (reopened) engine.reopenTable(false);
    engine.reportError(f.code, f.context);
    return false;
  }
  if (reopened && !engine.reopenTable(false)) {
    engine.reportError(engine.dbfError(), "Cannot_Reopen_Database_Sharable MakeIndex(" + path + ")");
    return false;
  }
  // A production index (named after the table) is recorded in the table header.
  if (platform::equalsIgnoringAsciiCase(platform::baseName(path), platform::baseName(wa->fileName)))
    engine.setProductionIndexFlag(true);
  return true;
}

bool setIndexTo(Engine& engine, const std::string& fileName) {
  const WorkArea* wa = requireArea(engine, "SetIndexTo");
  if (!wa) return false;
  closeIndexes(engine);
  const std::string path = platform::findIgnoringCase(indexPath(*wa, fileName));
  if (!platform::fileExists(path)) {
    engine.reportError(errc::kFileNotFound, "SetIndexTo(" + path + ")");
    return false;
  }
  std::unique_ptr<IndexSemaphore> semaphore;
  std::unique_ptr<MdxFile> file;
  try {
    if (!wa->exclusive && engine.settings().multiUser) semaphore = IndexSemaphore::login(engine, *wa);
    // As a reader: no other program splits a root or appends a block while the
    // header, the file's length and the tag headers are read.
    if (semaphore) semaphore->incRead();
    try {
      file = MdxFile::open(path, wa->exclusive ? platform::ShareMode::Exclusive : platform::ShareMode::DenyNone,
                           engine.faultPlan());
    } catch (...) {
      if (semaphore) semaphore->decRead();
      throw;
    }
    if (semaphore) {
      semaphore->decRead();
      semaphore->takeChanged();  // what was just read is current
    }
  } catch (const EngineFailure& f) {
    engine.reportError(f.code, f.context);
    return false;
  }
  std::vector<WorkAreaIndex::Tag> tags;
  const std::string corrupted = "Invalid dBASE key expression or corrupted index file " + path;
  for (int i = 0; i < file->tagCount(); ++i) {
    MdxTag& tree = file->tag(i);
    const TagDefinition& def = tree.definition();
    WorkAreaIndex::Tag t{&tree, nullptr, nullptr, 0};
    {
      ErrorTrapScope quiet(engine);
      t.key = expr::CompiledExpr::compile(engine, def.keyExpression);
      if (!def.forCondition.empty()) t.condition = expr::CompiledExpr::compile(engine, def.forCondition);
    }
    const char type = t.key ? t.key->type() : '?';
    const bool typeFits = (def.keyType == KeyType::Character && type == 'C') ||
                          (def.keyType == KeyType::Date && type == 'D') ||
                          (def.keyType == KeyType::Numeric && (type == 'N' || type == 'F'));
    if (!t.key || !typeFits || (!def.forCondition.empty() && !t.condition)) {
      engine.reportError(errc::kCorruptIndex, corrupted);
      return false;
    }
    if (def.keyType == KeyType::Character) {
      // Keys of varying length (TRIM of a field) cannot be index keys: check the
      // length on a blank record.
      std::size_t len = 0;
      {
        const SavedRecord saved(engine, *wa);
        engine.putRecord(wa->number, std::string(wa->record.size(), ' '));
        len = t.key->evaluate().text.size();
      }
      if (static_cast<int>(len) != def.keyLength) {
        engine.reportError(errc::kInvalidSize, "Incorrect key length: Must be 1 to 100. " + path);
        return false;
      }
    }
    t.decimals = t.key->decimals();
    tags.push_back(std::move(t));
  }
  const bool any = !tags.empty();
  auto hooks =
      std::make_unique<WorkAreaIndex>(engine, wa->number, std::move(file), std::move(tags), std::move(semaphore));
  hooks->setControlling(any ? 0 : -1);
  engine.setIndexHooks(std::move(hooks));
  return engine.goTop();
}

std::vector<TagSpec> openTags(Engine& engine) {
  std::vector<TagSpec> out;
  if (WorkAreaIndex* ix = openIndex(engine))
    for (auto& t : ix->tags()) {
      const TagDefinition& d = t.tree->definition();
      out.push_back({d.name, d.keyExpression, d.forCondition, d.descending, d.unique});
    }
  return out;
}

bool setOrderTo(Engine& engine, int tagNumber) {
  const WorkArea* wa = requireArea(engine, "Set_Order_To");
  if (!wa) return false;
  WorkAreaIndex* ix = openIndex(engine);
  const std::string n = std::to_string(tagNumber);
  if (!ix) {
    engine.reportError(errc::kIndexNotOpen, "Index not open.. (DBF=" + wa->fileName + ") [Set_Order_To(" + n + ")]");
    return false;
  }
  if (tagNumber < 0 || tagNumber > static_cast<int>(ix->tags().size())) {
    engine.reportError(errc::kInvalidParameter, "Invalid Index Order Specified: SET_ORDER_TO. [Set_Order_To(" + n +
                                                    ")] (DBF=" + wa->fileName + ")");
    return false;
  }
  ix->setControlling(tagNumber - 1);
  try {
    if (tagNumber > 0 && wa->recNo >= 1 && wa->recNo <= wa->recCount) ix->sync(wa->recNo);
  } catch (const EngineFailure& f) {
    engine.reportError(f.code, f.context);
    return false;
  }
  return true;
}

bool setOrderToTag(Engine& engine, const std::string& tagName) {
  WorkAreaIndex* ix = openIndex(engine);
  if (ix) {
    const std::string want = platform::upperAscii(tagName);
    for (std::size_t i = 0; i < ix->tags().size(); ++i)
      if (ix->tags()[i].tree->definition().name == want) return setOrderTo(engine, static_cast<int>(i + 1));
  }
  return setOrderTo(engine, ix ? static_cast<int>(ix->tags().size()) + 1 : 1);
}

int currentOrder(Engine& engine) {
  WorkAreaIndex* ix = openIndex(engine);
  return ix ? ix->controlling() + 1 : 0;
}

namespace {
bool seekKey(Engine& engine, const std::string& text, bool exact) {
  const WorkArea* wa = requireArea(engine, "Find");
  if (!wa) return false;
  WorkAreaIndex* ix = openIndex(engine);
  if (!ix) {
    engine.reportError(errc::kIndexNotOpen, "Index not open. (DBF=" + wa->fileName + ") [" + "Find" + "]");
    return false;
  }
  if (ix->controlling() < 0) {
    engine.reportError(errc::kInternal, "Cannot use Find() with index order 0 (natural order) [Find]");
    return false;
  }
  WorkAreaIndex::Tag& tag = ix->tags()[static_cast<std::size_t>(ix->controlling())];
  const TagDefinition& def = tag.tree->definition();
  std::string key;
  int length = 0;
  switch (def.keyType) {
    case KeyType::Character: {
      key = text.substr(0, 100);
      if (wa->oem) engine.codePage().ansiToOem(key.data(), key.size());
      if (exact) key.resize(static_cast<std::size_t>(def.keyLength), ' ');
      length = static_cast<int>(std::min<std::size_t>(key.size(), static_cast<std::size_t>(def.keyLength)));
      if (length == 0) length = def.keyLength;
      key.resize(static_cast<std::size_t>(def.keyLength), ' ');
      break;
    }
    case KeyType::Date: {
      auto format = expr::DateFormat::fromSystemPattern(engine.settings().shortDateFormat);
      key = encodeDateKey(format.parseDate(text, expr::defaultCenturyStart()));
      break;
    }
    case KeyType::Numeric: key = encodeNumericKey(std::strtod(text.c_str(), nullptr), tag.decimals); break;
  }
  std::int32_t found = 0;
  try {
    ix->reading([&] {
      for (std::int32_t r = tag.tree->seek(key, length); r != 0; r = tag.tree->next()) {
        if (tag.tree->compare(tag.tree->currentKey(), key, length) != 0) break;
        // Reading the record may move the tag's cursor (GO follows it):
        // come back to the same entry before stepping on.
        const std::string at = tag.tree->currentKey();
        {
          ErrorTrapScope quiet(engine);
          if (engine.go(r) && engine.isVisible()) {
            found = r;
            break;
          }
        }
        if (!tag.tree->seekEntry(at, r)) break;
      }
    });
  } catch (const EngineFailure& f) {
    engine.reportError(f.code, f.context);
    return false;
  }
  if (found) return engine.go(found);
  // Not found: end of file (no soft seek).
  {
    ErrorTrapScope quiet(engine);
    engine.go(engine.recCount() + 1);
  }
  engine.reportError(0, "");
  return false;
}
}  // namespace

bool find(Engine& engine, const std::string& text) {
  return seekKey(engine, text, false);
}
bool findExact(Engine& engine, const std::string& text) {
  return seekKey(engine, text, true);
}

std::int32_t entriesBefore(Engine& engine) {
  const WorkArea* wa = requireArea(engine, "EntriesBefore");
  WorkAreaIndex* ix = wa ? openIndex(engine) : nullptr;
  if (!ix) return -1;
  try {
    return ix->entriesBefore(wa->recNo);
  } catch (const EngineFailure& f) {
    engine.reportError(f.code, f.context);
    return -1;
  }
}

std::int32_t recordEntriesAway(Engine& engine, std::int32_t count) {
  const WorkArea* wa = requireArea(engine, "EntriesAway");
  WorkAreaIndex* ix = wa ? openIndex(engine) : nullptr;
  if (!ix) return 0;
  try {
    return ix->entryFrom(wa->recNo, count);
  } catch (const EngineFailure& f) {
    engine.reportError(f.code, f.context);
    return 0;
  }
}

bool reindex(Engine& engine, const IndexProgress& progress) {
  const WorkArea* wa = requireArea(engine, "Reindex");
  if (!wa) return false;
  WorkAreaIndex* ix = openIndex(engine);
  if (!ix) {
    engine.reportError(errc::kIndexNotOpen, "Index not open. (DBF=" + wa->fileName + ") [Reindex]");
    return false;
  }
  const int order = ix->controlling();
  const std::vector<TagSpec> specs = openTags(engine);
  const std::string path = ix->file().path();
  if (!makeIndex(engine, specs, path, progress)) {
    // The old file is still there, untouched: the table goes on with it rather
    // than without an index its later writes would leave out of step.
    const EngineError failure = engine.lastError();
    // The failure was reported when it happened; it stays the last error.
    ErrorTrapScope quiet(engine);
    if (setIndexTo(engine, path)) setOrderTo(engine, order + 1);
    engine.reportError(failure.code, failure.context);
    return false;
  }
  if (!setIndexTo(engine, path)) return false;
  return setOrderTo(engine, order + 1);
}

bool indexOnOne(Engine& engine, const std::string& keyExpression, const std::string& fileName,
                const IndexProgress& progress) {
  return makeIndex(engine, {{"dummy_tag", keyExpression, "", false, false}}, fileName, progress) &&
         setIndexTo(engine, fileName);
}

bool sortKeepingIndex(Engine& engine, const std::string& keyExpression, const std::string& fileName,
                      const IndexProgress& progress) {
  if (!requireArea(engine, "IndexOnOne")) return false;
  std::unique_ptr<IndexHooks> kept = engine.releaseIndexHooks();
  // A sort made while another one is open replaces it; the table's index stays.
  if (auto* pair = dynamic_cast<IndexPair*>(kept.get())) {
    std::unique_ptr<IndexHooks> inner = pair->releaseKept();
    pair->close();
    kept = std::move(inner);
  }
  // Only the table's production index is kept; any other open index file (a
  // sort made by indexOnOne) closes, as a new index closes it.
  auto* keptIndex = dynamic_cast<WorkAreaIndex*>(kept.get());
  if (keptIndex && !platform::equalsIgnoringAsciiCase(platform::baseName(keptIndex->file().path()),
                                                      platform::baseName(engine.area()->fileName))) {
    keptIndex->close();
    keptIndex = nullptr;
  }
  if (!keptIndex) kept.reset();
  const int order = keptIndex ? keptIndex->controlling() : -1;
  if (!indexOnOne(engine, keyExpression, fileName, progress)) {
    // The table goes on with its index as it was.
    closeIndexes(engine);
    if (keptIndex) keptIndex->setControlling(order);
    engine.setIndexHooks(std::move(kept));
    return false;
  }
  if (keptIndex) {
    keptIndex->setControlling(-1);
    std::unique_ptr<IndexHooks> made = engine.releaseIndexHooks();
    std::unique_ptr<WorkAreaIndex> sort(static_cast<WorkAreaIndex*>(made.release()));
    engine.setIndexHooks(std::make_unique<IndexPair>(std::move(sort), std::move(kept)));
  }
  return true;
}

bool endSort(Engine& engine) {
  if (!requireArea(engine, "CloseIndexes")) return false;
  auto* pair = dynamic_cast<IndexPair*>(engine.index());
  if (!pair) return closeIndexes(engine);
  std::unique_ptr<IndexHooks> kept = pair->releaseKept();
  pair->close();
  engine.setIndexHooks(std::move(kept));
  return true;
}

}  // namespace shelvix::storage
