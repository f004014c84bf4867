// Byte translation tables between the Windows ANSI code page 1252 and the DOS
// code pages 850 and 437. Used where the operating system has no conversion of
// its own (everywhere but Windows).
#pragma once

#include <array>
#include <cstdint>

namespace shelvix::storage::platform::tables {
extern const std::array<std::uint8_t, 256> k1252To850;
extern const std::array<std::uint8_t, 256> k850To1252;
extern const std::array<std::uint8_t, 256> k1252To437;
extern const std::array<std::uint8_t, 256> k437To1252;
extern const std::array<char16_t, 256> k1252ToUnicode;
}  // namespace shelvix::storage::platform::tables
