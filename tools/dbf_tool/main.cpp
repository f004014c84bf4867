// shelvix-dbf: a command-line tool over the table engine.
#include <exception>
#include <iostream>
#include <string>
#include <string_view>

#include "storage/engine/engine.h"
#include "tools/dbf_tool/commands.h"
#include "tools/dbf_tool/halt.h"

namespace {

const char* const kUsage =
    "usage: shelvix-dbf COMMAND ARGS...\n"
    "  create FILE FIELD...         FIELD is NAME,TYPE[,LEN[,DEC]] (types C N F D L M)\n"
    "  append FILE NAME=VALUE...    N/F: a number, D: YYYYMMDD or YYYY-MM-DD, L: T or F\n"
    "  delete FILE RECNO            mark a record deleted\n"
    "  recall FILE RECNO            clear a record's deletion mark\n"
    "  pack FILE                    remove the deleted records (needs the table to itself)\n"
    "  info FILE                    version byte, record count, lengths and fields\n"
    "  dump FILE                    one line per record: RECNO, '*' when deleted, |FIELD|...\n"
    "  demo DIR                     create DIR/books.dbf with a few books and dump it\n"
    "Text on the command line and in the output is UTF-8.\n";

using Command = int (*)(shelvix::storage::Engine&, const shelvix::tools::Args&);

struct Entry {
  std::string_view name;
  Command run;
};

const Entry kCommands[] = {
    {"create", shelvix::tools::createCommand}, {"append", shelvix::tools::appendCommand},
    {"delete", shelvix::tools::deleteCommand}, {"recall", shelvix::tools::recallCommand},
    {"pack", shelvix::tools::packCommand},     {"info", shelvix::tools::infoCommand},
    {"dump", shelvix::tools::dumpCommand},     {"demo", shelvix::tools::demoCommand},
};

}  // namespace

// Exit codes:
//   0        the command did what it was asked
//   1..255   an engine error: the engine's error code, clamped to 1..255 (codes
//            above 255 give 255); "Program halted." and the full error text are on
//            stderr. 1 is also the fallback when a routine failed without a code,
//            and the code for any other failure (e.g. a folder that cannot be made).
//   2        a usage error (bad command line; the usage text is on stderr). The
//            engine's code 2 (file not found) shares it: stderr tells which.
int main(int argc, char** argv) {
  using namespace shelvix;
  if (argc < 2) {
    std::cerr << kUsage;
    return 2;
  }
  std::string_view name = argv[1];
  if (name == "help" || name == "--help" || name == "-h") {
    std::cout << kUsage;
    return 0;
  }
  const Entry* entry = nullptr;
  for (const Entry& e : kCommands)
    if (e.name == name) entry = &e;
  try {
    if (!entry) throw tools::UsageError("unknown command \"" + std::string(name) + "\"");
    tools::Args args(argv + 2, argv + argc);
    storage::Engine engine;
    tools::installErrorHandler(engine);
    return entry->run(engine, args);
  } catch (const tools::Halt& h) {
    return h.exitCode;
  } catch (const tools::UsageError& e) {
    std::cerr << "shelvix-dbf: " << e.what() << "\n" << kUsage;
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "shelvix-dbf: " << e.what() << std::endl;
    return 1;
  }
}
