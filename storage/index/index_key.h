// Keys as the index file stores them, and their order. Character keys are the
// key text in the table's code page, compared byte by byte; date keys are the
// Julian day number as a little-endian IEEE double; numeric keys are a 12-byte
// decimal form (exponent byte, sign/digit-count byte, ten bytes of packed
// digits) compared by sign, exponent and digits. A descending tag keeps every
// comparison reversed.
#pragma once

#include <cstdint>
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

}  // namespace shelvix::storage
