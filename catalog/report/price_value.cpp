#include "catalog/report/price_value.h"

#include <cctype>
#include <charconv>
#include <cstdio>

namespace shelvix::catalog::report {
namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Leading blanks, [sign] digits [. digits] [e [sign] digits], at least one
// mantissa digit, and nothing after.
bool isDecimal(std::string_view t, std::size_t& numberStart) {
  std::size_t i = 0;
  while (i < t.size() && t[i] == ' ') ++i;
  numberStart = i;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  int digits = 0;
  while (i < t.size() && isDigit(t[i])) ++i, ++digits;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && isDigit(t[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    int exp = 0;
    while (i < t.size() && isDigit(t[i])) ++i, ++exp;
    if (exp == 0) return false;
  }
  return i == t.size();
}

}  // namespace

double priceValue(std::string_view text) {
  if (text.empty()) return 0;
  std::string t(text);
  if (t[0] == '.') t.insert(0, "0");
  if (t.size() >= 2 && t[0] == '-' && t[1] == '.') t.insert(1, "0");
  if (t.back() == '.') t.pop_back();
  std::size_t start = 0;
  if (!isDecimal(t, start)) return 0;
  // from_chars takes no "+"; it is the only thing it would refuse here.
  bool negative = false;
  if (t[start] == '+' || t[start] == '-') negative = t[start++] == '-';
  double v = 0;
  auto [end, ec] = std::from_chars(t.data() + start, t.data() + t.size(), v);
  if (ec != std::errc() || end != t.data() + t.size()) return 0;
  // Minus zero would be written "-0.00".
  return negative && v != 0 ? -v : v;
}

std::string moneyText(double value) {
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.2f", value == 0 ? 0.0 : value);
  std::string s = buf;
  if (s == "-0.00") s = "0.00";
  return s;
}

}  // namespace shelvix::catalog::report
