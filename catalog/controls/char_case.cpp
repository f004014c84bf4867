#include "catalog/controls/char_case.h"

namespace shelvix::catalog::controls {
namespace {

unsigned char upper1252(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 0x20);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 0x20);
  switch (c) {
    case 0x9A: return 0x8A;  // s caron
    case 0x9C: return 0x8C;  // oe
    case 0x9E: return 0x8E;  // z caron
    case 0xFF: return 0x9F;  // y diaeresis
    default: return c;
  }
}

unsigned char lower1252(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 0x20);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 0x20);
  switch (c) {
    case 0x8A: return 0x9A;
    case 0x8C: return 0x9C;
    case 0x8E: return 0x9E;
    case 0x9F: return 0xFF;
    default: return c;
  }
}

}  // namespace

std::string applyCase(std::string_view ansiText, CharCase charCase) {
  std::string out(ansiText);
  if (charCase == CharCase::AsTyped) return out;
  for (auto& ch : out) {
    auto c = static_cast<unsigned char>(ch);
    ch = static_cast<char>(charCase == CharCase::Upper ? upper1252(c) : lower1252(c));
  }
  return out;
}

}  // namespace shelvix::catalog::controls
