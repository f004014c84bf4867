// File names compared as a case-insensitive file system compares them: every
// letter folded to lower case, in the scripts people name their files in here.
// Used to find a table's companion files on case-sensitive systems and to tell
// whether two spellings of a name lead to one file.
#include <string>
#include <string_view>

#include "storage/platform/file.h"
#include "storage/platform/utf8_text.h"

namespace shelvix::storage::platform {

namespace {

// The lower-case form of a letter: ASCII, Latin-1, Latin Extended-A, Greek and
// Cyrillic. Other characters (and the few without a simple pair) stay as they are.
char32_t foldCase(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 0x20;
  if (c < 0xC0) return c;
  if (c <= 0xDE) return c == 0xD7 ? c : c + 0x20;  // not the multiplication sign
  if (c >= 0x100 && c <= 0x17F) {
    if (c == 0x130) return 'i';                                          // capital I with dot
    if (c == 0x178) return 0xFF;                                         // capital Y with diaeresis
    if (c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;  // no capital of their own
    // Pairs start on even code points, except in two runs that start on odd ones.
    const bool oddCapitals = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    return (c % 2 == 1) == oddCapitals ? c + 1 : c;
  }
  if (c == 0x386) return 0x3AC;
  if (c >= 0x388 && c <= 0x38A) return c + 0x25;
  if (c == 0x38C) return 0x3CC;
  if (c == 0x38E || c == 0x38F) return c + 0x3F;
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 0x20;
  if (c == 0x3C2) return 0x3C3;  // final sigma matches sigma
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;
  return c;
}

}  // namespace

std::string foldedName(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const std::size_t n = utf8SequenceLength(lead);
    bool valid = n > 0 && i + n <= utf8.size();
    char32_t c = n == 1 ? lead : n == 2 ? lead & 0x1Fu : n == 3 ? lead & 0x0Fu : lead & 0x07u;
    for (std::size_t k = 1; valid && k < n; ++k) {
      const auto b = static_cast<unsigned char>(utf8[i + k]);
      valid = (b & 0xC0) == 0x80;
      c = (c << 6) | (b & 0x3Fu);
    }
    // A byte that is no UTF-8 (a name written in another encoding) stays as it is.
    if (!valid || n == 4) {
      const std::size_t keep = valid ? n : 1;
      out.append(utf8.substr(i, keep));
      i += keep;
      continue;
    }
    const char32_t folded = foldCase(c);
    if (folded == c)
      out.append(utf8.substr(i, n));  // as written, even an overlong form
    else
      appendUtf8(out, folded);
    i += n;
  }
  return out;
}

}  // namespace shelvix::storage::platform
