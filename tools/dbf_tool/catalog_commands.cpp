// init and demo: the catalog's six tables, created or opened exactly as the
// catalog does it (through its table holder), and the demo that fills two of
// them from the sample CSV files and shows them.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "catalog/tables/collection_tables.h"
#include "storage/platform/utf8_path.h"
#include "tools/dbf_tool/commands.h"
#include "tools/dbf_tool/console_text.h"
#include "tools/dbf_tool/halt.h"
#include "tools/dbf_tool/sample_data.h"
#include "tools/dbf_tool/table_files.h"
#include "tools/dbf_tool/tool_table.h"

namespace shelvix::tools {

namespace fs = std::filesystem;
using storage::platform::utf8Name;
using storage::platform::utf8Path;

namespace {

// The folder as typed (UTF-8), as the engine takes it too.
void makeFolder(const std::string& dir) {
  std::error_code ec;
  fs::create_directories(utf8Path(dir), ec);
  if (ec) throw ToolFailure("cannot create the folder \"" + dir + "\": " + ec.message());
}

std::string lowerAscii(std::string s) {
  for (auto& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

std::string inFolder(const std::string& dir, const char* name) {
  return utf8Name(utf8Path(dir) / name);
}

void writeText(const std::string& path, std::string_view text) {
  std::ofstream out(utf8Path(path), std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) throw ToolFailure("cannot write \"" + path + "\"");
}

}  // namespace

int initCommand(storage::Engine& engine, Args& args) {
  const auto& pos = args.positional(1, 1, "init DIR");
  const std::string& dir = pos[0];
  makeFolder(dir);
  std::vector<bool> existed;
  for (const catalog::TableDefinition& d : catalog::collectionDefinitions()) {
    requireRegularFiles(inFolder(dir, d.fileName));
    existed.push_back(fs::exists(utf8Path(dir) / d.fileName));
  }
  ConsoleNotifier notifier;
  {
    catalog::CollectionTables tables(engine, &notifier);
    try {
      tables.open(dir);
    } catch (const storage::DatasetError& e) {
      throw ToolFailure(messageToConsole(e.what()));
    }
  }
  std::size_t i = 0;
  for (const catalog::TableDefinition& d : catalog::collectionDefinitions())
    std::cout << (existed[i++] ? "opened  " : "created ") << inFolder(dir, d.fileName) << '\n';
  return kExitDone;
}

int demoCommand(storage::Engine& engine, Args& args) {
  const bool replace = args.flag("replace");
  const auto& pos = args.positional(1, 1, "demo DIR [--replace]");
  const std::string& dir = pos[0];
  // The demo starts afresh: its own tables (with their memo and index files)
  // and sample CSV files are made anew, nothing else in the folder is touched.
  // A folder that already holds any of them may be somebody's catalog, so they
  // are replaced only when asked to.
  // Names count in any letter case: the engine would open BOOK.DBF for book.dbf.
  std::vector<std::string> names{"books.csv", "dvds.csv"};
  for (const catalog::TableDefinition& d : catalog::collectionDefinitions())
    for (const char* ext : {".dbf", ".dbt", ".mdx"})
      names.push_back(lowerAscii(fs::path(d.fileName).replace_extension(ext).string()));
  std::vector<fs::path> existing;
  std::string listed;
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(utf8Path(dir), ec)) {
    const std::string name = utf8Name(e.path().filename());
    if (std::find(names.begin(), names.end(), lowerAscii(name)) == names.end()) continue;
    existing.push_back(e.path());
    listed += (listed.empty() ? "" : ", ") + name;
  }
  if (!existing.empty() && !replace)
    throw Rejected(dir + " already holds " + listed + "; demo replaces them only with --replace");
  makeFolder(dir);
  for (const fs::path& f : existing) fs::remove(f, ec);
  Args initArgs({dir});
  initCommand(engine, initArgs);

  const struct {
    const char* table;
    const char* csv;
    std::string_view text;
  } samples[] = {{"book.dbf", "books.csv", kSampleBooksCsv}, {"dvd.dbf", "dvds.csv", kSampleDvdsCsv}};
  for (const auto& s : samples) {
    const std::string csv = inFolder(dir, s.csv);
    writeText(csv, s.text);
    if (int code = importCsv(engine, inFolder(dir, s.table), csv, {}); code != kExitDone) return code;
  }
  useBinaryStdout();
  for (const auto& s : samples) {
    const std::string table = inFolder(dir, s.table);
    std::cout << "\n== info " << table << '\n';
    Args infoArgs({table});
    infoCommand(engine, infoArgs);
    std::cout << "\n== dump " << table << '\n';
    std::cout.flush();
    writeCsv(engine, table, false, std::cout);
  }
  return kExitDone;
}

}  // namespace shelvix::tools
