// The table component's indexes: the production index built or checked at open,
// seeks, the temporary sort index, reindex, filters and locate/lookup, and
// following another component's index file.
#include <algorithm>

#include "storage/component/companion_path.h"
#include "storage/component/dbf_table.h"
#include "storage/engine/error_trap_scope.h"
#include "storage/index/mdx_file.h"
#include "storage/index/work_area_index.h"
#include "storage/platform/file.h"
#include "storage/platform/text.h"

namespace shelvix::storage {

// Reads the lines in pairs: a definition line with fewer than three commas is skipped together
// with its FOR line. The name is cut to 10 characters, the flags are read from the single
// character after the first and second commas ("T" or "t" is on), and the key is the rest after
// the third comma, so it may hold commas itself. For example, "CUST,T,F,UPPER(NAME)" gives tag
// CUST, descending, not unique, key UPPER(NAME). The key and the FOR line are cut to 220
// characters.
std::vector<TagSpec> parseIndexList(const std::vector<std::string>& lines) {
  std::vector<TagSpec> tags;
  // Testing i + 1 < size rather than i < size - 1 also covers an empty list, and it drops an
  // unpaired last line.
  for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
    const std::string& line = lines[i];
    TagSpec t;
    const auto c1 = line.find(',');
    if (c1 == std::string::npos) continue;
    const auto c2 = line.find(',', c1 + 1);
    const auto c3 = c2 == std::string::npos ? std::string::npos : line.find(',', c2 + 1);
    if (c3 == std::string::npos) continue;
    t.name = line.substr(0, std::min<std::size_t>(c1, 10));
    t.descending = c1 + 1 < line.size() && (line[c1 + 1] == 'T' || line[c1 + 1] == 't');
    t.unique = c2 + 1 < line.size() && (line[c2 + 1] == 'T' || line[c2 + 1] == 't');
    t.keyExpression = line.substr(c3 + 1, 220);
    t.forCondition = lines[i + 1].substr(0, 220);
    tags.push_back(std::move(t));
  }
  return tags;
}

namespace {
// Tag lists match only in the same order. Names, keys and FOR conditions are compared in upper
// case with trailing blanks removed; the two flags must be equal.
bool sameTagLists(const std::vector<TagSpec>& a, const std::vector<TagSpec>& b) {
  auto up = [](std::string_view s) { return platform::upperAscii(platform::trimRight(s)); };
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (up(a[i].name) != up(b[i].name) || up(a[i].keyExpression) != up(b[i].keyExpression) ||
        up(a[i].forCondition) != up(b[i].forCondition) || a[i].descending != b[i].descending ||
        a[i].unique != b[i].unique)
      return false;
  }
  return true;
}
}  // namespace

// A veto from onBeforeMakeIndex clears the production index flag in the header, so the table no
// longer claims an index it lacks. onAfterMakeIndex fires even when the build failed. The file is
// opened only after a successful build.
bool DbfTable::buildProductionIndex(const std::vector<TagSpec>& tags, const std::string& path) {
  bool canMake = true;
  if (onBeforeMakeIndex) onBeforeMakeIndex(*this, path, canMake);
  if (!canMake) {
    engine_.setProductionIndexFlag(false);
    return false;
  }
  const std::string caption = "Indexing " + path + "...";
  IndexProgress progress;
  if (showProgress_ && onIndexProgress) {
    onIndexProgress(caption, 0);
    // The callback's own name argument is ignored, so every step shows the one caption opened at
    // step 0.
    progress = [this, caption](const std::string&, int step) { onIndexProgress(caption, step); };
  }
  bool ok = makeIndex(engine_, tags, path, progress);
  if (showProgress_ && onIndexProgress) onIndexProgress(caption, -1);
  if (onAfterMakeIndex) onAfterMakeIndex(*this, path);
  return ok && setIndexTo(engine_, path);
}

