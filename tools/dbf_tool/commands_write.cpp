// The commands that change tables one step at a time: create, append, delete,
// recall and pack, and `hold`, with which tests keep a table open in another
// process. Every change goes through the table component's locked writes, with
// the table opened shared, so they are safe while other programs use it.
#include <charconv>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <thread>

#include "storage/component/dbf_fields.h"
#include "storage/engine/error_trap_scope.h"
#include "storage/platform/file.h"
#include "tools/dbf_tool/commands.h"
#include "tools/dbf_tool/console_text.h"
#include "tools/dbf_tool/field_definitions.h"
#include "tools/dbf_tool/field_values.h"
#include "tools/dbf_tool/halt.h"
#include "tools/dbf_tool/memo_extent.h"
#include "tools/dbf_tool/table_files.h"
#include "tools/dbf_tool/tool_table.h"

namespace shelvix::tools {

namespace {

// The DOS error code with which an exclusive open finds the file in use.
constexpr int kSharingViolation = 32;

std::int32_t parseRecordNumber(const std::string& text) {
  std::int32_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < 1)
    throw UsageError("not a record number: \"" + text + "\"");
  return value;
}

// Opens the table shared (for reading only in record order, without an index
// that cannot be used, when `read`) and stands on record `recNo`, deleted or not.
void goToRecord(ToolTable& t, const std::string& file, std::int32_t recNo, bool read = false) {
  if (read)
    t.openForReading(file, true);
  else
    t.open(file, OpenMode::Write, true);
  const std::int32_t count = t.table.recordCount();
  if (recNo > count)
    throw Rejected("record " + std::to_string(recNo) + " does not exist: the table has " + std::to_string(count) +
                   (count == 1 ? " record" : " records"));
  t.table.go(recNo);
}

// After a write whose lock may have been refused (the component then warns
// "Lock failed [...]" and stores nothing): whether the record now shows the change.
void requireStored(bool stored, const char* what, std::int32_t recNo) {
  if (!stored)
    throw ToolFailure(std::string(what) + " of record " + std::to_string(recNo) +
                      " was not stored: another program kept the record locked");
}

int markCommand(storage::Engine& engine, Args& args, bool deleted) {
  const auto& pos = args.positional(2, 2, deleted ? "delete FILE RECNO" : "recall FILE RECNO");
  const std::int32_t recNo = parseRecordNumber(pos[1]);
  ToolTable t(engine);
  goToRecord(t, pos[0], recNo);
  if (deleted)
    t.table.remove();
  else
    t.table.setDeletedFlag(false);
  // The cursor stays on the record (deleted records are shown): re-read it to
  // learn whether the mark really changed in the file.
  t.table.go(recNo);
  requireStored(t.table.deletedFlag() == deleted, deleted ? "the deletion" : "the recall", recNo);
  t.table.close();
  return kExitDone;
}

}  // namespace

int createCommand(storage::Engine& engine, Args& args) {
  const auto& pos = args.positional(2, SIZE_MAX, "create FILE \"name, type, width, decimals\"...");
  std::vector<std::string> lines;
  for (std::size_t i = 1; i < pos.size(); ++i) {
    // The component would stop creating at a malformed line; say which one.
    if (!storage::parseDbfFieldLine(pos[i]))
      throw UsageError("a field is \"name, type, width, decimals\" (three commas), not \"" + pos[i] + "\"");
    lines.push_back(tableText(pos[i], "field \"" + pos[i] + "\""));
  }
  checkFieldDefinitions(lines);
  ToolTable t(engine);
  t.setFile(pos[0]);
  if (storage::platform::fileExists(storage::platform::findIgnoringCase(t.table.dbfFileName())))
    throw Rejected(t.table.dbfFileName() + " already exists; create makes new tables only");
  t.table.setDbfFields(lines);
  t.table.setCreateIfNotFound(true);
  t.table.open();
  t.table.close();
  return kExitDone;
}

int appendCommand(storage::Engine& engine, Args& args) {
  const std::vector<std::string> sets = args.all("set");
  const bool truncate = args.flag("truncate");
  const auto& pos = args.positional(1, 1, "append FILE --set FIELD=VALUE... [--truncate]");
  ToolTable t(engine);
  t.open(pos[0], OpenMode::Write);
  t.table.append();
  for (const std::string& set : sets) {
    const auto eq = set.find('=');
    if (eq == std::string::npos || eq == 0) throw UsageError("--set takes FIELD=VALUE, not \"" + set + "\"");
    const std::string name = set.substr(0, eq);
    storage::Field* f = t.field(tableName(name));
    if (!f) throw Rejected("the table has no field \"" + name + "\"");
    try {
      assignValue(*f, tableText(std::string_view(set).substr(eq + 1)), {truncate});
    } catch (const Rejected& e) {
      throw Rejected("field " + tableTextToConsole(f->name()) + ": " + e.what());
    }
  }
  bool stored = false;
  t.table.events().afterPost = [&stored](storage::Dataset&) { stored = true; };
  t.table.post();
  if (!stored) throw ToolFailure("the record was not appended: another program kept the table's append lock");
  t.table.close();
  return kExitDone;
}

