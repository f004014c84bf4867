// Table-driven OEM/ANSI conversion for systems without the Windows functions.
#include <cstdint>
#include <cstring>

#include "storage/platform/code_page.h"

#include "storage/platform/code_page_tables.h"

namespace shelvix::storage::platform {

CodePage::CodePage(OemCodePage oem)
    : toOem_(oem == OemCodePage::Cp437 ? tables::k1252To437.data() : tables::k1252To850.data()),
      toAnsi_(oem == OemCodePage::Cp437 ? tables::k437To1252.data() : tables::k850To1252.data()),
      characters_(oem == OemCodePage::Cp437 ? tables::k437ToUnicode.data() : tables::k850ToUnicode.data()) {}

namespace {
// Both code pages agree with ASCII below 0x80, so runs of eight ASCII bytes (the
// bulk of most records) are passed over without a table look-up.
void convert(char* bytes, std::size_t n, const unsigned char* table) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes + i, 8);
    if ((word & kHighBits) == 0) continue;
    for (std::size_t k = i; k < i + 8; ++k) bytes[k] = static_cast<char>(table[static_cast<unsigned char>(bytes[k])]);
  }
  for (; i < n; ++i) bytes[i] = static_cast<char>(table[static_cast<unsigned char>(bytes[i])]);
}
}  // namespace

void CodePage::ansiToOem(char* bytes, std::size_t n) const {
  convert(bytes, n, toOem_);
}

void CodePage::oemToAnsi(char* bytes, std::size_t n) const {
  convert(bytes, n, toAnsi_);
}

bool CodePage::keepsEveryByte() {
  return true;
}

char32_t CodePage::oemCharacter(unsigned char oem) const {
  return characters_[oem];
}

bool CodePage::oemByteOf(char32_t c, unsigned char& oem) const {
  if (c < 0x80) {
    oem = static_cast<unsigned char>(c);
    return true;
  }
  for (int b = 0x80; b < 256; ++b) {
    if (characters_[b] == c) {
      oem = static_cast<unsigned char>(b);
      return true;
    }
  }
  return false;
}

}  // namespace shelvix::storage::platform
