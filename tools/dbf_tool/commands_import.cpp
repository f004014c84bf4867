// import-csv: appends the records of a CSV file through the component's locked
// append, one record per line, the table opened shared. A line is checked whole
// (column count, every value) in the edit buffer before it is posted, so a bad
// line writes nothing; the import stops at it, or skips it with --skip-bad.
#include <fstream>
#include <iostream>

#include "storage/platform/utf8_path.h"
#include "tools/dbf_tool/commands.h"
#include "tools/dbf_tool/console_text.h"
#include "tools/dbf_tool/csv.h"
#include "tools/dbf_tool/field_values.h"
#include "tools/dbf_tool/halt.h"
#include "tools/dbf_tool/storable_text.h"
#include "tools/dbf_tool/table_files.h"
#include "tools/dbf_tool/tool_table.h"

namespace shelvix::tools {

namespace {

std::string where(const std::string& csvPath, int line) {
  return csvPath + ", line " + std::to_string(line);
}

// The table's fields in the order of the header row; throws Rejected for an
// unknown or repeated name.
std::vector<storage::Field*> mapHeader(ToolTable& t, const std::vector<std::string>& header, const std::string& at) {
  if (header.empty()) throw Rejected(at + ": the header row is empty; it must name the fields");
  std::vector<storage::Field*> columns;
  for (std::size_t i = 0; i < header.size(); ++i) {
    storage::Field* f = t.field(tableName(header[i]));
    if (!f) throw Rejected(at + ", column " + std::to_string(i + 1) + ": the table has no field \"" + header[i] + "\"");
    for (const storage::Field* seen : columns)
      if (seen == f)
        throw Rejected(at + ", column " + std::to_string(i + 1) + ": field " + tableTextToConsole(f->name()) +
                       " is named twice");
    columns.push_back(f);
  }
  return columns;
}

// Fills the insert buffer from one line; throws Rejected naming the field.
void fillRecord(const std::vector<storage::Field*>& columns, const std::vector<std::string>& values,
                ValueOptions options, const std::string& at) {
  if (values.size() != columns.size())
    throw Rejected(at + ": " + std::to_string(values.size()) + (values.size() == 1 ? " value" : " values") +
                   ", but the header names " + std::to_string(columns.size()) +
                   (columns.size() == 1 ? " field" : " fields"));
  for (std::size_t i = 0; i < columns.size(); ++i) {
    try {
      assignValue(*columns[i], tableText(values[i]), options);
    } catch (const Rejected& e) {
      throw Rejected(at + ", field " + tableTextToConsole(columns[i]->name()) + ": " + e.what());
    }
  }
}

std::string appendedBefore(int appended) {
  return std::to_string(appended) + (appended == 1 ? " record was" : " records were") + " appended before it";
}

}  // namespace

int importCsv(storage::Engine& engine, const std::string& table, const std::string& csvPath, ImportOptions options) {
  refuseTableFile(table, csvPath, "CSV");
  std::ifstream in(storage::platform::utf8Path(csvPath), std::ios::binary);
  if (!in) throw ToolFailure("cannot read \"" + csvPath + "\"");
  ToolTable t(engine);
  t.open(table, OpenMode::Write);
  CsvReader reader(in);
  std::vector<std::string> values;

  bool gotHeader = false;
  try {
    gotHeader = reader.next(values);
  } catch (const CsvSyntaxError& e) {
    throw Rejected(where(csvPath, e.line) + ": " + e.what());
  }
  if (!gotHeader) throw Rejected(csvPath + ": the file is empty; its first line must name the fields");
  const std::vector<storage::Field*> columns = mapHeader(t, values, where(csvPath, reader.recordLine()));

  bool stored = false;
  t.table.events().afterPost = [&stored](storage::Dataset&) { stored = true; };
  int appended = 0, skipped = 0;
  for (;;) {
    try {
      if (!reader.next(values)) break;
      if (values.empty()) continue;  // an empty line carries no record
      const std::string at = where(csvPath, reader.recordLine());
      t.table.append();
      fillRecord(columns, values, {options.truncate}, at);
      stored = false;
      t.table.post();
      if (!stored)
        throw ToolFailure(at + ": the record was not appended: another program kept the table's append lock");
      ++appended;
    } catch (const CsvSyntaxError& e) {
      const std::string message = where(csvPath, e.line) + ": " + e.what();
      if (!options.skipBad) throw Rejected(message + "; " + appendedBefore(appended));
      std::cerr << "skipped: " << message << '\n';
      ++skipped;
    } catch (const Rejected& e) {
      t.table.cancel();  // nothing of the line is written
      if (!options.skipBad) throw Rejected(std::string(e.what()) + "; " + appendedBefore(appended));
      std::cerr << "skipped: " << e.what() << '\n';
      ++skipped;
    }
  }
  t.table.close();
  std::cout << "import-csv: " << appended << (appended == 1 ? " record" : " records") << " appended";
  if (skipped > 0) std::cout << ", " << skipped << (skipped == 1 ? " line" : " lines") << " skipped";
  std::cout << std::endl;
  return kExitDone;
}

int importCsvCommand(storage::Engine& engine, Args& args) {
  ImportOptions options;
  options.skipBad = args.flag("skip-bad");
  options.truncate = args.flag("truncate");
  const auto& pos = args.positional(2, 2, "import-csv FILE CSV [--skip-bad] [--truncate]");
  return importCsv(engine, pos[0], pos[1], options);
}

}  // namespace shelvix::tools
