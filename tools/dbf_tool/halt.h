// How shelvix-dbf ends when something goes wrong. Engine errors print the engine
// programs' error box on stderr ("Program halted." and the full error text) and
// unwind to main() as Halt; bad command lines end as UsageError; input data that
// the table cannot hold as given ends as Rejected. main() turns each into its
// exit code (see the list at the top of main.cpp).
#pragma once

#include <stdexcept>
#include <string>

#include "storage/engine/engine.h"

namespace shelvix::tools {

enum ExitCode : int {
  kExitDone = 0,
  kExitUsage = 1,
  kExitEngine = 2,
  kExitRejected = 3,
};

// Thrown by the error handler to unwind to main(), so that open tables are still
// closed by their destructors on the way out. The message is already printed.
struct Halt {
  int exitCode = kExitEngine;
};

// A command line the tool cannot use (exit code 1, with the usage text).
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A table or file the tool could not use, outside the engine's own error box
// (exit code 2). The text is in UTF-8.
struct ToolFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Input data refused before anything of it was written: a value, a CSV line, a
// record number (exit code 3). The text is in UTF-8 and names what was refused.
struct Rejected : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// For an engine error caused by file permissions (access denied, a semaphore
// file that cannot be made or opened): "permission denied: FILE ...", UTF-8.
// Empty for any other error.
std::string permissionProblem(const storage::EngineError& error);

// Prints "Program halted." and the error text (and a plain line naming the
// file when permissions are the cause), then throws Halt.
[[noreturn]] void halt(const storage::EngineError& error);

// Routes every trapped engine error to halt(), and lets lock requests wait a
// while for other programs (appends of several processes at once queue up on the
// append lock instead of failing at the first refusal).
void installErrorHandler(storage::Engine& engine);

// For a routine that returned failure without the trap firing: halts with the
// engine's last error, or with a generic text when there is none.
[[noreturn]] void haltOnFailure(storage::Engine& engine, const char* what);

}  // namespace shelvix::tools
