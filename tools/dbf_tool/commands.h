// The subcommands of shelvix-dbf. Each gets the engine (error handler already
// installed) and its own command-line arguments (UTF-8; ANSI on Windows), and
// returns the exit code. Engine failures end in Halt, bad command lines in
// UsageError, refused input data in Rejected (see halt.h).
#pragma once

#include <ostream>
#include <string>

#include "storage/engine/engine.h"
#include "tools/dbf_tool/args.h"

namespace shelvix::tools {

int initCommand(storage::Engine& engine, Args& args);       // DIR
int createCommand(storage::Engine& engine, Args& args);     // FILE LINE...
int infoCommand(storage::Engine& engine, Args& args);       // FILE [--json]
int dumpCommand(storage::Engine& engine, Args& args);       // FILE [--deleted]
int exportCsvCommand(storage::Engine& engine, Args& args);  // FILE CSV [--deleted]
int searchCommand(storage::Engine& engine, Args& args);     // FILE TEXT [--field N] [--deleted]
int appendCommand(storage::Engine& engine, Args& args);     // FILE --set NAME=VALUE...
int importCsvCommand(storage::Engine& engine, Args& args);  // FILE CSV [--skip-bad] [--truncate]
int deleteCommand(storage::Engine& engine, Args& args);     // FILE RECNO
int recallCommand(storage::Engine& engine, Args& args);     // FILE RECNO
int packCommand(storage::Engine& engine, Args& args);       // FILE
int holdCommand(storage::Engine& engine, Args& args);       // FILE SECONDS (for tests)
int demoCommand(storage::Engine& engine, Args& args);       // DIR [--replace]
int findCommand(storage::Engine& engine, Args& args);       // FILE TAG KEY [--exact] [--deleted]
int reindexCommand(storage::Engine& engine, Args& args);    // FILE
int checkCommand(storage::Engine& engine, Args& args);      // FILE [--index MDX]
int copyCommand(storage::Engine& engine, Args& args);       // FILE TARGET [--deleted] [--order TAG] ...

struct ImportOptions {
  bool skipBad = false;
  bool truncate = false;
};

// Appends the records of the CSV file (UTF-8, header row of field names) to the
// table; the import-csv command and the demo share it. Returns the exit code.
int evalCommand(storage::Engine& engine, Args& args);
int memoGetCommand(storage::Engine& engine, Args& args);  // FILE RECNO FIELD OUT
int memoSetCommand(storage::Engine& engine, Args& args);  // FILE RECNO FIELD IN
int importCsv(storage::Engine& engine, const std::string& table, const std::string& csvPath, ImportOptions options);

// Writes the table's records as CSV to `out` (header row first); with
// `withDeleted` a first column _deleted holds '*' for deleted records.
void writeCsv(storage::Engine& engine, const std::string& table, bool withDeleted, std::ostream& out);

}  // namespace shelvix::tools
