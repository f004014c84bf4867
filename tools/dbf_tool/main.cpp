// shelvix-dbf: a command-line tool over the table component, for power users
// and scripted checks. Text on the command line and in CSV files is UTF-8; the
// tool converts it to and from the tables' code pages and refuses what they
// cannot hold.
//
// Exit codes:
//   0  the command did what it was asked.
//   1  usage error: the command line cannot be used (unknown command or option,
//      wrong number of arguments, a malformed field definition). The reason and
//      the usage text are on stderr.
//   2  engine error, or a table or file that could not be used: the engine's
//      "Program halted." and its full error text are on stderr when the engine
//      reported the error, else "shelvix-dbf: " and the reason (a lock another
//      program did not give up, pack while the table is open elsewhere, a CSV
//      file that cannot be read, a table file that is not a regular file).
//   3  refused input data: a value, a CSV line, a dBase expression or a record
//      number that the table cannot take as given (unknown field, text too
//      long, a character the code page cannot hold, not a number or date, a
//      malformed expression, wrong column count, no such record, create on an
//      existing file or with a field it cannot make, a tag the table does not
//      have, copy onto an existing file without --replace, a path argument
//      that is one of the table's own files). stderr names the line and field.
//      Nothing of the refused line or value was written; an import keeps the
//      lines before it. Also: find found no such key, and check found the
//      index out of step with the table (its report is on stdout).
//
// `hold FILE SECONDS` (not in the usage text) opens a table shared, prints
// "holding FILE" and keeps it open that long: tests use it as "another program".
#include <exception>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "storage/component/dataset.h"
#include "storage/engine/engine.h"
#include "storage/memo/table_memo.h"
#include "storage/platform/command_line.h"
#include "tools/dbf_tool/commands.h"
#include "tools/dbf_tool/console_text.h"
#include "tools/dbf_tool/halt.h"

