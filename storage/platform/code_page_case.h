// Upper and lower case of Windows-1252 (ANSI) bytes, one byte to one byte, the
// same on every system: a-z and the accented letters 0xE0-0xFE (without the
// division sign 0xF7) pair with 0xC0-0xDE; š, œ, ž and ÿ pair with Š, Œ, Ž and Ÿ.
// ß and µ have no single-byte capital and stay. Byte positions never move, so a
// position found in the upper-cased text is valid in the original.
//
// The one case table of the engine (UPPER, LOWER, text search), the catalog's
// edits and the installer; built at compile time. The string functions live in
// the shelvix_text library.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace shelvix::storage::platform {

struct AnsiCaseTables {
  std::array<unsigned char, 256> upper{};
  std::array<unsigned char, 256> lower{};
  constexpr AnsiCaseTables() {
    for (int c = 0; c < 256; ++c) upper[c] = lower[c] = static_cast<unsigned char>(c);
    auto pair = [this](int smallLetter, int capital) {
      upper[smallLetter] = static_cast<unsigned char>(capital);
      lower[capital] = static_cast<unsigned char>(smallLetter);
    };
    for (int c = 'a'; c <= 'z'; ++c) pair(c, c - 32);
    for (int c = 0xE0; c <= 0xFE; ++c) {
      if (c != 0xF7) pair(c, c - 32);
    }
    pair(0x9A, 0x8A);
    pair(0x9C, 0x8C);
    pair(0x9E, 0x8E);
    pair(0xFF, 0x9F);
  }
};

inline constexpr AnsiCaseTables kAnsiCase;

constexpr char ansiUpper(char c) {
  return static_cast<char>(kAnsiCase.upper[static_cast<unsigned char>(c)]);
}
constexpr char ansiLower(char c) {
  return static_cast<char>(kAnsiCase.lower[static_cast<unsigned char>(c)]);
}

// Whole strings (text.cpp, in the shelvix_text library).
std::string ansiUpper(std::string_view s);
bool equalsIgnoringAnsiCase(std::string_view a, std::string_view b);

}  // namespace shelvix::storage::platform
