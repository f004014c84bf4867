// info: what the header says about a table (version, dates, counts, lengths,
// fields) and the tags of its index, as text or as one JSON object. The table is
// opened shared and read-only; an index file that cannot be opened is shown as
// such instead of ending the command.
#include <cstdio>
#include <iostream>

#include "storage/index/mdx_file.h"
#include "storage/platform/file.h"
#include "tools/dbf_tool/commands.h"
#include "tools/dbf_tool/console_text.h"
#include "tools/dbf_tool/halt.h"
#include "tools/dbf_tool/tool_table.h"

namespace shelvix::tools {

namespace {

// Byte 28 of a dBase III/IV header says that a production index (.mdx) belongs
// to the table.
constexpr std::size_t kProductionIndexByte = 28;

// Masks to the low byte and writes it as "0x" and two uppercase hex digits, so 0x1A3 becomes
// "0xA3".
std::string hexByte(unsigned value) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%02X", value & 0xFFu);
  return buf;
}

// Any header kind other than dBase II and level 7 is named dBase III/IV.
const char* layoutName(storage::HeaderKind kind) {
  switch (kind) {
    case storage::HeaderKind::DBase2: return "dBase II";
    case storage::HeaderKind::Level7: return "dBase level 7";
    default: return "dBase III/IV";
  }
}

std::string jsonString(std::string_view utf8) {
  std::string out = "\"";
  for (char c : utf8) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(c));
          out += buf;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

// Gathered once by infoCommand and read by both printers. `header` points into the engine's work
// area, so the printers run before the table is closed.
struct TableFacts {
  std::string file;  // UTF-8
  const storage::TableHeader* header;
  std::int32_t records;
  bool productionIndex;
  std::string indexFile;   // UTF-8; empty when no index is open
  std::string indexError;  // UTF-8; why the production index could not be opened
  std::vector<storage::TagDefinition> tags;
};

std::string tagFlags(const storage::TagDefinition& d) {
  return std::string(d.descending ? "descending" : "ascending") + (d.unique ? ", unique" : "");
}

void printText(const TableFacts& t) {
  const storage::TableHeader& h = *t.header;
  std::cout << "File:          " << t.file << '\n'
            << "Version:       " << hexByte(h.version()) << " (" << layoutName(h.kind) << (h.hasMemo() ? ", memo" : "")
            << ")\n"
            << "Last update:   " << h.lastUpdate() << '\n'
            << "Records:       " << t.records << '\n';
  // Only when the header's count differs from the count the table reports is a second line
  // printed: a header saying 10 for a table of 9 records adds "Header count:  10 (the file's size
  // gives 9)".
  if (h.recordCount != static_cast<std::uint32_t>(t.records))
    std::cout << "Header count:  " << h.recordCount << " (the file's size gives " << t.records << ")\n";
  std::cout << "Header length: " << h.headerLength << '\n'
            << "Record length: " << h.recordLength << '\n'
            << "Prod. index:   " << (t.productionIndex ? "yes" : "no") << '\n'
            << "Fields:        " << h.fields.size() << '\n';
  int n = 0;
  for (const storage::FieldInfo& f : h.fields) {
    char line[96];
    std::string name = tableTextToConsole(f.name);
    // Number right-aligned in 4 columns, name left-aligned in 10, type letter, length in 3 and
    // decimals in 2.
    std::snprintf(line, sizeof line, "%4d  %-10s  %c  %3d  %2d", ++n, name.c_str(), f.type, f.length, f.decimals);
    std::cout << line << '\n';
  }
  // The error and the index file are checked separately: an index that failed to open shows its
  // error, and then the return skips the tag list, since no tags were read.
  if (!t.indexError.empty()) std::cout << "Index:         cannot be opened: " << t.indexError << '\n';
  if (t.indexFile.empty()) return;
  std::cout << "Index:         " << t.indexFile << '\n' << "Tags:          " << t.tags.size() << '\n';
  n = 0;
  for (const storage::TagDefinition& d : t.tags) {
    char line[96];
    std::string name = tableTextToConsole(d.name);
    std::snprintf(line, sizeof line, "%4d  %-10s  %c  %3d  ", ++n, name.c_str(), static_cast<char>(d.keyType),
                  d.keyLength);
    std::cout << line << tagFlags(d) << '\n' << "      key: " << tableTextToConsole(d.keyExpression) << '\n';
    if (!d.forCondition.empty()) std::cout << "      for: " << tableTextToConsole(d.forCondition) << '\n';
  }
}

// The same facts as one JSON object; "index" is null without an open index.
void printJson(const TableFacts& t) {
  const storage::TableHeader& h = *t.header;
  // unsigned{} makes a character-sized value print as digits rather than as a character; the same
  // value also appears in hex for reading.
  std::cout << "{\"file\":" << jsonString(t.file) << ",\"version\":" << unsigned{h.version()}
            << ",\"versionHex\":" << jsonString(hexByte(h.version()))
            << ",\"layout\":" << jsonString(layoutName(h.kind)) << ",\"memo\":" << (h.hasMemo() ? "true" : "false")
            << ",\"lastUpdate\":" << jsonString(h.lastUpdate()) << ",\"records\":" << t.records
            << ",\"headerRecordCount\":" << h.recordCount << ",\"headerLength\":" << h.headerLength
            << ",\"recordLength\":" << h.recordLength
            << ",\"productionIndex\":" << (t.productionIndex ? "true" : "false") << ",\"fields\":[";
  // The first element is written without a leading comma; every later one gets one.
  bool first = true;
  for (const storage::FieldInfo& f : h.fields) {
    std::cout << (first ? "" : ",") << "{\"name\":" << jsonString(tableTextToConsole(f.name))
              << ",\"type\":" << jsonString(std::string(1, f.type)) << ",\"length\":" << unsigned{f.length}
              << ",\"decimals\":" << unsigned{f.decimals} << '}';
    first = false;
  }
  // "index" is null when no index is open, and "indexError" appears only when there is an error,
  // so a reader must treat it as optional.
  std::cout << "],\"index\":" << (t.indexFile.empty() ? "null" : jsonString(t.indexFile));
  if (!t.indexError.empty()) std::cout << ",\"indexError\":" << jsonString(t.indexError);
  std::cout << ",\"tags\":[";
  first = true;
  for (const storage::TagDefinition& d : t.tags) {
    std::cout << (first ? "" : ",") << "{\"name\":" << jsonString(tableTextToConsole(d.name))
              << ",\"key\":" << jsonString(tableTextToConsole(d.keyExpression))
              << ",\"for\":" << jsonString(tableTextToConsole(d.forCondition))
              << ",\"unique\":" << (d.unique ? "true" : "false")
              << ",\"descending\":" << (d.descending ? "true" : "false")
              << ",\"keyType\":" << jsonString(std::string(1, static_cast<char>(d.keyType)))
              << ",\"keyLength\":" << d.keyLength << '}';
    first = false;
  }
  std::cout << "]}\n";
}

}  // namespace

