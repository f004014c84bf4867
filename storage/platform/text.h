// Small helpers for byte text that every layer needs: trimming, ASCII upper
// case and the base name of a path. They treat text as bytes and never look at
// the locale, so they give the same answer on every system (for the case of
// accented letters see code_page_case.h).
#pragma once

#include <string>
#include <string_view>

namespace shelvix::storage::platform {

// What trim takes off: blanks only (how dBase pads text), blanks and tabs, or
// all white space of the C locale.
inline constexpr std::string_view kBlanks = " ";
inline constexpr std::string_view kBlanksAndTabs = " \t";
inline constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

// `s` without the leading and trailing characters found in `chars`; a view
// into `s`.
std::string_view trim(std::string_view s, std::string_view chars = kBlanks);
// `s` without the trailing characters found in `chars`; a view into `s`.
std::string_view trimRight(std::string_view s, std::string_view chars = kBlanks);

// ASCII upper case: a-z become A-Z, every other byte stays.
constexpr char upperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
std::string upperAscii(std::string_view s);
// ASCII lower case: A-Z become a-z, every other byte stays.
constexpr char lowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
std::string lowerAscii(std::string_view s);
// Whether a and b are the same text but for the case of ASCII letters.
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b);

// The name of a path's last part without its extension: "C:\\DATA\\BOOKS.DBF"
// gives "BOOKS". Folders end at '/', '\\' or a drive's ':'; the extension starts
// at the last '.'.
std::string baseName(std::string_view path);

}  // namespace shelvix::storage::platform
