// The commands that change tables: create, append, delete, recall and pack.
#include <iostream>

#include "tools/dbf_tool/commands.h"
#include "tools/dbf_tool/console_text.h"
#include "tools/dbf_tool/halt.h"
#include "tools/dbf_tool/values.h"

namespace shelvix::tools {

void openTable(storage::Engine& engine, const std::string& path, bool exclusive) {
  std::string command = argToAnsi(path);
  if (exclusive) command += " EXCLUSIVE";
  check(engine, engine.use(command), "USE");
}

int createCommand(storage::Engine& engine, const Args& args) {
  if (args.size() < 2) throw UsageError("create needs a file and at least one field");
  std::vector<storage::FieldDef> fields;
  for (std::size_t i = 1; i < args.size(); ++i) {
    storage::FieldDef def = parseFieldSpec(args[i]);
    def.name = argToAnsi(def.name);
    fields.push_back(def);
  }
  check(engine, engine.createDbf(argToAnsi(args[0]), fields), "CreateDBF");
  return 0;
}

void appendRecord(storage::Engine& engine, const std::vector<std::pair<std::string, std::string>>& values) {
  engine.clearRecord();
  for (const auto& [name, value] : values) {
    int n = engine.fieldNo(name);
    if (n == 0) throw UsageError("the table has no field \"" + ansiToConsole(name) + "\"");
    bool ok = true;
    switch (engine.fieldType(n)) {
      case 'N':
      case 'F':
        if (auto number = parseNumber(value))
          ok = engine.setFieldNumber(n, *number);
        else
          ok = engine.setFieldText(n, value);
        break;
      case 'L': ok = engine.setFieldText(n, std::string(1, parseLogical(value))); break;
      case 'D': ok = engine.setFieldText(n, parseDate(value)); break;
      default: ok = engine.setFieldText(n, value); break;
    }
    check(engine, ok, "SetField");
  }
  check(engine, engine.aLock(), "ALock");
  check(engine, engine.append(), "Append");
  check(engine, engine.unlock(), "Unlock");
}

int appendCommand(storage::Engine& engine, const Args& args) {
  if (args.empty()) throw UsageError("append needs a file");
  std::vector<std::pair<std::string, std::string>> values;
  for (std::size_t i = 1; i < args.size(); ++i) {
    Assignment a = parseAssignment(args[i]);
    values.emplace_back(argToAnsi(a.name), argToAnsi(a.value));
  }
  openTable(engine, args[0], false);
  appendRecord(engine, values);
  check(engine, engine.closeDbf(), "CloseDbf");
  return 0;
}

void markRecord(storage::Engine& engine, std::int32_t recNo, bool deleted) {
  check(engine, engine.go(recNo), "GO");
  check(engine, engine.rLock(), "RLock");
  if (deleted)
    check(engine, engine.deleteRec(), "DeleteRec");
  else
    check(engine, engine.recallRec(), "RecallRec");
  check(engine, engine.unlock(), "Unlock");
}

namespace {
int markCommand(storage::Engine& engine, const Args& args, bool deleted) {
  if (args.size() != 2)
    throw UsageError(std::string(deleted ? "delete" : "recall") + " needs a file and a record number");
  std::int32_t recNo = parseRecordNumber(args[1]);
  openTable(engine, args[0], false);
  markRecord(engine, recNo, deleted);
  check(engine, engine.closeDbf(), "CloseDbf");
  return 0;
}
}  // namespace

int deleteCommand(storage::Engine& engine, const Args& args) {
  return markCommand(engine, args, true);
}

int recallCommand(storage::Engine& engine, const Args& args) {
  return markCommand(engine, args, false);
}

int packCommand(storage::Engine& engine, const Args& args) {
  if (args.size() != 1) throw UsageError("pack needs a file");
  openTable(engine, args[0], true);
  check(engine, engine.pack(), "Pack");
  check(engine, engine.closeDbf(), "CloseDbf");
  return 0;
}

}  // namespace shelvix::tools
