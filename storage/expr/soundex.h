// SOUNDEX: the four-character sound code of a text (R163 for Robert and Rupert).
#pragma once

#include <cstddef>

namespace shelvix::storage::expr {

// Writes exactly four characters to `out`.
void soundex(const char* text, std::size_t length, char* out);

}  // namespace shelvix::storage::expr
