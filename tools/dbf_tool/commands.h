// The subcommands of shelvix-dbf. Each gets the engine (error handler already
// installed) and its own arguments as given on the command line (UTF-8), and
// returns the exit code; engine failures end in Halt, bad arguments in UsageError.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "storage/engine/engine.h"

namespace shelvix::tools {

using Args = std::vector<std::string>;

int createCommand(storage::Engine& engine, const Args& args);  // FILE FIELD...
int appendCommand(storage::Engine& engine, const Args& args);  // FILE NAME=VALUE...
int deleteCommand(storage::Engine& engine, const Args& args);  // FILE RECNO
int recallCommand(storage::Engine& engine, const Args& args);  // FILE RECNO
int packCommand(storage::Engine& engine, const Args& args);    // FILE
int infoCommand(storage::Engine& engine, const Args& args);    // FILE
int dumpCommand(storage::Engine& engine, const Args& args);    // FILE
int demoCommand(storage::Engine& engine, const Args& args);    // DIR

// Shared by the commands: open a table (path in UTF-8) in the current work area.
void openTable(storage::Engine& engine, const std::string& path, bool exclusive);

// Appends one record to the open (shared) table: NAME=VALUE pairs, already in
// ANSI (the engine's text).
void appendRecord(storage::Engine& engine, const std::vector<std::pair<std::string, std::string>>& values);

// Sets the deletion mark of record `recNo` of the open table (or clears it).
void markRecord(storage::Engine& engine, std::int32_t recNo, bool deleted);

// Prints every record of the open table, one line each.
void dumpRecords(storage::Engine& engine);

}  // namespace shelvix::tools
