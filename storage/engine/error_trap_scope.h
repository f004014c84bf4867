// Switches an engine's error trap off for a scope and restores the previous
// setting after, for callers that test DbfError themselves.
#pragma once

#include "storage/engine/engine.h"

namespace shelvix::storage {

class ErrorTrapScope {
 public:
  explicit ErrorTrapScope(Engine& engine) : engine_(engine), was_(engine.errorTrapOff()) {}
  ~ErrorTrapScope() {
    if (was_) engine_.errorTrapOn();
  }
  ErrorTrapScope(const ErrorTrapScope&) = delete;
  ErrorTrapScope& operator=(const ErrorTrapScope&) = delete;

 private:
  Engine& engine_;
  bool was_;
};

}  // namespace shelvix::storage
