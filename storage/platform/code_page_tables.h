// Byte translation tables between the Windows ANSI code page 1252 and the DOS
// code pages 850 and 437 (one-to-one: every byte comes back), and the Unicode
// character of every byte of each page. Used where the operating system has no
// conversion of its own (everywhere but Windows); the Windows-1252 characters
// also where the tools print ANSI text.
#pragma once

#include <array>
#include <cstdint>

namespace shelvix::storage::platform::tables {
extern const std::array<std::uint8_t, 256> k1252To850;
extern const std::array<std::uint8_t, 256> k850To1252;
extern const std::array<std::uint8_t, 256> k1252To437;
extern const std::array<std::uint8_t, 256> k437To1252;
extern const std::array<char16_t, 256> k850ToUnicode;
extern const std::array<char16_t, 256> k437ToUnicode;
extern const std::array<char16_t, 256> k1252ToUnicode;
}  // namespace shelvix::storage::platform::tables
