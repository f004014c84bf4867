// Keys as the index file stores them, and their order. Character keys are the
// key text in the table's code page, compared byte by byte; date keys are the
// Julian day number as a little-endian IEEE double; numeric keys are a 12-byte
// decimal form (exponent byte, sign/digit-count byte, ten bytes of packed
// digits) compared by sign, exponent and digits. A descending tag keeps every
// comparison reversed.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace shelvix::storage {

enum class KeyType : char { Character = 'C', Date = 'D', Numeric = 'N' };

constexpr int kNumericKeyLength = 12;
constexpr int kDateKeyLength = 8;

// The 12-byte numeric key of `value` written with `decimals` decimals.
std::string encodeNumericKey(double value, int decimals);
// The 8-byte date key of a Julian day number (1e100 for an empty date).
std::string encodeDateKey(double julianDay);
double decodeDateKey(std::string_view key);

// Negative, zero or positive as `a` sorts before, with or after `b` in an
// ascending tag of that key type. Both keys have the tag's key length.
int compareKeys(KeyType type, std::string_view a, std::string_view b);

// compareKeys for character keys, inline: the search within a node of a
// character tag compares a few keys per level on every insert and seek.
inline int compareCharacterKeys(std::string_view a, std::string_view b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  const int c = std::memcmp(a.data(), b.data(), n);
  if (c != 0) return c < 0 ? -1 : 1;
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

}  // namespace shelvix::storage
