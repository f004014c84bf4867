// Upper and lower case of ANSI text (Windows-1252), for UPPER and LOWER. One
// fixed table on every system, so an expression selects the same records on
// Linux and under Windows with the Western code page.
#pragma once

#include <cstddef>

namespace shelvix::storage::expr {

// Converts n bytes from `in` to `out`; `out` may equal `in` or lie before it.
void toUpper(const char* in, std::size_t n, char* out);
void toLower(const char* in, std::size_t n, char* out);

}  // namespace shelvix::storage::expr
