// UTF-8 one character at a time: names are folded and table text is checked
// and shown on a UTF-8 console character by character in several places.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace shelvix::storage::platform {

// The length of the UTF-8 sequence that starts with `lead`; 0 when no sequence
// starts with that byte.
inline std::size_t utf8SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 0;
}

// The code point of one whole, well-formed sequence (as utf8SequenceLength
// measured it; its continuation bytes are not checked here).
inline char32_t codePointOf(std::string_view sequence) {
  auto b = [&](std::size_t i) { return static_cast<unsigned char>(sequence[i]) & 0x3Fu; };
  const auto lead = static_cast<unsigned char>(sequence[0]);
  switch (sequence.size()) {
    case 1: return lead;
    case 2: return ((lead & 0x1Fu) << 6) | b(1);
    case 3: return ((lead & 0x0Fu) << 12) | (b(1) << 6) | b(2);
    default: return ((lead & 0x07u) << 18) | (b(1) << 12) | (b(2) << 6) | b(3);
  }
}

// Appends the UTF-8 form of code point `c` (one to four bytes).
inline void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace shelvix::storage::platform
