// Conversion between the ANSI code page, in which the engine hands text to its
// callers, and the OEM code page, in which tables store it. On Windows both are
// the system's own code pages; elsewhere ANSI is Windows-1252 and OEM is 850 by
// default (437 on request), and the two are paired one to one, so that every
// byte a table holds comes back from a read and a rewrite unchanged (see
// code_page_tables.cpp). Bytes below 0x80 are never changed, so numbers, dates
// and logical values pass through untouched.
//
// Programs that show table text as Unicode (the command-line tools) go from the
// stored OEM byte to its character directly (oemCharacter, oemByteOf): that is
// what the table holds, whatever ANSI would make of it.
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

  // The character that an OEM byte stands for. Every byte has one; bytes below
  // 0x80 are the ASCII (and control) characters of the same number.
  char32_t oemCharacter(unsigned char oem) const;
  // The OEM byte of a character; false when the OEM page has no such character.
  bool oemByteOf(char32_t c, unsigned char& oem) const;

  // Whether ansiToOem and oemToAnsi undo each other for all 256 bytes: true for
  // our own tables, false where the system converts (Windows), which gives
  // characters that one page lacks a look-alike or '?' instead.
  static bool keepsEveryByte();

  // Windows-1252 text to and from UTF-8 (the installer's texts, its simulated
  // machine's names). Characters outside Windows-1252 become '?'. Not for file
  // names, which are UTF-8 throughout (file.h).
  static std::string ansiToUtf8(std::string_view ansi);
  static std::string utf8ToAnsi(std::string_view utf8);

 private:
  const unsigned char* toOem_;
  const unsigned char* toAnsi_;
  const char16_t* characters_;  // of each OEM byte (null on Windows: the system knows)
};

}  // namespace shelvix::storage::platform
