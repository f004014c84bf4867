// The commands that only read tables: dump, export-csv, search and eval. They
// open the table shared and read-only, so they also work on files the user may
// not write and while other programs change the table.
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>

#include "storage/expr/expression.h"
#include "storage/index/index_ops.h"
#include "storage/platform/utf8_path.h"
#include "tools/dbf_tool/commands.h"
#include "tools/dbf_tool/console_text.h"
#include "tools/dbf_tool/csv.h"
#include "tools/dbf_tool/expression_input.h"
#include "tools/dbf_tool/field_values.h"
#include "tools/dbf_tool/halt.h"
#include "tools/dbf_tool/table_files.h"
#include "tools/dbf_tool/tool_table.h"

namespace shelvix::tools {

namespace {

std::string fieldName(const storage::Field& f) {
  return tableTextToConsole(f.name());
}

}  // namespace

// --order TAG and --filter EXPR of dump and export-csv.
struct ListOptions {
  std::optional<std::string> order;
  std::optional<std::string> filter;
  bool memoText = false;  // memo contents instead of their lengths
};

ListOptions listOptions(Args& args) {
  ListOptions o;
  if (auto v = args.option("order")) o.order = tableText(*v, "--order");
  if (auto v = args.option("filter")) o.filter = tableText(*v, "--filter");
  o.memoText = args.flag("memo-text");
  return o;
}

void writeListing(storage::Engine& engine, const std::string& file, bool withDeleted, const ListOptions& list,
                  std::ostream& out) {
  ToolTable t(engine);
  t.openForReading(file, withDeleted);
  // A dump lists the records in file order unless a tag is asked for; the
  // production index would walk key order (and a unique tag would hide records
  // with equal keys).
  t.setOrder(list.order);
  if (list.filter) t.setFilter(*list.filter);
  std::vector<std::string> row;
  if (withDeleted) row.push_back("_deleted");
  for (const auto& f : t.table.fields()) row.push_back(fieldName(*f));
  out << csvRow(row);
  std::int32_t rows = 0;
  try {
    for (t.table.first(); !t.table.eof(); t.table.next()) {
      row.clear();
      if (withDeleted) row.push_back(t.table.deletedFlag() ? "*" : "");
      for (const auto& f : t.table.fields()) row.push_back(tableTextToConsole(shownValue(*f, list.memoText)));
      out << csvRow(row);
      ++rows;
    }
  } catch (...) {
    // The error itself is already on stderr; the rows before it must not pass
    // for the whole listing.
    out.flush();
    std::cerr << "shelvix-dbf: the listing stopped after " << rows << (rows == 1 ? " record" : " records")
              << " and is incomplete" << std::endl;
    throw;
  }
  out.flush();
  t.table.close();
}

void writeCsv(storage::Engine& engine, const std::string& file, bool withDeleted, std::ostream& out) {
  writeListing(engine, file, withDeleted, ListOptions{}, out);
}

int dumpCommand(storage::Engine& engine, Args& args) {
  const ListOptions list = listOptions(args);
  const bool withDeleted = args.flag("deleted");
  const auto& pos = args.positional(1, 1, "dump FILE [--deleted] [--order TAG] [--filter EXPR] [--memo-text]");
  useBinaryStdout();
  writeListing(engine, pos[0], withDeleted, list, std::cout);
  return kExitDone;
}

int exportCsvCommand(storage::Engine& engine, Args& args) {
  const ListOptions list = listOptions(args);
  const bool withDeleted = args.flag("deleted");
  const auto& pos =
      args.positional(2, 2, "export-csv FILE CSV [--deleted] [--order TAG] [--filter EXPR] [--memo-text]");
  // Written to a temporary name first, so that a failed export leaves no
  // half-written CSV behind under the name asked for.
  refuseTableFile(pos[0], pos[1], "CSV");
  const std::string partial = pos[1] + ".partial";
  using storage::platform::utf8Path;
  std::error_code ec;
  try {
    std::ofstream out(utf8Path(partial), std::ios::binary | std::ios::trunc);
    if (!out) throw ToolFailure("cannot write \"" + partial + "\"");
    writeListing(engine, pos[0], withDeleted, list, out);
    // The last bytes reach the file only when it is closed: a full disk shows there.
    out.close();
    if (!out) throw ToolFailure("cannot write \"" + partial + "\"");
  } catch (...) {
    std::filesystem::remove(utf8Path(partial), ec);
    throw;
  }
  std::filesystem::remove(utf8Path(pos[1]), ec);
  std::filesystem::rename(utf8Path(partial), utf8Path(pos[1]), ec);
  if (ec) {
    std::filesystem::remove(utf8Path(partial), ec);
    throw ToolFailure("cannot write \"" + pos[1] + "\"");
  }
  return kExitDone;
}

int searchCommand(storage::Engine& engine, Args& args) {
  const bool withDeleted = args.flag("deleted");
  const auto fieldArg = args.option("field");
  const auto& pos = args.positional(2, 2, "search FILE TEXT [--field N|NAME] [--deleted]");
  if (pos[1].empty()) throw UsageError("search needs a text to look for");
  ToolTable t(engine);
  t.openForReading(pos[0], withDeleted);
  int only = 0;
  if (fieldArg) {
    const std::string& a = *fieldArg;
    auto [end, ec] = std::from_chars(a.data(), a.data() + a.size(), only);
    if (ec != std::errc() || end != a.data() + a.size()) {
      const storage::Field* f = t.field(tableName(a));
      if (!f) throw UsageError("the table has no field \"" + a + "\"");
      only = f->number();
    } else if (only < 1 || only > t.table.fieldCount()) {
      throw UsageError("--field takes a field number from 1 to " + std::to_string(t.table.fieldCount()));
    }
  }
  useBinaryStdout();
  std::cout << csvRow({"recno", "field", "value"});
  const std::string text = tableText(pos[1], "TEXT");
  std::int32_t last = 0;
  for (bool fromTop = true;; fromTop = false) {
    int fieldNo = only;
    t.table.search(text, fieldNo, fromTop);
    // Each search starts after the record of the last hit: a record number that
    // does not grow would mean going round in circles.
    if (fieldNo == 0 || t.table.recNo() <= last) break;
    last = t.table.recNo();
    const storage::Field& f = *t.table.fields()[static_cast<std::size_t>(fieldNo - 1)];
    std::cout << csvRow({std::to_string(last), fieldName(f), tableTextToConsole(shownValue(f))});
  }
  std::cout.flush();
  t.table.close();
  return kExitDone;
}

}  // namespace shelvix::tools

