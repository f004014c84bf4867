#include "tools/dbf_tool/halt.h"

#include <iostream>

#include "tools/dbf_tool/console_text.h"

namespace shelvix::tools {

namespace {
// A lock refused by another program is asked for again every 10 ms for about
// ten seconds: far longer than any single write of ours holds it.
constexpr int kLockRetries = 1000;
constexpr double kLockRetryDelaySeconds = 0.01;
}  // namespace

void halt(const storage::EngineError& error) {
  std::cout.flush();
  std::cerr << storage::kProgramHaltedCaption << '\n' << ansiToConsole(error.fullText()) << std::endl;
  throw Halt{kExitEngine};
}

void installErrorHandler(storage::Engine& engine) {
  engine.errorTrapOn();
  engine.callbacks().errorHandler = [](const storage::EngineError& error) { halt(error); };
  engine.settings().lockRetryCount = kLockRetries;
  engine.settings().lockRetryDelay = kLockRetryDelaySeconds;
}

void haltOnFailure(storage::Engine& engine, const char* what) {
  storage::EngineError error = engine.lastError();
  if (error.code == 0) {
    std::cout.flush();
    std::cerr << storage::kProgramHaltedCaption << '\n' << what << " failed" << std::endl;
    throw Halt{kExitEngine};
  }
  if (error.context.empty()) error.context = what;
  halt(error);
}

}  // namespace shelvix::tools
