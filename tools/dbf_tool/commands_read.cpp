// The commands that only read tables: info and dump. Both open the table shared
// and read-only, so they also work on files the user may not write.
#include <cstdio>
#include <iostream>
#include <string_view>

#include "tools/dbf_tool/commands.h"
#include "tools/dbf_tool/console_text.h"
#include "tools/dbf_tool/halt.h"

namespace shelvix::tools {

namespace {

void openForReading(storage::Engine& engine, const std::string& path) {
  engine.settings().readOnlyOverride = true;
  openTable(engine, path, false);
  engine.settings().readOnlyOverride = false;
}

std::string_view trimRight(std::string_view s) {
  auto e = s.find_last_not_of(' ');
  return e == std::string_view::npos ? std::string_view() : s.substr(0, e + 1);
}

std::string hexByte(unsigned value) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%02X", value & 0xFFu);
  return buf;
}

const char* layoutName(storage::HeaderKind kind) {
  switch (kind) {
    case storage::HeaderKind::DBase2: return "dBase II";
    case storage::HeaderKind::Level7: return "dBase level 7";
    default: return "dBase III/IV";
  }
}

}  // namespace

int infoCommand(storage::Engine& engine, const Args& args) {
  if (args.size() != 1) throw UsageError("info needs a file");
  openForReading(engine, args[0]);
  const storage::TableHeader& header = engine.area()->header;
  std::int32_t count = engine.recCount();
  std::cout << "File:          " << ansiToConsole(engine.fileName()) << '\n'
            << "Version:       " << hexByte(header.version()) << " (" << layoutName(header.kind)
            << (header.hasMemo() ? ", memo" : "") << ")\n"
            << "Last update:   " << header.lastUpdate() << '\n'
            << "Records:       " << count << '\n';
  if (header.recordCount != static_cast<std::uint32_t>(count))
    std::cout << "Header count:  " << header.recordCount << " (the file's size gives " << count << ")\n";
  std::cout << "Header length: " << header.headerLength << '\n'
            << "Record length: " << header.recordLength << '\n'
            << "Fields:        " << engine.fieldCount() << '\n';
  for (int n = 1; n <= engine.fieldCount(); ++n) {
    char line[96];
    std::string name = ansiToConsole(engine.field(n));
    std::snprintf(line, sizeof line, "%4d  %-10s  %c  %3d  %2d", n, name.c_str(), engine.fieldType(n),
                  engine.fieldLen(n), engine.fieldDec(n));
    std::cout << line << '\n';
  }
  check(engine, engine.closeDbf(), "CloseDbf");
  return 0;
}

void dumpRecords(storage::Engine& engine) {
  check(engine, engine.goTop(), "GoTop");
  const int fields = engine.fieldCount();
  while (!engine.eof()) {
    std::string line = std::to_string(engine.recNo());
    line += engine.deleted() ? '*' : ' ';
    for (int n = 1; n <= fields; ++n) {
      line += '|';
      line += ansiToConsole(trimRight(engine.fieldText(n)));
    }
    std::cout << line << '\n';
    check(engine, engine.skip(1), "SKIP");
  }
  std::cout.flush();
}

int dumpCommand(storage::Engine& engine, const Args& args) {
  if (args.size() != 1) throw UsageError("dump needs a file");
  openForReading(engine, args[0]);
  dumpRecords(engine);
  check(engine, engine.closeDbf(), "CloseDbf");
  return 0;
}

}  // namespace shelvix::tools