// With no tags declared, an index is opened only when the header's production byte is 1, and never
// rebuilt. With tags declared, the flag is set so the header names the index.
bool DbfTable::setUpProductionIndex() {
  const WorkArea* wa = engine_.area();
  if (!wa) return true;
  const std::vector<TagSpec> tags = parseIndexList(indexList_);
  CreateIndexMode mode = createIndex_;
  if (tags.empty()) {
    if (wa->header.prolog[kProductionIndexByte] != 1) return true;
    mode = CreateIndexMode::Never;
  } else {
    engine_.setProductionIndexFlag(true);
  }
  const std::string path = platform::findIgnoringCase(companionPath(fileName_, "MDX"));
  if (mode == CreateIndexMode::Never) {
    // In Never mode a failed open is not treated as an error here.
    setIndexTo(engine_, path);
    return true;
  }
  // Later failures are raised under the quiet trap and decided in this method. The last error is
  // cleared before each build and on return.
  ErrorTrapScope quiet(engine_);
  const bool exists = platform::fileExists(path);
  if (exists && (mode == CreateIndexMode::Always || mode == CreateIndexMode::VerifyHeader)) {
    // Another program using the table keeps a semaphore file of today beside
    // it: then the index is only opened, never rebuilt under that program's feet.
    if (indexInUseElsewhere(fileName_)) mode = CreateIndexMode::NotFound;
  }
  // A missing file is built whatever the mode. An existing one is verified (VerifyHeader), opened
  // and rebuilt only when damaged (NotFound), or rebuilt outright (Always).
  if (!exists) {
    buildProductionIndex(tags, path);
  } else if (mode == CreateIndexMode::VerifyHeader) {
    // Any failure to read the stored tags counts as a mismatch, which leads to a rebuild.
    bool same = false;
    try {
      auto mdx = MdxFile::open(path, platform::ShareMode::DenyNone);
      std::vector<TagSpec> stored;
      for (int i = 0; i < mdx->tagCount(); ++i) {
        const TagDefinition& d = mdx->tag(i).definition();
        stored.push_back({d.name, d.keyExpression, d.forCondition, d.descending, d.unique});
      }
      same = sameTagLists(stored, tags);
    } catch (const EngineFailure&) {
      same = false;
    }
    if (!same || !setIndexTo(engine_, path)) buildProductionIndex(tags, path);
  } else if (mode == CreateIndexMode::NotFound) {
    if (!setIndexTo(engine_, path)) {
      // The code is read before the error is cleared, and only these three codes lead to a
      // rebuild.
      const int code = engine_.dbfError();
      // A missing or damaged file is rebuilt; anything else (another program
      // holding the semaphore longer than we wait, a file we may not open) would
      // be there for the rebuild too.
      if (code != errc::kFileNotFound && code != errc::kCorruptIndex && code != errc::kIndexVersion) return false;
      engine_.reportError(0, "");
      buildProductionIndex(tags, path);
    }
  } else {
    buildProductionIndex(tags, path);
  }
  // A failed build still returns true. Only the refused open above returns false.
  engine_.reportError(0, "");
  return true;
}

// After a seek, a hit leaves the dataset between its ends. A miss puts it on the last record with
// EOF set, and BOF is also set when the table is empty.
void DbfTable::repositionAfterSeek(bool found) {
  if (found) {
    resync(false, false);
  } else {
    // A failed seek leaves the dataset on its last record.
    bool any = cursorLast();
    resync(!any, true);
  }
}

bool DbfTable::find(const std::string& key) {
  if (!enter("Find")) return false;
  bool found = shelvix::storage::find(engine_, key);
  repositionAfterSeek(found);
  return found;
}

bool DbfTable::findExact(const std::string& key) {
  if (!enter("FindExact")) return false;
  bool found = shelvix::storage::findExact(engine_, key);
  repositionAfterSeek(found);
  return found;
}

// When the new order leaves no current record, both BOF and EOF are set.
bool DbfTable::indexOnOne(const std::string& keyExpression, const std::string& fileName) {
  if (!enter("IndexOnOne")) return false;
  bool ok = shelvix::storage::indexOnOne(engine_, keyExpression, fileName);
  bool on = cursorOnRecord();
  resync(!on, !on);
  return ok;
}

bool DbfTable::sortKeepingIndex(const std::string& keyExpression, const std::string& fileName) {
  if (!enter("IndexOnOne")) return false;
  bool ok = shelvix::storage::sortKeepingIndex(engine_, keyExpression, fileName);
  bool on = cursorOnRecord();
  resync(!on, !on);
  return ok;
}

void DbfTable::endSort() {
  // A closed table reports its error under the operation name "CloseIndexes".
  if (!enter("CloseIndexes")) return;
  shelvix::storage::endSort(engine_);
}

void DbfTable::closeIndexes() {
  if (!enter("CloseIndexes")) return;
  shelvix::storage::closeIndexes(engine_);
}

// Unlike enter, this raises no error on a closed table and simply answers false.
bool DbfTable::ordered() {
  if (workArea_ == 0) return false;
  if (engine_.currentWorkArea() != workArea_) engine_.select(workArea_);
  IndexHooks* index = engine_.index();
  return index && index->ordered();
}