namespace {

const char* const kUsage =
    "usage: shelvix-dbf COMMAND ARGS...\n"
    "  init DIR                       create (or open) the catalog's six tables in DIR\n"
    "  create FILE LINE...            a new table; LINE is \"name, type, width, decimals\",\n"
    "                                 e.g. \"title, C, 30, 0\" (types C N F D L M)\n"
    "  info FILE [--json]             version, last update, counts, lengths, fields and\n"
    "                                 the index's tags\n"
    "  dump FILE [--deleted] [--order TAG] [--filter EXPR] [--memo-text]\n"
    "                                 the records as CSV, in file order or in the\n"
    "                                 order of a tag, only those for which the dBase\n"
    "                                 expression EXPR is true; --deleted adds them and\n"
    "                                 a first column _deleted ('*' for a deleted record);\n"
    "                                 memos show their length, or their text with --memo-text\n"
    "  export-csv FILE CSV [--deleted] [--order TAG] [--filter EXPR] [--memo-text]\n"
    "                                 the same into a file\n"
    "  eval FILE EXPR [--recno N] [--date-format CODE]\n"
    "                                 a dBase expression on a record (default the\n"
    "                                 first): type letter, a tab, the value; CODE is\n"
    "                                 0-3 or 5 (Y4: four-digit years) or a pattern\n"
    "                                 such as dd.MM.yyyy\n"
    "  append FILE --set FIELD=VALUE... [--truncate]\n"
    "  import-csv FILE CSV [--skip-bad] [--truncate]\n"
    "                                 the CSV's header row names the fields (any case,\n"
    "                                 any subset and order); a bad line stops the\n"
    "                                 import, or is skipped with --skip-bad\n"
    "  delete FILE RECNO              mark a record deleted\n"
    "  recall FILE RECNO              clear a record's deletion mark\n"
    "  pack FILE                      remove the deleted records (needs the table to itself)\n"
    "  search FILE TEXT [--field N|NAME] [--deleted]\n"
    "                                 every record holding TEXT (any case) as CSV\n"
    "  memo-get FILE RECNO FIELD OUT  a memo's bytes into a file\n"
    "  memo-set FILE RECNO FIELD IN   a file's bytes as a record's memo\n"
    "  find FILE TAG KEY [--exact] [--deleted]\n"
    "                                 the first record whose key in TAG begins with KEY\n"
    "                                 (is KEY with --exact), as CSV with its record number\n"
    "  reindex FILE                   rebuild the index from its own tags (needs the\n"
    "                                 table to itself)\n"
    "  check FILE [--index MDX]       every tag against the records; a report, exit 3\n"
    "                                 when out of step\n"
    "  copy FILE TARGET [--deleted] [--order TAG] [--filter EXPR] [--replace]\n"
    "                                 the records (deleted ones still marked with\n"
    "                                 --deleted) into a new table with the same fields\n"
    "  demo DIR [--replace]           the six tables in DIR, with sample books and DVDs;\n"
    "                                 existing ones are replaced only with --replace\n"
    "  --version                      the tool's version\n"
    "Values: N and F a plain number, D YYYYMMDD or YYYY-MM-DD, L T or F (also Y or N,\n"
    "yes or no, true or false, .T. or .F., any case). Text too long for a C field,\n"
    "and numbers with too many decimals, are refused unless --truncate.\n"
    "Text on the command line and in CSV files is UTF-8. CSV is RFC 4180 (CR LF).\n"
    "Exit codes: 0 done, 1 usage, 2 engine error, 3 input refused, key not found or\n"
    "index out of step.\n";

using Command = int (*)(shelvix::storage::Engine&, shelvix::tools::Args&);

struct Entry {
  std::string_view name;
  Command run;
};

const Entry kCommands[] = {
    {"init", shelvix::tools::initCommand},
    {"create", shelvix::tools::createCommand},
    {"info", shelvix::tools::infoCommand},
    {"dump", shelvix::tools::dumpCommand},
    {"export-csv", shelvix::tools::exportCsvCommand},
    {"append", shelvix::tools::appendCommand},
    {"import-csv", shelvix::tools::importCsvCommand},
    {"delete", shelvix::tools::deleteCommand},
    {"recall", shelvix::tools::recallCommand},
    {"pack", shelvix::tools::packCommand},
    {"search", shelvix::tools::searchCommand},
    {"eval", shelvix::tools::evalCommand},
    {"memo-get", shelvix::tools::memoGetCommand},
    {"memo-set", shelvix::tools::memoSetCommand},
    {"find", shelvix::tools::findCommand},
    {"reindex", shelvix::tools::reindexCommand},
    {"check", shelvix::tools::checkCommand},
    {"copy", shelvix::tools::copyCommand},
    {"demo", shelvix::tools::demoCommand},
    {"hold", shelvix::tools::holdCommand},
};

void report(const std::string& utf8) {
  std::cout.flush();
  std::cerr << "shelvix-dbf: " << utf8 << std::endl;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace shelvix;
  // UTF-8 on every system: names go to the file system as typed.
  const std::vector<std::string> arguments = storage::platform::utf8Arguments(argc, argv);
  if (arguments.empty()) {
    std::cerr << kUsage;
    return tools::kExitUsage;
  }
  const std::string_view name = arguments[0];
  if (name == "help" || name == "--help" || name == "-h") {
    std::cout << kUsage;
    return tools::kExitDone;
  }
  if (name == "--version") {
    std::cout << "shelvix-dbf " << SHELVIX_VERSION << "\n";
    return tools::kExitDone;
  }
  const Entry* entry = nullptr;
  for (const Entry& e : kCommands)
    if (e.name == name) entry = &e;
  try {
    if (!entry) throw tools::UsageError("unknown command \"" + std::string(name) + "\"");
    tools::Args args(std::vector<std::string>(arguments.begin() + 1, arguments.end()));
    storage::Engine engine;
    storage::memo::installMemoLayer(engine);
    tools::installErrorHandler(engine);
    return entry->run(engine, args);
  } catch (const tools::Halt& h) {
    return h.exitCode;
  } catch (const tools::UsageError& e) {
    report(e.what());
    std::cerr << kUsage;
    return tools::kExitUsage;
  } catch (const tools::Rejected& e) {
    report(e.what());
    return tools::kExitRejected;
  } catch (const tools::ToolFailure& e) {
    report(e.what());
    return tools::kExitEngine;
  } catch (const storage::DatasetError& e) {
    // The component's own errors carry engine text.
    report(tools::messageToConsole(e.what()));
    return tools::kExitEngine;
  } catch (const std::exception& e) {
    report(e.what());
    return tools::kExitEngine;
  }
}
