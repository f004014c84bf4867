// Size texts. The value is held with four decimals (rounded half to even, as a
// currency number is) and then cut after the second, so 1.999 G reads 1.99G.
#include "setup/core/size_text.h"

#include <cstdlib>

namespace shelvix::setup {

namespace {

// Hundredths of `bytes / divisor`, through four decimals as described above.
std::uint64_t hundredths(std::uint64_t bytes, std::uint64_t divisor) {
  // Whole and remainder apart, so nothing overflows (divisor is at most 1024^3).
  const std::uint64_t partial = bytes % divisor * 10000;
  std::uint64_t tenThousandths = bytes / divisor * 10000 + partial / divisor;
  const std::uint64_t rest = partial % divisor;
  if (rest * 2 > divisor || (rest * 2 == divisor && tenThousandths % 2 == 1)) ++tenThousandths;
  return tenThousandths / 100;
}

// Total memory rounded to module sizes; bounds inclusive, in hundredths.
void roundToModule(std::uint64_t& value, char& unit) {
  struct Band {
    std::uint64_t low, high, to;
  };
  if (unit == 'M') {
    static constexpr Band bands[] = {{30, 34, 32},    {62, 66, 64},    {94, 98, 96},   {126, 130, 128},
                                     {254, 258, 256}, {510, 514, 512}, {766, 770, 768}};
    const std::uint64_t whole = value / 100;
    for (const auto& b : bands)
      if (whole >= b.low && whole <= b.high) value = b.to * 100;
    if (whole >= 1022 && whole <= 1023) {
      value = 100;
      unit = 'G';
    }
  } else if (unit == 'G') {
    static constexpr Band bands[] = {{149, 151, 150}, {199, 201, 200}, {249, 251, 250},
                                     {299, 301, 300}, {349, 351, 350}, {399, 400, 400}};
    for (const auto& b : bands)
      if (value >= b.low && value <= b.high) value = b.to;
  }
}

}  // namespace

std::string sizeText(std::uint64_t bytes, SizeKind kind, char decimalSeparator) {
  constexpr std::uint64_t k = 1024;
  char unit = 'B';
  std::uint64_t divisor = 1;
  if (bytes >= k * k * k) {
    unit = 'G';
    divisor = k * k * k;
  } else if (bytes >= k * k) {
    unit = 'M';
    divisor = k * k;
  } else if (bytes >= k) {
    unit = 'K';
    divisor = k;
  }
  std::uint64_t value = hundredths(bytes, divisor);
  if (kind != SizeKind::Disk && unit != 'G') value = value / 100 * 100;
  if (kind == SizeKind::MemoryTotal) roundToModule(value, unit);
  std::string text = std::to_string(value / 100);
  const std::uint64_t fraction = value % 100;
  if (fraction) {
    text += decimalSeparator;
    text += static_cast<char>('0' + fraction / 10);
    if (fraction % 10) text += static_cast<char>('0' + fraction % 10);
  }
  return text + unit;
}

double numberBefore(const std::string& text, char unit) {
  std::string part = text.substr(0, text.find(unit));
  const auto first = part.find_first_not_of(' ');
  if (first == std::string::npos) return 0;
  part = part.substr(first);
  std::size_t end = 0;
  if (end < part.size() && (part[end] == '-' || part[end] == '+')) ++end;
  bool point = false;
  while (end < part.size() && ((part[end] >= '0' && part[end] <= '9') || (part[end] == '.' && !point))) {
    point = point || part[end] == '.';
    ++end;
  }
  return std::strtod(part.substr(0, end).c_str(), nullptr);
}

}  // namespace shelvix::setup
