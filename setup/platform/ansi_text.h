// Text helpers for the ANSI (Windows-1252 style) byte strings that the installer
// handles: upper-casing that keeps byte positions (so a position found in the
// upper-cased text is valid in the original) and case-insensitive comparison.
#pragma once

#include <string>
#include <string_view>

#include "storage/platform/code_page_case.h"

namespace shelvix::setup {

// Upper case of one ANSI byte: ASCII letters and the Latin-1 letters of Windows-1252.
constexpr char upperAnsi(char c) {
  return storage::platform::ansiUpper(c);
}
inline std::string upperAnsi(std::string_view s) {
  return storage::platform::ansiUpper(s);
}
inline bool equalsNoCase(std::string_view a, std::string_view b) {
  return storage::platform::equalsIgnoringAnsiCase(a, b);
}

}  // namespace shelvix::setup