bool DbfTable::reindex() {
  if (!enter("Reindex") || !checkBrowseMode()) return false;
  const bool wasOn = cursorOnRecord();
  const std::int32_t start = cursorRecNo();
  // Progress is shown only when an index file is open; the caption then names that file.
  auto* open = dynamic_cast<WorkAreaIndex*>(engine_.index());
  const std::string caption = "Indexing " + (open ? open->file().path() : fileName_) + "...";
  const bool show = showProgress_ && onIndexProgress && open;
  IndexProgress progress;
  if (show) {
    onIndexProgress(caption, 0);
    progress = [this, caption](const std::string&, int step) { onIndexProgress(caption, step); };
  }
  const bool ok = shelvix::storage::reindex(engine_, progress);
  if (show) onIndexProgress(caption, -1);
  // Building leaves the table on its first record: go back to where it was.
  if (wasOn && cursorGoto(start)) {
    resync(false, false);
  } else {
    // When the old record cannot be reached again, the dataset stands at BOF on the first record,
    // and also at EOF when there is none.
    const bool any = cursorFirst();
    resync(true, !any);
  }
  return ok;
}

int DbfTable::validLogicalExpr(const std::string& expression) {
  // Returns 0 when the table is not open.
  if (!enter("ValidLogicalExpr")) return 0;
  return expr::validLogicalExpr(engine_, expression);
}

void DbfTable::setFilterTo(const std::string& expression) {
  if (!enter("SetFilterTo")) return;
  std::string text = expression;
  while (!text.empty() && text.back() == ' ') text.pop_back();
  if (text.empty()) {
    engine_.setFilter(nullptr);
    filter_.reset();
    filterText_.clear();
  } else {
    auto compiled = expr::CompiledExpr::compile(engine_, text);
    // On either failure the previous filter and its text stay installed.
    if (!compiled || compiled->type() != 'L') {
      if (compiled) engine_.reportError(errc::kNotLogical, "Filter is not a logical expression [SetFilterTo]");
      return;
    }
    filter_ = std::move(compiled);
    filterText_ = text;
    expr::CompiledExpr* f = filter_.get();
    // The engine's filter evaluates through a raw pointer to the compiled expression that filter_
    // owns.
    engine_.setFilter([f] { return f->evaluate().logical; });
  }
  // The cursor stays put if its record still passes the new filter; otherwise it goes to the last
  // visible record with EOF set.
  if (cursorOnRecord() && engine_.isVisible()) {
    resync(false, false);
  } else {
    bool any = cursorLast();
    resync(!any, true);
  }
}

bool DbfTable::locate(const std::vector<std::string>& fieldNames, const std::vector<std::string>& values,
                      LocateOptions options) {
  // The values are joined with no separator into one key: "SMI" and "TH" give "SMITH".
  if (active() && enter("Locate") && currentOrder(engine_) > 0) {
    std::string key;
    for (const auto& v : values) key += v;
    if (!checkBrowseMode()) return false;
    const std::int32_t start = cursorRecNo();
    const bool found =
        options.partialKey ? shelvix::storage::find(engine_, key) : shelvix::storage::findExact(engine_, key);
    if (found) {
      resync(false, false);
    } else if (!cursorGoto(start)) {
      cursorFirst();
    }
    if (!found) resync(bof(), eof());
    return found;
  }
  return Dataset::locate(fieldNames, values, options);
}

std::optional<std::vector<std::string>> DbfTable::lookup(const std::vector<std::string>& fieldNames,
                                                         const std::vector<std::string>& values,
                                                         const std::vector<std::string>& resultFields) {
  // Lookup calls enter only when the dataset is active, so order 0 (record order, or closed) falls
  // through to the base scan.
  const int order = active() && enter("Lookup") ? currentOrder(engine_) : 0;
  if (order == 0) return Dataset::lookup(fieldNames, values, resultFields);
  if (!checkBrowseMode()) return std::nullopt;
  // The scan walks record numbers; the tag takes over again on the record the
  // cursor went back to, also when the scan ends in an error.
  struct Restore {
    // The destructor runs after the scan's result is built, so the order comes back on every
    // return path.
    DbfTable& t;
    int order;
    ~Restore() {
      ErrorTrapScope quiet(t.engine_);
      if (t.enter("Lookup")) setOrderTo(t.engine_, order);
    }
  } restore{*this, order};
  setOrderTo(engine_, 0);
  return Dataset::lookup(fieldNames, values, resultFields);
}

// --- following another component's index file

bool DbfTable::openIndexFile(const std::string& fileName) {
  // The index replaces whatever was open, and the cursor is resynced on the record the new order
  // leaves current.
  if (!enter("SetIndexTo")) return false;
  const bool ok = shelvix::storage::setIndexTo(engine_, fileName);
  bool on = cursorOnRecord();
  resync(!on, !on);
  return ok;
}

// Like ordered, this makes the area current without the error that enter raises, and is empty for
// a closed table or when no index file is open.
std::string DbfTable::indexFileName() {
  if (workArea_ == 0) return {};
  if (engine_.currentWorkArea() != workArea_) engine_.select(workArea_);
  auto* open = dynamic_cast<WorkAreaIndex*>(engine_.index());
  return open ? open->file().path() : std::string();
}

}  // namespace shelvix::storage
