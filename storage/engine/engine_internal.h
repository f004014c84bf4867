// Shared by the engine's own source files only: the routine wrapper that turns an
// internal failure into the recorded error (and the trap).
#pragma once

#include <new>

#include "storage/engine/engine.h"

namespace shelvix::storage {

template <class Result, class Body>
Result Engine::run(const char* routine, Result failValue, Body&& body) {
  lastError_ = {};
  try {
    return body();
  } catch (const EngineFailure& f) {
    report(f);
  } catch (const std::bad_alloc&) {
    report(EngineFailure{errc::kOutOfMemory, std::string("Insufficient memory [") + routine + "]"});
  }
  return failValue;
}

}  // namespace shelvix::storage
