// VAL, STR and the numbers of N and F fields. The common case (at most 15
// significant digits, no exponent) is read without any library call: the digits
// form an exact integer and one division by an exact power of ten rounds correctly.
#include "storage/expr/number_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace shelvix::storage::expr {
namespace {

constexpr std::array<double, 23> kPow10 = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                           1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

double readNumber(const char* p, std::size_t n) {
  std::size_t i = 0;
  while (i < n && p[i] == ' ') ++i;
  bool negative = false;
  if (i < n && (p[i] == '-' || p[i] == '+')) negative = p[i++] == '-';
  const std::size_t start = i;
  std::uint64_t mantissa = 0;
  int significant = 0;
  int fraction = 0;
  bool point = false;
  bool anyDigit = false;
  for (; i < n; ++i) {
    char c = p[i];
    if (isDigit(c)) {
      anyDigit = true;
      if (significant > 0 || c != '0') ++significant;
      if (significant <= 18) {
        mantissa = mantissa * 10 + static_cast<unsigned>(c - '0');
        if (point) ++fraction;
      } else if (!point) {
        // Beyond 18 digits only the slow path below is exact enough.
      }
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!anyDigit) return 0;
  std::size_t end = i;
  bool exponent = false;
  if (i < n && (p[i] == 'E' || p[i] == 'e')) {
    std::size_t j = i + 1;
    if (j < n && (p[j] == '-' || p[j] == '+')) ++j;
    if (j < n && isDigit(p[j])) {
      while (j < n && isDigit(p[j])) ++j;
      end = j;
      exponent = true;
    }
  }
  double value;
  if (!exponent && significant <= 15 && fraction < static_cast<int>(kPow10.size())) {
    value = static_cast<double>(mantissa) / kPow10[static_cast<std::size_t>(fraction)];
  } else {
    // from_chars takes no "+" in the exponent.
    char buf[300] = {};
    std::size_t len = 0;
    for (std::size_t k = start; k < end && len < sizeof buf; ++k) {
      if (p[k] == '+') continue;
      buf[len++] = p[k];
    }
    auto r = std::from_chars(buf, buf + len, value);
    if (r.ec == std::errc::result_out_of_range) {
      const char* e = std::find(buf, buf + len, 'E');
      if (e == buf + len) e = std::find(buf, buf + len, 'e');
      value = (e + 1 < buf + len && e[1] == '-') ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (r.ec != std::errc()) {
      value = 0;
    }
  }
  return negative ? -value : value;
}

std::size_t writeNumber(double value, int width, int decimals, char* out) {
  if (width <= 0) return 0;
  const auto w = static_cast<std::size_t>(width);
  if (decimals < 0) decimals = 0;
  // Nothing of 1e256 or more fits in 255 characters.
  if (!std::isfinite(value) || std::fabs(value) >= 1e256 || decimals >= width) {
    std::memset(out, '*', w);
    return w;
  }
  char buf[600];
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  if (r.ec != std::errc()) {
    std::memset(out, '*', w);
    return w;
  }
  char* begin = buf;
  if (*begin == '-') {
    // "-0.00" is written without its sign.
    bool zero = true;
    for (char* q = begin + 1; q < r.ptr; ++q) zero = zero && (*q == '0' || *q == '.');
    if (zero) ++begin;
  }
  auto len = static_cast<std::size_t>(r.ptr - begin);
  if (len > w) {
    std::memset(out, '*', w);
    return w;
  }
  std::memset(out, ' ', w - len);
  std::memcpy(out + (w - len), begin, len);
  return w;
}

int wholeCount(double value) {
  if (!(value == value)) return 0;
  if (value > 1e6) return 1000000;
  if (value < -1e6) return -1000000;
  return static_cast<int>(value);
}

}  // namespace shelvix::storage::expr
