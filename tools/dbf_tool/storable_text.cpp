#include "tools/dbf_tool/storable_text.h"

#include <cstdio>

#include "tools/dbf_tool/halt.h"

namespace shelvix::tools {

using storage::platform::CodePage;

namespace {

// The length of the UTF-8 sequence that starts with `lead`; 0 when no sequence
// starts with that byte.
std::size_t sequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 0;
}

std::string codePointOf(std::string_view sequence) {
  auto b = [&](std::size_t i) { return static_cast<unsigned char>(sequence[i]) & 0x3Fu; };
  const auto lead = static_cast<unsigned char>(sequence[0]);
  unsigned long c = 0;
  switch (sequence.size()) {
    case 1: c = lead; break;
    case 2: c = ((lead & 0x1Fu) << 6) | b(1); break;
    case 3: c = ((lead & 0x0Fu) << 12) | (b(1) << 6) | b(2); break;
    default: c = ((lead & 0x07u) << 18) | (b(1) << 12) | (b(2) << 6) | b(3); break;
  }
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04lX", c);
  return buf;
}

// The ANSI byte when it comes back unchanged from the OEM page.
bool survivesOem(char ansi, const CodePage& oem) {
  char c = ansi;
  oem.ansiToOem(&c, 1);
  oem.oemToAnsi(&c, 1);
  return c == ansi;
}

[[noreturn]] void refuseCharacter(std::string_view utf8Character, const char* page) {
  throw Rejected("the character \"" + std::string(utf8Character) + "\" (" + codePointOf(utf8Character) +
                 ") cannot be stored: " + page + " has no such character");
}

}  // namespace

std::string storableFromUtf8(std::string_view utf8, const CodePage& oem) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t n = sequenceLength(static_cast<unsigned char>(utf8[i]));
    bool valid = n > 0 && i + n <= utf8.size();
    for (std::size_t k = 1; valid && k < n; ++k) valid = (static_cast<unsigned char>(utf8[i + k]) & 0xC0) == 0x80;
    if (!valid) {
      char buf[96];
      std::snprintf(buf, sizeof buf, "the text is not valid UTF-8 (byte 0x%02X at position %zu)",
                    static_cast<unsigned>(static_cast<unsigned char>(utf8[i])), i + 1);
      throw Rejected(buf);
    }
    const std::string_view sequence = utf8.substr(i, n);
    const std::string ansi = CodePage::utf8ToAnsi(sequence);
    // The converter writes '?' for what Windows-1252 lacks; a '?' typed as such
    // is a one-byte sequence and fine.
    if (ansi.size() != 1 || (ansi[0] == '?' && sequence != "?")) refuseCharacter(sequence, "Windows-1252");
    if (!survivesOem(ansi[0], oem)) refuseCharacter(sequence, "the table's OEM code page");
    out += ansi[0];
    i += n;
  }
  return out;
}

void checkStorableAnsi(std::string_view ansi, const CodePage& oem) {
  for (char c : ansi)
    if (!survivesOem(c, oem))
      refuseCharacter(CodePage::ansiToUtf8(std::string_view(&c, 1)), "the table's OEM code page");
}

}  // namespace shelvix::tools
