#include "tools/dbf_tool/halt.h"

#include <algorithm>
#include <iostream>

#include "tools/dbf_tool/console_text.h"

namespace shelvix::tools {

int exitCodeFor(int engineCode) {
  return std::clamp(engineCode, 1, 255);
}

void halt(const storage::EngineError& error) {
  std::cout.flush();
  std::cerr << storage::kProgramHaltedCaption << '\n' << ansiToConsole(error.fullText()) << std::endl;
  throw Halt{exitCodeFor(error.code)};
}

void installErrorHandler(storage::Engine& engine) {
  engine.errorTrapOn();
  engine.callbacks().errorHandler = [](const storage::EngineError& error) { halt(error); };
}

void haltOnFailure(storage::Engine& engine, const char* what) {
  storage::EngineError error = engine.lastError();
  if (error.code == 0) {
    std::cout.flush();
    std::cerr << storage::kProgramHaltedCaption << '\n' << what << " failed" << std::endl;
    throw Halt{1};
  }
  if (error.context.empty()) error.context = what;
  halt(error);
}

}  // namespace shelvix::tools
