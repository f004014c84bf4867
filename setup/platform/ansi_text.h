// Text helpers for the ANSI (Windows-1252 style) byte strings that the installer
// handles: upper-casing that keeps byte positions (so a position found in the
// upper-cased text is valid in the original) and case-insensitive comparison.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace shelvix::setup {

namespace detail {
extern const std::array<unsigned char, 256> kUpperAnsi;
}

// Upper case of one ANSI byte: ASCII letters and the Latin-1 letters of Windows-1252.
inline char upperAnsi(char c) {
  return static_cast<char>(detail::kUpperAnsi[static_cast<unsigned char>(c)]);
}
std::string upperAnsi(std::string_view s);
bool equalsNoCase(std::string_view a, std::string_view b);

}  // namespace shelvix::setup
