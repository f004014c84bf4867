// The engine's error model: a 16-bit code and a context text that ends with the
// failing routine's name in square brackets. The message for a code comes from
// one fixed table, so every program shows the same words for the same failure.
#pragma once

#include <cstdint>
#include <string>

namespace shelvix::storage {

struct EngineError {
  std::uint16_t code = 0;
  std::string context;

  // "Error # <code> (<message>)" + line break + context: the text of the error box.
  std::string fullText() const;
};

// The message for an engine or operating-system code; "Undefined error" when unknown.
const char* errorMessage(int code);

// Thrown inside the engine to unwind to the public routine that records the
// error. Never leaves the engine.
struct EngineFailure {
  int code;
  std::string context;
};

// Caption of the box that the error trap shows.
inline constexpr const char* kProgramHaltedCaption = "Program halted.";

}  // namespace shelvix::storage
