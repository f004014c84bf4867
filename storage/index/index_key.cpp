/*
 * Encodes numeric and date values into the fixed-length bytes the index stores, and orders keys of
 * each type. Numeric keys come from the value's decimal text and are compared through their two
 * header bytes and packed digits. Date keys are the double's bits written little-endian, compared
 * after decoding back to doubles. Character keys go to the inline byte comparison.
 */
#include "storage/index/index_key.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace shelvix::storage {

std::string encodeNumericKey(double value, int decimals) {
  std::string key(kNumericKeyLength, '\0');
  // 0x34 with a digit count of 0 is the zero key, also returned for NaN and infinity.
  key[0] = 0x34;
  key[1] = 0x01;
  if (!std::isfinite(value)) return key;
  decimals = std::clamp(decimals, 0, 18);
  std::vector<char> buf(400);
  std::snprintf(buf.data(), buf.size(), "%.*f", decimals, std::fabs(value));
  std::string text(buf.data());
  const auto point = text.find('.');
  const std::string whole = text.substr(0, point);
  const std::string frac = point == std::string::npos ? std::string() : text.substr(point + 1);
  const std::string all = whole + frac;
  const auto firstNonZero = all.find_first_not_of('0');
  if (firstNonZero == std::string::npos) return key;  // zero, whatever its sign

  int exponent;
  const auto wholeStart = whole.find_first_not_of('0');
  if (wholeStart != std::string::npos) {
    exponent = static_cast<int>(whole.size() - wholeStart);
  } else {
    // Below 1 the exponent is minus the leading zero decimals: 0.05 with 2 decimals gives -1,
    // exponent byte 0x33.
    exponent = -static_cast<int>(frac.find_first_not_of('0'));
  }
  std::string digits = all.substr(firstNonZero, 20);
  int count;
  const bool nonZeroDecimal = frac.find_first_not_of('0') != std::string::npos;
  if (nonZeroDecimal) {
    count = static_cast<int>(digits.size());
  } else {
    std::string trimmed = digits;
    while (!trimmed.empty() && trimmed.back() == '0') trimmed.pop_back();
    // Without nonzero decimals, trailing zeros are left out of the count but it is at least 10:
    // 1200 gives 10. 123.45 with 2 decimals gives bytes 0x37, 0x15, then 0x12 0x34 0x50.
    count = std::max<int>(static_cast<int>(trimmed.size()), 10);
  }
  count = std::min(count, 20);
  key[0] = static_cast<char>(0x34 + exponent);
  key[1] = static_cast<char>((value < 0 ? 0x80 : 0) | (count << 2) | 0x01);
  // Two digits per byte, high nibble first; 20 digits fill bytes 2 to 11.
  for (std::size_t i = 0; i < digits.size(); ++i) {
    const int d = digits[i] - '0';
    key[2 + i / 2] = static_cast<char>(static_cast<unsigned char>(key[2 + i / 2]) | (i % 2 == 0 ? d << 4 : d));
  }
  return key;
}

std::string encodeDateKey(double julianDay) {
  std::string key(kDateKeyLength, '\0');
  std::uint64_t bits;
  std::memcpy(&bits, &julianDay, sizeof bits);
  for (int i = 0; i < 8; ++i) key[static_cast<std::size_t>(i)] = static_cast<char>((bits >> (8 * i)) & 0xFF);
  return key;
}

double decodeDateKey(std::string_view key) {
  std::uint64_t bits = 0;
  for (int i = 0; i < 8 && i < static_cast<int>(key.size()); ++i)
    bits |= static_cast<std::uint64_t>(static_cast<unsigned char>(key[static_cast<std::size_t>(i)])) << (8 * i);
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

namespace {
int compareNumeric(std::string_view a, std::string_view b) {
  auto byte = [](std::string_view k, std::size_t i) { return static_cast<unsigned char>(k[i]); };
  const bool negA = byte(a, 1) & 0x80, negB = byte(b, 1) & 0x80;
  if (negA != negB) return negA ? -1 : 1;
  const int countA = (byte(a, 1) >> 2) & 0x1F, countB = (byte(b, 1) >> 2) & 0x1F;
  // A count of 0 marks the zero key, whose exponent compares as 0.
  const int expA = countA == 0 ? 0 : byte(a, 0), expB = countB == 0 ? 0 : byte(b, 0);
  const int sign = negA ? -1 : 1;
  // For negative keys the sign reverses exponent and digit order, since a larger magnitude is the
  // smaller number.
  if (expA != expB) return (expA < expB ? -1 : 1) * sign;
  // Unused nibbles are zero, so a shorter digit string compares as if padded with zeros.
  const std::size_t bytes = static_cast<std::size_t>((std::max(countA, countB) + 1) / 2);
  for (std::size_t i = 0; i < bytes && 2 + i < a.size() && 2 + i < b.size(); ++i) {
    if (byte(a, 2 + i) != byte(b, 2 + i)) return (byte(a, 2 + i) < byte(b, 2 + i) ? -1 : 1) * sign;
  }
  return 0;
}
}  // namespace

int compareKeys(KeyType type, std::string_view a, std::string_view b) {
  switch (type) {
    case KeyType::Numeric: return compareNumeric(a, b);
    case KeyType::Date: {
      const double x = decodeDateKey(a), y = decodeDateKey(b);
      return x < y ? -1 : (x > y ? 1 : 0);
    }
    case KeyType::Character: break;
  }
  return compareCharacterKeys(a, b);
}

}  // namespace shelvix::storage
