// The commands around a table's index and copies of it: find (a key in a tag),
// reindex (rebuild the index file from its own tag definitions), check (every
// tag against the records) and copy (the records into a new table).
#include <filesystem>
#include <iostream>
#include <memory>

#include "storage/index/index_ops.h"
#include "storage/index/tag_check.h"
#include "storage/platform/file.h"
#include "storage/platform/utf8_path.h"
#include "tools/dbf_tool/commands.h"
#include "tools/dbf_tool/console_text.h"
#include "tools/dbf_tool/csv.h"
#include "tools/dbf_tool/field_values.h"
#include "tools/dbf_tool/halt.h"
#include "tools/dbf_tool/table_files.h"
#include "tools/dbf_tool/tool_table.h"

namespace shelvix::tools {

namespace {

// A date key as the tool takes dates (YYYYMMDD or YYYY-MM-DD), in the engine's
// date format, which is how the seek reads the text of a date key. Anything
// else is passed on as given.
std::string dateKeyText(const std::string& text, const std::string& dateFormat) {
  std::string digits;
  for (char c : text)
    if (c != '-') digits += c;
  if (digits.size() != 8 || (text.size() != 8 && text.size() != 10)) return text;
  const auto d = storage::parseDate(digits, "YYYYMMDD");
  return d ? storage::formatDate(d, dateFormat) : text;
}

// The row of the current record: record number first, then the fields as dump
// shows them.
void printRecord(storage::DbfTable& table) {
  std::vector<std::string> header{"recno"}, row{std::to_string(table.recNo())};
  for (const auto& f : table.fields()) {
    header.push_back(tableTextToConsole(f->name()));
    row.push_back(tableTextToConsole(shownValue(*f)));
  }
  useBinaryStdout();
  std::cout << csvRow(header) << csvRow(row);
  std::cout.flush();
}

// A progress bar of 50 cells, redrawn in place on one terminal line.
void drawProgress(const std::string& caption, int step) {
  if (step < 0) {
    std::cerr << std::endl;
    return;
  }
  const int cells = step / 2;
  std::cerr << '\r' << messageToConsole(caption) << " [" << std::string(static_cast<std::size_t>(cells), '#')
            << std::string(static_cast<std::size_t>(50 - cells), ' ') << "] " << step << '%' << std::flush;
}

}  // namespace

int findCommand(storage::Engine& engine, Args& args) {
  const bool exact = args.flag("exact");
  const bool withDeleted = args.flag("deleted");
  const auto& pos = args.positional(3, 3, "find FILE TAG KEY [--exact] [--deleted]");
  ToolTable t(engine);
  t.open(pos[0], OpenMode::Read, withDeleted);
  t.setOrder(tableText(pos[1], "TAG"));
  std::string key = tableText(pos[2], "KEY");
  const int order = storage::currentOrder(engine);
  if (t.tags()[static_cast<std::size_t>(order - 1)].keyType == storage::KeyType::Date)
    key = dateKeyText(key, engine.settings().shortDateFormat);
  const bool found = exact ? t.table.findExact(key) : t.table.find(key);
  if (!found) throw Rejected("no key \"" + pos[2] + "\" in tag " + pos[1]);
  printRecord(t.table);
  t.table.close();
  return kExitDone;
}

int reindexCommand(storage::Engine& engine, Args& args) {
  const auto& pos = args.positional(1, 1, "reindex FILE");
  ToolTable t(engine);
  // The old file goes: nobody may be reading it. A file that cannot be read is
  // rebuilt below from the tags the table is declared with.
  t.openWithoutIndexErrors(pos[0], OpenMode::Exclusive, true);
  std::size_t tags = t.tags().size();
  if (tags == 0) {
    const std::string problem = t.indexProblem();
    if (problem.empty()) throw Rejected(t.table.dbfFileName() + " has no index to rebuild");
    const std::vector<std::string> declared = t.declaredTags();
    if (declared.empty())
      throw ToolFailure("the index cannot be read (" + problem +
                        "), and the definitions of its tags went with it: reindex cannot rebuild it; nothing was "
                        "changed");
    t.table.close();
    ToolTable fresh(engine);
    fresh.table.setIndexList(declared);
    fresh.table.setCreateIndex(storage::CreateIndexMode::Always);
    if (stderrIsTerminal()) fresh.table.onIndexProgress = drawProgress;
    fresh.open(pos[0], OpenMode::Exclusive, true);
    tags = fresh.tags().size();
    if (tags == 0) haltOnFailure(engine, "reindex");
    std::cout << "reindexed " << fresh.indexFile() << ": " << tags << (tags == 1 ? " tag" : " tags")
              << ", from the catalog's definitions of the table (the old index: " << problem << ")" << std::endl;
    fresh.table.close();
    return kExitDone;
  }
  if (stderrIsTerminal()) t.table.onIndexProgress = drawProgress;
  if (!t.table.reindex()) haltOnFailure(engine, "reindex");
  std::cout << "reindexed " << t.indexFile() << ": " << tags << (tags == 1 ? " tag" : " tags") << std::endl;
  t.table.close();
  return kExitDone;
}

int checkCommand(storage::Engine& engine, Args& args) {
  const auto indexArg = args.option("index");
  const auto& pos = args.positional(1, 1, "check FILE [--index MDX]");
  ToolTable t(engine);
  t.openWithoutIndexErrors(pos[0], OpenMode::Read, true);
  const std::string path = indexArg ? *indexArg : t.productionIndexFile();
  if (!indexArg && !storage::platform::fileExists(path) && t.tags().empty()) {
    const storage::WorkArea* area = engine.area(t.table.workArea());
    if (area->header.prolog[28] == 0) {
      std::cout << t.table.dbfFileName() << ": no index to check" << std::endl;
      return kExitDone;
    }
  }
  engine.select(t.table.workArea());
  const storage::IndexCheck check = storage::checkIndexFile(engine, path);
  std::cout << "Index: " << path << '\n';
  // A file this user may not open is not out of step: reindex could not help.
  std::string denied;
  std::unique_ptr<storage::platform::File> probe;
  constexpr int kAccessDenied = 5;
  if (!check.failure.empty() && storage::platform::fileExists(path) &&
      storage::platform::File::open(path, storage::platform::Access::ReadWrite, storage::platform::ShareMode::DenyNone,
                                    probe) == kAccessDenied)
    denied = permissionProblem({kAccessDenied, "Failure to open " + path + " ["});
  if (!check.failure.empty()) std::cout << "cannot be read: " << messageToConsole(check.failure) << '\n';
  if (!denied.empty()) {
    std::cout << "NOT CHECKED: " << denied << std::endl;
    return kExitRejected;
  }
  std::int32_t problems = check.failure.empty() ? 0 : 1;
  for (const storage::TagCheck& tag : check.tags) {
    problems += tag.problemCount;
    std::cout << tableTextToConsole(tag.tag) << ": " << tag.entries << (tag.entries == 1 ? " entry" : " entries");
    if (tag.problemCount == 0) {
      std::cout << ", in step\n";
      continue;
    }
    std::cout << ", " << tag.problemCount << (tag.problemCount == 1 ? " problem" : " problems") << '\n';
    for (const std::string& p : tag.problems) std::cout << "  " << messageToConsole(p) << '\n';
    if (tag.problemCount > static_cast<std::int32_t>(tag.problems.size()))
      std::cout << "  ... and " << tag.problemCount - static_cast<std::int32_t>(tag.problems.size()) << " more\n";
  }
  if (check.inStep()) {
    std::cout << "in step" << std::endl;
    return kExitDone;
  }
  // The advice must be one that works: reindex needs tag definitions, from the
  // index itself or from the catalog's declaration of the table.
  const bool rebuildable = indexArg || check.failure.empty() || !t.declaredTags().empty();
  std::cout << "OUT OF STEP: " << problems << (problems == 1 ? " problem" : " problems")
            << (rebuildable ? " (reindex rebuilds the index from the records)"
                            : " (the definitions of its tags cannot be read either, so reindex cannot rebuild it)")
            << std::endl;
  return kExitRejected;
}

int copyCommand(storage::Engine& engine, Args& args) {
  const auto order = args.option("order");
  const auto filter = args.option("filter");
  const bool withDeleted = args.flag("deleted");
  const bool replace = args.flag("replace");
  const auto& pos = args.positional(2, 2, "copy FILE TARGET [--deleted] [--order TAG] [--filter EXPR] [--replace]");
  refuseTableOverlap(pos[0], pos[1]);
  ToolTable t(engine);
  t.openForReading(pos[0], withDeleted);
  t.setOrder(order ? std::optional(tableText(*order, "--order")) : std::nullopt);
  if (filter) t.setFilter(tableText(*filter, "--filter"));
  // An existing target is asked about: --replace answers yes.
  engine.settings().confirmPack = true;
  bool asked = false;
  engine.callbacks().confirm = [&](const std::string&) {
    asked = true;
    return replace;
  };
  const std::string& target = pos[1];
  // A copy that fails part way leaves no half-made table: the files it made
  // are removed again. Files that were there before stay (an existing target
  // is refused, or replaced only on request), and so does the source.
  const std::vector<std::string> made = absentTableFiles(pos[1]);
  try {
    if (!t.table.copyTo(target)) {
      if (asked && !replace) throw Rejected(pos[1] + " exists (--replace overwrites it)");
      haltOnFailure(engine, "copy");
    }
  } catch (...) {
    t.table.close();
    std::error_code ec;
    for (const std::string& file : made) std::filesystem::remove(storage::platform::utf8Path(file), ec);
    throw;
  }
  t.table.close();
  ToolTable copy(engine);
  copy.open(pos[1], OpenMode::Read, true);
  std::cout << "copied " << copy.table.recordCount() << " records to " << copy.table.dbfFileName() << std::endl;
  return kExitDone;
}

}  // namespace shelvix::tools