namespace shelvix::tools {

namespace {
// A --date-format that names a date: a code (the engine checks those) or a
// pattern of day, month and year runs between separators. The engine would
// take any text as a pattern and read "xx" as the default format.
bool datePattern(const std::string& text) {
  if (!text.empty() && text[0] >= '0' && text[0] <= '9') return true;
  bool day = false, month = false, year = false;
  for (char c : text) {
    switch (c) {
      case 'd':
      case 'D': day = true; break;
      case 'm':
      case 'M': month = true; break;
      case 'y':
      case 'Y': year = true; break;
      case '/':
      case '-':
      case '.':
      case ' ': break;
      default: return false;
    }
  }
  return day && month && year;
}
}  // namespace

int evalCommand(storage::Engine& engine, Args& args) {
  const auto recno = args.option("recno");
  const auto dateFormat = args.option("date-format");
  const auto& pos = args.positional(2, 2, "eval FILE EXPR [--recno N] [--date-format CODE]");
  storage::expr::ExprSettings settings;
  if (dateFormat) {
    settings.dateFormat = storage::expr::DateFormat::parse(*dateFormat);
    if (!settings.dateFormat || !datePattern(*dateFormat))
      throw UsageError("--date-format: unknown code \"" + *dateFormat +
                       "\" (0 MM/DD/YY, 1 YY.MM.DD, 2 DD/MM/YY, 3 DD-MM-YY, 5 DD.MM.YY, with Y4 for four-digit "
                       "years, or a pattern such as dd.MM.yyyy)");
  }
  ToolTable t(engine);
  t.openForReading(pos[0], false);
  if (storage::currentOrder(engine) > 0) storage::setOrderTo(engine, 0);
  if (recno) {
    std::int32_t r = 0;
    auto [p, ec] = std::from_chars(recno->data(), recno->data() + recno->size(), r);
    if (ec != std::errc() || p != recno->data() + recno->size() || r < 1)
      throw UsageError("--recno: a record number from 1 on");
    const std::int32_t count = t.table.recordCount();
    if (r > count)
      throw Rejected("record " + std::to_string(r) + " does not exist: the table has " + std::to_string(count) +
                     (count == 1 ? " record" : " records"));
    engine.go(r);
  } else {
    engine.goTop();  // an empty table leaves the fields blank
  }
  auto compiled = compileInput(engine, tableText(pos[1], "expression"), settings, "expression");
  const storage::expr::ExprValue v = evaluateInput(engine, *compiled, "expression");
  useBinaryStdout();
  std::cout << compiled->type() << '\t' << tableTextToConsole(storage::expr::displayText(v, compiled->decimals()))
            << "\n";
  return kExitDone;
}

}  // namespace shelvix::tools