int deleteCommand(storage::Engine& engine, Args& args) {
  return markCommand(engine, args, true);
}

int recallCommand(storage::Engine& engine, Args& args) {
  return markCommand(engine, args, false);
}

namespace {
storage::Field& memoField(ToolTable& t, const std::string& name) {
  storage::Field* f = t.field(tableName(name));
  if (!f) throw Rejected("no field " + name + " in " + t.table.dbfFileName());
  if (f->type() != storage::FieldType::Memo) throw Rejected("field " + name + " is not a memo field");
  return *f;
}
}  // namespace

int memoGetCommand(storage::Engine& engine, Args& args) {
  const auto& pos = args.positional(4, 4, "memo-get FILE RECNO FIELD OUT");
  const std::int32_t recNo = parseRecordNumber(pos[1]);
  refuseTableFile(pos[0], pos[3], "OUT");
  ToolTable t(engine);
  goToRecord(t, pos[0], recNo, true);
  storage::Field& f = memoField(t, pos[2]);
  requireWholeMemo(t.table.dbfFileName(), engine.area(t.table.workArea())->header.version(), f);
  const std::int64_t n = t.table.blobToFile(f.name(), pos[3]);
  if (n < 0) haltOnFailure(engine, "BlobToFile");
  std::cout << n << " bytes\n";
  return kExitDone;
}

int memoSetCommand(storage::Engine& engine, Args& args) {
  const auto& pos = args.positional(4, 4, "memo-set FILE RECNO FIELD IN");
  const std::int32_t recNo = parseRecordNumber(pos[1]);
  refuseTableFile(pos[0], pos[3], "IN");
  ToolTable t(engine);
  goToRecord(t, pos[0], recNo);
  storage::Field& f = memoField(t, pos[2]);
  const std::int64_t n = t.table.fileToBlob(pos[3], f.name());
  if (n < 0) haltOnFailure(engine, "FileToBlob");
  requireStored(t.table.memoBytes(f.name()).size() == static_cast<std::size_t>(n), "the memo", recNo);
  std::cout << n << " bytes\n";
  return kExitDone;
}

int packCommand(storage::Engine& engine, Args& args) {
  const auto& pos = args.positional(1, 1, "pack FILE");
  ToolTable t(engine);
  {
    // Pack needs the table to itself. That another program has it open is the
    // usual reason why it cannot have it, so that case gets its own message.
    storage::ErrorTrapScope quiet(engine);
    try {
      t.open(pos[0], OpenMode::Exclusive, true);
    } catch (const storage::DatasetError& e) {
      if (engine.lastError().code != kSharingViolation) halt(engine.lastError());
      throw ToolFailure("cannot pack " + pos[0] +
                        ": another program has the table open, and pack needs it to itself; nothing was changed (" +
                        messageToConsole(e.what()) + ")");
    }
  }
  // The records are renumbered: an index that is declared but cannot be opened
  // would no longer name them, and find would return the wrong records.
  if (const std::string problem = t.indexProblem(); !problem.empty())
    throw ToolFailure("cannot pack " + pos[0] + ": the index cannot be used (" + problem +
                      "), and pack would leave it out of step with the records; nothing was changed" +
                      (t.declaredTags().empty() ? "" : " (reindex rebuilds the index, then pack)"));
  const std::int32_t before = t.table.recordCount();
  if (!t.table.pack()) haltOnFailure(engine, "Pack");
  const std::int32_t after = t.table.recordCount();
  t.table.close();
  std::cout << "pack: " << before << (before == 1 ? " record" : " records") << " before, " << after << " after\n";
  return kExitDone;
}

int holdCommand(storage::Engine& engine, Args& args) {
  const auto& pos = args.positional(2, 2, "hold FILE SECONDS");
  int seconds = 0;
  auto [end, ec] = std::from_chars(pos[1].data(), pos[1].data() + pos[1].size(), seconds);
  if (ec != std::errc() || end != pos[1].data() + pos[1].size() || seconds < 0)
    throw UsageError("not a number of seconds: \"" + pos[1] + "\"");
  ToolTable t(engine);
  t.open(pos[0], OpenMode::Write, true);
  // The line tells a waiting test that the table is open now.
  std::cout << "holding " << pos[0] << std::endl;
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  t.table.close();
  return kExitDone;
}

}  // namespace shelvix::tools
