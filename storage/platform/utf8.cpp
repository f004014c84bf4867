// Windows-1252 <-> UTF-8, for the installer's texts, which are ANSI by
// definition. Table text goes to the console through the OEM page's own
// characters instead (CodePage::oemCharacter), and file names are UTF-8 already.
#include <cstdint>

#include "storage/platform/code_page.h"
#include "storage/platform/code_page_tables.h"
#include "storage/platform/utf8_text.h"

namespace shelvix::storage::platform {

std::string CodePage::ansiToUtf8(std::string_view ansi) {
  std::string out;
  out.reserve(ansi.size());
  for (unsigned char b : ansi) appendUtf8(out, tables::k1252ToUnicode[b]);
  return out;
}

std::string CodePage::utf8ToAnsi(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    auto b = static_cast<unsigned char>(utf8[i]);
    char32_t c = 0;
    std::size_t extra = 0;
    if (b < 0x80) {
      c = b;
    } else if ((b & 0xE0) == 0xC0) {
      c = b & 0x1F, extra = 1;
    } else if ((b & 0xF0) == 0xE0) {
      c = b & 0x0F, extra = 2;
    } else if ((b & 0xF8) == 0xF0) {
      c = b & 0x07, extra = 3;
    } else {
      out += '?';
      ++i;
      continue;
    }
    bool ok = true;
    for (std::size_t k = 1; k <= extra; ++k) {
      if (i + k >= utf8.size() || (static_cast<unsigned char>(utf8[i + k]) & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    if (!ok) {
      out += '?';
      ++i;
      continue;
    }
    i += extra + 1;
    char mapped = '?';
    if (c < 0x80) {
      mapped = static_cast<char>(c);
    } else {
      for (int k = 0x80; k < 256; ++k) {
        if (tables::k1252ToUnicode[k] == c) {
          mapped = static_cast<char>(k);
          break;
        }
      }
    }
    out += mapped;
  }
  return out;
}

}  // namespace shelvix::storage::platform
