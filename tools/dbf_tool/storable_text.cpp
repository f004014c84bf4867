/*
 * Converts text between UTF-8 and the ANSI form in which the engine carries a table's OEM bytes.
 * storableFromUtf8 walks the input one UTF-8 sequence at a time. It checks each sequence, looks up
 * the OEM byte for its code point, turns that byte into ANSI and makes sure that converting back
 * gives the same byte. Any failure throws Rejected. storedToUtf8 goes the other way one byte at a
 * time.
 */
#include "tools/dbf_tool/storable_text.h"

#include <cstdio>

#include "storage/platform/utf8_text.h"
#include "tools/dbf_tool/halt.h"

namespace shelvix::tools {

using storage::platform::appendUtf8;
using storage::platform::CodePage;
using storage::platform::codePointOf;
using storage::platform::utf8SequenceLength;

namespace {

// The message shows the code point in hex, padded to at least four digits, so 0x41 reads "U+0041"
// and 0x1F600 reads "U+1F600".
[[noreturn]] void refuseCharacter(std::string_view utf8Character, const char* why) {
  char code[16];
  std::snprintf(code, sizeof code, "U+%04lX", static_cast<unsigned long>(codePointOf(utf8Character)));
  throw Rejected("the character \"" + std::string(utf8Character) + "\" (" + code + ") cannot be stored: " + why);
}

}  // namespace

std::string storableFromUtf8(std::string_view utf8, const CodePage& oem) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t n = utf8SequenceLength(static_cast<unsigned char>(utf8[i]));
    // A length of zero, or a sequence that would run past the end of the input, counts as invalid.
    bool valid = n > 0 && i + n <= utf8.size();
    // Every byte after the lead byte must have the form 10xxxxxx.
    for (std::size_t k = 1; valid && k < n; ++k) valid = (static_cast<unsigned char>(utf8[i + k]) & 0xC0) == 0x80;
    if (!valid) {
      char buf[96];
      // The position counts from 1, so a bad first byte is reported at position 1.
      std::snprintf(buf, sizeof buf, "the text is not valid UTF-8 (byte 0x%02X at position %zu)",
                    static_cast<unsigned>(static_cast<unsigned char>(utf8[i])), i + 1);
      throw Rejected(buf);
    }
    const std::string_view sequence = utf8.substr(i, n);
    unsigned char stored = 0;
    if (!oem.oemByteOf(codePointOf(sequence), stored))
      refuseCharacter(sequence, "the table's code page has no such character");
    char ansi = static_cast<char>(stored);
    // The byte is turned into ANSI in place; the untouched `stored` is kept for the round-trip
    // comparison below.
    oem.oemToAnsi(&ansi, 1);
    // Only where the system converts (Windows) can a byte fail to come back.
    char back = ansi;
    oem.ansiToOem(&back, 1);
    if (static_cast<unsigned char>(back) != stored)
      refuseCharacter(sequence, "this system's conversion of the table's code page does not keep it");
    out += ansi;
    i += n;
  }
  return out;
}

std::string storedToUtf8(std::string_view ansi, const CodePage& oem) {
  std::string out;
  out.reserve(ansi.size());
  for (char c : ansi) {
    // Bytes below 0x80 are copied as they are, with no code-page conversion.
    if (static_cast<unsigned char>(c) < 0x80) {
      out += c;
      continue;
    }
    // `c` is a loop copy, so converting it in place leaves `ansi` unchanged.
    oem.ansiToOem(&c, 1);
    appendUtf8(out, oem.oemCharacter(static_cast<unsigned char>(c)));
  }
  return out;
}

}  // namespace shelvix::tools
