// demo DIR: a small table of books, with accented titles and one deleted record,
// written through the same paths as create/append/delete, then dumped.
#include <filesystem>
#include <iostream>

#include "storage/platform/code_page.h"
#include "tools/dbf_tool/commands.h"
#include "tools/dbf_tool/console_text.h"
#include "tools/dbf_tool/halt.h"

namespace shelvix::tools {

namespace {

using Record = std::vector<std::pair<std::string, std::string>>;

// The texts below are UTF-8 (this file's encoding) whatever the system: the
// engine gets them as ANSI.
std::string ansi(const char* utf8) {
  return storage::platform::CodePage::utf8ToAnsi(utf8);
}

Record book(const char* title, const char* author, const char* price, const char* published, const char* inStock) {
  return {{"TITLE", ansi(title)},
          {"AUTHOR", ansi(author)},
          {"PRICE", price},
          {"PUBLISHED", published},
          {"INSTOCK", inStock}};
}

}  // namespace

int demoCommand(storage::Engine& engine, const Args& args) {
  if (args.size() != 1) throw UsageError("demo needs a folder");
  // The folder name as typed: std::filesystem takes it in the system's narrow encoding.
  std::filesystem::create_directories(std::filesystem::path(args[0]));
  std::string table = args[0];
  if (!table.empty() && table.back() != '/' && table.back() != '\\') table += '/';
  table += "books.dbf";

  check(engine,
        engine.createDbf(argToAnsi(table), {{"TITLE", 'C', 40, 0},
                                            {"AUTHOR", 'C', 30, 0},
                                            {"PRICE", 'N', 8, 2},
                                            {"PUBLISHED", 'D', 8, 0},
                                            {"INSTOCK", 'L', 1, 0}}),
        "CreateDBF");
  openTable(engine, table, false);
  const Record books[] = {
      book("Les Misérables", "Victor Hugo", "12.50", "18620403", "T"),
      book("Cien años de soledad", "Gabriel García Márquez", "9.95", "19670530", "T"),
      book("Der Prozeß", "Franz Kafka", "8", "19250426", "F"),
      book("Niels Lyhne", "Jens Peter Jacobsen", "11.20", "18801201", "T"),
      book("Æsop's Fables, édition française", "Æsop", "4.75", "", "?"),
  };
  for (const Record& r : books) appendRecord(engine, r);
  markRecord(engine, 3, true);

  std::cout << table << ":\n";
  dumpRecords(engine);
  check(engine, engine.closeDbf(), "CloseDbf");
  return 0;
}

}  // namespace shelvix::tools