int infoCommand(storage::Engine& engine, Args& args) {
  const bool json = args.flag("json");
  const auto& pos = args.positional(1, 1, "info FILE [--json]");
  ToolTable t(engine);
  t.keepHeaderCount = true;
  // An index that cannot be opened does not end the command; indexProblem() supplies the reason
  // below.
  t.openWithoutIndexErrors(pos[0], OpenMode::Read, true);
  // The tags are taken right after opening; the header pointer, the production-index flag and the
  // index file are filled in just after.
  TableFacts facts{t.table.dbfFileName(), nullptr, t.table.recordCount(), false, {}, {}, t.tags()};
  facts.indexFile = t.indexFile();
  const storage::WorkArea* area = engine.area(t.table.workArea());
  facts.header = &area->header;
  // A dBase II header is never taken to have a production index; for the other layouts any nonzero
  // value in byte 28 counts.
  facts.productionIndex = area->header.kind != storage::HeaderKind::DBase2 && area->header.prolog[kProductionIndexByte];
  // An error is recorded only when the header claims a production index but none is open; a table
  // that claims none shows no index error.
  if (facts.productionIndex && facts.indexFile.empty()) facts.indexError = t.indexProblem();
  if (json)
    printJson(facts);
  else
    printText(facts);
  // Closed only after printing, because facts.header points into this table's work area.
  t.table.close();
  return kExitDone;
}

}  // namespace shelvix::tools
