// The keyword table: every function with its accepted spellings (some may be
// shortened to their first four letters or more) and its argument types, and
// the logical constants and operators .T., .F., .NOT., .OR., .AND.
#pragma once

#include <cstdint>
#include <string_view>

#include "storage/expr/expr_program.h"

namespace shelvix::storage::expr {

// One accepted form of a call: argument types in order and the result type.
struct Signature {
  std::uint8_t argc;
  char args[5];  // zero-terminated
  char result;
};

struct FunctionInfo {
  const char* name;       // the full name, as error texts spell it
  std::uint8_t shortest;  // the shortest accepted spelling (a prefix of the name)
  Op op;
  std::uint8_t signatureCount;
  Signature signatures[3];
};

// The function for an upper-case spelling; null when there is none.
const FunctionInfo* findFunction(std::string_view name);

enum class Keyword { None, True, False, Not, Or, And };
Keyword findKeyword(std::string_view name);

}  // namespace shelvix::storage::expr
