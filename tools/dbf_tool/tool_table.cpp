#include "tools/dbf_tool/tool_table.h"

#include <cctype>
#include <filesystem>
#include <iostream>

#include "catalog/tables/collection_tables.h"
#include "storage/component/companion_path.h"
#include "storage/component/dbf_fields.h"
#include "storage/engine/error_trap_scope.h"
#include "storage/index/index_ops.h"
#include "storage/index/work_area_index.h"
#include "storage/platform/file.h"
#include "storage/platform/text.h"
#include "storage/platform/utf8_path.h"
#include "tools/dbf_tool/console_text.h"
#include "tools/dbf_tool/expression_input.h"
#include "tools/dbf_tool/halt.h"
#include "tools/dbf_tool/memo_extent.h"
#include "tools/dbf_tool/table_files.h"

namespace shelvix::tools {

using storage::platform::equalsIgnoringAsciiCase;
using storage::platform::upperAscii;

void ConsoleNotifier::warning(const std::string& text) {
  ++count_;
  std::cout.flush();
  std::cerr << "warning: " << messageToConsole(text) << std::endl;
}

void ToolTable::setFile(const std::string& path) {
  table.setDbfFileName(path);
  // The name doubles as the work area's alias, so it must be a plain word;
  // "shelvix_dbf" stands in for any other file name.
  std::string stem = storage::platform::utf8Name(storage::platform::utf8Path(path).stem());
  bool plain = !stem.empty() && stem.size() <= 10 && !std::isdigit(static_cast<unsigned char>(stem[0]));
  for (char c : stem) plain = plain && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
  table.setName(plain ? stem : "shelvix_dbf");
}

void ToolTable::open(const std::string& path, OpenMode mode, bool showDeleted) {
  requireRegularFiles(path);
  table.setCreateIfNotFound(false);
  table.setReadOnly(mode == OpenMode::Read);
  table.setExclusive(mode == OpenMode::Exclusive);
  table.setHideDeletedRecs(!showDeleted);
  // One rule for the record count in every command: the file's size, as the
  // engine refreshes it while reading. A header count that disagrees (other
  // programs and crashes leave them) would let dump list records that reindex
  // and check do not see, or the other way round.
  table.setAutoFixRecCount(!keepHeaderCount);
  setFile(path);
  table.open();
  // A write could land a memo on a memo file that has lost its header.
  const storage::TableHeader& header = table.engine().area(table.workArea())->header;
  if (mode != OpenMode::Read && header.hasMemo()) requireMemoHeader(table.dbfFileName(), header.version());
}

void ToolTable::openWithoutIndexErrors(const std::string& path, OpenMode mode, bool showDeleted) {
  // Only the index routines fail quietly here: a table that cannot be opened
  // still ends in the component's "Dataset error" with the engine's text.
  storage::ErrorTrapScope quiet(table.engine());
  open(path, mode, showDeleted);
}

void ToolTable::openForReading(const std::string& path, bool showDeleted) {
  try {
    openWithoutIndexErrors(path, OpenMode::Read, showDeleted);
  } catch (const storage::DatasetError&) {
    // The table itself cannot be opened: the engine's error box, as always.
    halt(table.engine().lastError());
  }
  const std::string problem = indexProblem();
  if (!problem.empty())
    notifier.warning("the index cannot be used (" + problem + "); the records are read in file order without it" +
                     (declaredTags().empty() ? "" : " (reindex rebuilds it)"));
}

std::string ToolTable::indexProblem() {
  const storage::WorkArea* area = table.engine().area(table.workArea());
  constexpr std::size_t kProductionIndexByte = 28;
  if (!area || area->header.kind == storage::HeaderKind::DBase2 || !area->header.prolog[kProductionIndexByte] ||
      !indexFile().empty())
    return {};
  const std::string path = productionIndexFile();
  if (!storage::platform::fileExists(path)) return path + " does not exist";
  try {
    storage::MdxFile::open(path, storage::platform::ShareMode::DenyNone);
  } catch (const storage::EngineFailure& f) {
    std::string text = storage::EngineError{static_cast<std::uint16_t>(f.code), f.context}.fullText();
    for (auto& c : text)
      if (c == '\n') c = ' ';
    return messageToConsole(text);
  }
  // Readers need the index's semaphore file beside it; in a folder nobody may
  // write, a missing one cannot be made.
  const std::string semaphore = storage::platform::findIgnoringCase(storage::companionPath(path, "@S@"));
  std::error_code ec;
  const std::filesystem::path parent = storage::platform::utf8Path(path).parent_path();
  const auto folder = std::filesystem::status(parent.empty() ? std::filesystem::path(".") : parent, ec);
  using std::filesystem::perms;
  if (!storage::platform::fileExists(semaphore) && !ec &&
      (folder.permissions() & (perms::owner_write | perms::group_write | perms::others_write)) == perms::none)
    return "permission denied: " + semaphore + " cannot be created (the folder is not writable)";
  return "its tags do not fit the table";
}

std::vector<std::string> ToolTable::declaredTags() {
  const storage::WorkArea* area = table.engine().area(table.workArea());
  if (!area) return {};
  const std::string name =
      upperAscii(storage::platform::utf8Name(storage::platform::utf8Path(table.dbfFileName()).filename()));
  for (const catalog::TableDefinition& d : catalog::collectionDefinitions()) {
    if (upperAscii(d.fileName) != name || d.fields.size() != area->header.fields.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < d.fields.size() && same; ++i) {
      const auto f = storage::parseDbfFieldLine(d.fields[i]);
      const storage::FieldInfo& h = area->header.fields[i];
      same = f && equalsIgnoringAsciiCase(f->name, h.name) && upperAscii(f->type) == h.type && f->width == h.length &&
             (f->type == 'C' || f->decimals == h.decimals);
    }
    if (same) return d.indexList;
  }
  return {};
}

namespace {
storage::WorkAreaIndex* openIndex(storage::DbfTable& table) {
  storage::Engine& engine = table.engine();
  if (!table.active() || !engine.select(table.workArea())) return nullptr;
  return dynamic_cast<storage::WorkAreaIndex*>(engine.index());
}
}  // namespace

std::vector<storage::TagDefinition> ToolTable::tags() {
  std::vector<storage::TagDefinition> out;
  if (storage::WorkAreaIndex* ix = openIndex(table))
    for (const auto& t : ix->tags()) out.push_back(t.tree->definition());
  return out;
}

std::string ToolTable::indexFile() {
  storage::WorkAreaIndex* ix = openIndex(table);
  return ix ? ix->file().path() : std::string();
}

std::string ToolTable::productionIndexFile() const {
  return storage::platform::findIgnoringCase(storage::companionPath(table.dbfFileName(), "MDX"));
}

void ToolTable::setOrder(const std::optional<std::string>& ansiTag) {
  storage::Engine& engine = table.engine();
  if (!ansiTag) {
    if (openIndex(table) && storage::currentOrder(engine) > 0) storage::setOrderTo(engine, 0);
    return;
  }
  std::string known;
  for (const storage::TagDefinition& d : tags()) {
    if (equalsIgnoringAsciiCase(d.name, *ansiTag)) {
      storage::setOrderToTag(engine, d.name);
      return;
    }
    known += (known.empty() ? "" : ", ") + d.name;
  }
  throw Rejected(table.dbfFileName() + " has no tag \"" + tableTextToConsole(*ansiTag) + "\"" +
                 (known.empty() ? " (it has no index)" : " (its tags: " + tableTextToConsole(known) + ")"));
}

void ToolTable::setFilter(const std::string& ansiExpression) {
  if (int code = table.validLogicalExpr(ansiExpression)) {
    constexpr int kEmpty = 359, kNotLogical = 362;
    if (code == kEmpty) throw Rejected("--filter: the expression is empty");
    if (code == kNotLogical)
      throw Rejected("--filter \"" + tableTextToConsole(ansiExpression) +
                     "\": not a logical expression (true or false)");
    // Compiled once more to learn why not.
    table.engine().select(table.workArea());
    compileInput(table.engine(), ansiExpression, {}, "--filter");
    throw Rejected("--filter \"" + tableTextToConsole(ansiExpression) + "\": error " + std::to_string(code));
  }
  table.setFilterTo(ansiExpression);
}

}  // namespace shelvix::tools
