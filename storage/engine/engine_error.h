// The engine's error model: a 16-bit code and a context text that ends with the
// failing routine's name in square brackets. The message for a code comes from
// one fixed table, so every program shows the same words for the same failure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "storage/engine/error_codes.h"

namespace shelvix::storage {

struct EngineError {
  std::uint16_t code = 0;
  std::string context;

  // "Error # <code> (<message>)" + line break + context: the text of the error box.
  std::string fullText() const;
};

// The message for an engine or operating-system code; "Undefined error" when unknown.
const char* errorMessage(int code);

// Where a failure arose, for the few places that treat a failure of the layer
// below them apart from their own (an index change that fails in the index
// file reports the file as corrupted; an expression's compilation error gets
// its excerpt of the text).
enum class FailureSource : std::uint8_t {
  Engine,      // a routine of the engine, or a layer's own check
  IndexFile,   // reading or writing the multiple-index file
  Expression,  // compiling an expression: `position` says where
};

// Thrown inside the engine and its layers to unwind to the public routine that
// records the error (code and context, as EngineError). Never leaves them.
struct EngineFailure {
  int code = 0;
  std::string context;
  FailureSource source = FailureSource::Engine;
  std::size_t position = 0;  // Expression: just past the token that failed
};

// Which gap stands before the routine in a file's context text.
enum class FileUse {
  Other,       // "File:  <path> [<routine>]"
  RecordRead,  // "File:  <path>  [<routine>]": a table's records could not be read
};

// The context text of a failure on a file, as the engine has always worded it
// (programs and tests compare these texts byte for byte).
std::string fileContext(std::string_view path, std::string_view routine, FileUse use = FileUse::Other);

// Caption of the box that the error trap shows.
inline constexpr const char* kProgramHaltedCaption = "Program halted.";

}  // namespace shelvix::storage
