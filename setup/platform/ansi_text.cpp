// Byte-for-byte upper-casing of Windows-1252 text: one byte in, one byte out.
#include "setup/platform/ansi_text.h"

namespace shelvix::setup {

namespace {

// Maps one byte to its upper case: ASCII a to z and the Windows-1252 range 0xE0 to 0xFE drop by 32
// (0xE9 gives 0xC9), except 0xF7, which stays as it is; four letters whose capitals lie elsewhere
// in the page are listed one by one.
constexpr unsigned char upperOf(unsigned char b) {
  if (b >= 'a' && b <= 'z') return static_cast<unsigned char>(b - 32);
  if (b >= 0xE0 && b <= 0xFE && b != 0xF7) return static_cast<unsigned char>(b - 32);
  switch (b) {
    case 0x9A: return 0x8A;  // s caron
    case 0x9C: return 0x8C;  // oe
    case 0x9E: return 0x8E;  // z caron
    case 0xFF: return 0x9F;  // y diaeresis
    default: return b;
  }
}

// Computed at compile time, so each later lookup is one indexed read covering all 256 byte values.
constexpr std::array<unsigned char, 256> makeTable() {
  std::array<unsigned char, 256> t{};
  for (int i = 0; i < 256; ++i) t[i] = upperOf(static_cast<unsigned char>(i));
  return t;
}

}  // namespace

namespace detail {
extern const std::array<unsigned char, 256> kUpperAnsi = makeTable();
}

std::string upperAnsi(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = upperAnsi(c);
  return out;
}

// Case mapping keeps one byte per byte, so unequal lengths can never match and bytes compare
// position by position.
bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upperAnsi(a[i]) != upperAnsi(b[i])) return false;
  return true;
}

}  // namespace shelvix::setup
