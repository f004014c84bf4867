// What happens when an engine routine fails: the error box of the engine's own
// programs, printed on stderr, then the program ends with an exit code taken from
// the engine error code.
#pragma once

#include <stdexcept>
#include <string>

#include "storage/engine/engine.h"

namespace shelvix::tools {

// Thrown by the error handler to unwind to main(), so that open tables are still
// closed by the engine's destructor on the way out.
struct Halt {
  int exitCode;
};

// Thrown for a command line the tool cannot use (exit code 2).
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The exit code for an engine error code: the code itself, clamped to 1..255.
int exitCodeFor(int engineCode);

// Prints "Program halted." and the error text, then throws Halt.
[[noreturn]] void halt(const storage::EngineError& error);

// Routes every trapped engine error to halt().
void installErrorHandler(storage::Engine& engine);

// For a routine that returned failure without the trap firing: halts with the
// engine's last error, or with a generic text when there is none.
[[noreturn]] void haltOnFailure(storage::Engine& engine, const char* what);

// Calls haltOnFailure when `ok` is false.
inline void check(storage::Engine& engine, bool ok, const char* what) {
  if (!ok) haltOnFailure(engine, what);
}

}  // namespace shelvix::tools
