#include "storage/platform/text.h"

#include <algorithm>

#include "storage/platform/code_page_case.h"

namespace shelvix::storage::platform {

namespace {

// Field values are trimmed on every read: blanks alone (the common case) are
// looked for as one character, not as a set.
std::size_t lastKept(std::string_view s, std::string_view chars) {
  return chars.size() == 1 ? s.find_last_not_of(chars[0]) : s.find_last_not_of(chars);
}

// Changing case and comparing without case, byte for byte, through one of the
// case mappings (ASCII or Windows-1252).
template <char (*mapped)(char)>
std::string caseMapped(std::string_view s) {
  std::string out(s.size(), '\0');
  std::transform(s.begin(), s.end(), out.begin(), mapped);
  return out;
}

template <char (*upper)(char)>
bool sameButCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) { return upper(x) == upper(y); });
}

}  // namespace

std::string_view trim(std::string_view s, std::string_view chars) {
  const auto b = chars.size() == 1 ? s.find_first_not_of(chars[0]) : s.find_first_not_of(chars);
  if (b == std::string_view::npos) return s.substr(s.size());
  return s.substr(b, lastKept(s, chars) - b + 1);
}

std::string_view trimRight(std::string_view s, std::string_view chars) {
  const auto e = lastKept(s, chars);
  return s.substr(0, e == std::string_view::npos ? 0 : e + 1);
}

std::string upperAscii(std::string_view s) {
  return caseMapped<upperAscii>(s);
}

std::string lowerAscii(std::string_view s) {
  return caseMapped<lowerAscii>(s);
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return sameButCase<upperAscii>(a, b);
}

std::string ansiUpper(std::string_view s) {
  return caseMapped<ansiUpper>(s);
}

bool equalsIgnoringAnsiCase(std::string_view a, std::string_view b) {
  return sameButCase<ansiUpper>(a, b);
}

std::string baseName(std::string_view path) {
  const auto slash = path.find_last_of("/\\:");
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  return std::string(name.substr(0, name.find_last_of('.')));
}

}  // namespace shelvix::storage::platform
