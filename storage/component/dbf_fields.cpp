/*
 * Turns the text form of field definitions into dBase field definitions and back.
 * parseDbfFieldLine splits a line at its commas and reads width and decimals through
 * parseDbfNumber. correctDbfField then fits a parsed line to what the table can hold and writes a
 * warning when anything changed. dbfFieldLineOf writes an open table's field back in the same line
 * shape.
 */
#include "storage/component/dbf_fields.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "storage/platform/text.h"

namespace shelvix::storage {

namespace {
std::string_view trim(std::string_view s) {
  return platform::trim(s, platform::kWhiteSpace);
}
}  // namespace

int parseDbfNumber(std::string_view item) {
  item = trim(item);
  // Only the text before the first blank counts, so "10 chars" reads as 10.
  item = item.substr(0, item.find(' '));
  std::string digits;
  for (std::size_t i = 0; i < item.size(); ++i) {
    char c = item[i];
    if (c == ',' || c == '$' || (c == '+' && digits.empty())) continue;
    if (c == '-' && digits.empty()) {
      digits += c;
      continue;
    }
    if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
    digits += c;
  }
  if (digits.empty() || digits == "-") return 0;
  // Clamp long digit strings before converting them.
  long long v = 0;
  bool negative = digits[0] == '-';
  // The loop stops once the value passes 100000, so no digit string can overflow before the clamp;
  // "-99999999" stops at 999999, turns into -999999 and clamps to -32768.
  for (char c : digits.substr(negative ? 1 : 0)) {
    v = v * 10 + (c - '0');
    if (v > 100000) break;
  }
  if (negative) v = -v;
  return static_cast<int>(std::clamp<long long>(v, -32768, 32767));
}

std::optional<DbfFieldLine> parseDbfFieldLine(std::string_view line) {
  // A name containing a comma gives four commas and is rejected rather than split wrongly.
  if (std::count(line.begin(), line.end(), ',') != 3) return std::nullopt;
  std::string_view items[4];
  for (int i = 0; i < 3; ++i) {
    auto comma = line.find(',');
    items[i] = line.substr(0, comma);
    line.remove_prefix(comma + 1);
  }
  items[3] = line;
  DbfFieldLine f;
  f.name = std::string(trim(items[0]).substr(0, 10));
  std::string_view type = trim(items[1]);
  f.type = type.empty() ? ' ' : type[0];
  f.width = parseDbfNumber(items[2]);
  f.decimals = parseDbfNumber(items[3]);
  return f;
}

DbfFieldLine correctDbfField(const DbfFieldLine& given, const std::string& component, std::string& warning) {
  DbfFieldLine f = given;
  // Lower-case letters name the same types: 'n' must not turn a number into text.
  f.type = static_cast<char>(std::toupper(static_cast<unsigned char>(f.type)));
  if (f.type == 'B' || f.type == 'G' || f.type == 'P') f.type = 'M';
  if (std::string_view("CDFLMN").find(f.type) == std::string_view::npos) f.type = 'C';
  if (f.type == 'N') {
    if (f.width > 20) f.width = 20;
    if (f.decimals > 18) f.decimals = 18;
    // Leaves at least two places before the point: "N,5,4" becomes decimals 3, and "N,1,1" becomes
    // decimals 0.
    if (f.decimals > 0 && f.width - f.decimals < 2) f.decimals = std::max(0, f.width - 2);
  }
  if (f.type == 'C' && f.width == 255) f.width = 254, f.decimals = 0;
  warning.clear();
  // The type is compared upper-cased, so "n" becoming "N" alone gives no warning.
  bool changed = f.type != std::toupper(static_cast<unsigned char>(given.type)) || f.width != given.width ||
                 f.decimals != given.decimals;
  if (changed) {
    char buf[512];
    std::snprintf(buf, sizeof buf,
                  "Invalid field definition for %s: %s,%c,%d,%d. Will use corrected definition: %s,%c,%d,%d",
                  component.c_str(), given.name.c_str(), given.type, given.width, given.decimals, f.name.c_str(),
                  f.type, f.width, f.decimals);
    warning = buf;
  }
  return f;
}

std::string dbfFieldLineOf(const FieldInfo& field) {
  std::string name = field.name;
  for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name + ", " + std::string(1, field.type) + ", " + std::to_string(field.length) + ", " +
         std::to_string(field.decimals);
}

}  // namespace shelvix::storage
