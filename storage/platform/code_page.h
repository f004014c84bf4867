// Conversion between the ANSI code page, in which the engine hands text to its
// callers, and the OEM code page, in which tables store it. On Windows both are
// the system's own code pages; elsewhere ANSI is Windows-1252 and OEM is 850 by
// default (437 on request). Bytes below 0x80 are never changed, so numbers,
// dates and logical values pass through untouched.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace shelvix::storage::platform {

enum class OemCodePage { Cp850, Cp437 };

class CodePage {
 public:
  // The OEM page is ignored on Windows, where the system decides.
  explicit CodePage(OemCodePage oem = OemCodePage::Cp850);

  void ansiToOem(char* bytes, std::size_t n) const;
  void oemToAnsi(char* bytes, std::size_t n) const;

  // ANSI text to and from UTF-8, for command-line tools and file names on
  // systems whose file names are UTF-8. Characters outside the ANSI page become '?'.
  static std::string ansiToUtf8(std::string_view ansi);
  static std::string utf8ToAnsi(std::string_view utf8);

 private:
  const unsigned char* toOem_;
  const unsigned char* toAnsi_;
};

}  // namespace shelvix::storage::platform
