/*
 * Turns command-line text into field definitions, NAME=VALUE pairs, numbers, logical values, dates
 * and record numbers. Each parser throws UsageError on text it cannot use. Most parsers first trim
 * surrounding spaces with the shared helpers. parseRecordNumber and the value part of an
 * assignment are taken as given.
 */
#include "tools/dbf_tool/values.h"

#include <cctype>
#include <charconv>
#include <cstdlib>

#include "tools/dbf_tool/halt.h"

namespace shelvix::tools {

namespace {

std::string upper(std::string_view s) {
  std::string u(s);
  for (auto& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

// Only spaces are trimmed, not tabs. Text made only of spaces gives an empty view.
std::string_view trim(std::string_view s) {
  auto b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// An empty string passes this check, so callers must check the length themselves.
bool allDigits(std::string_view s) {
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// The whole text must be a non-negative decimal. from_chars rejects a leading '+' or blank, "8x"
// fails the end check, and a value too large for int fails through ec.
int parseSmallInt(std::string_view text, const char* what, std::string_view spec) {
  int value = -1;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < 0)
    throw UsageError("bad " + std::string(what) + " in field \"" + std::string(spec) + "\"");
  return value;
}

}  // namespace

storage::FieldDef parseFieldSpec(std::string_view spec) {
  std::string parts[4];
  int count = 0;
  std::string_view rest = spec;
  // Splits on commas into at most four trimmed parts. "PRICE,N,8,2" gives four parts; "A,C,1,2,3"
  // throws once a fifth part would start.
  while (true) {
    if (count == 4) throw UsageError("too many parts in field \"" + std::string(spec) + "\"");
    auto comma = rest.find(',');
    parts[count++] = std::string(trim(rest.substr(0, comma)));
    if (comma == std::string_view::npos) break;
    rest = rest.substr(comma + 1);
  }
  // After trimming, the type must be exactly one character; it is upper-cased below, so "c"
  // becomes 'C'.
  if (count < 2 || parts[0].empty() || parts[1].size() != 1)
    throw UsageError("a field is NAME,TYPE[,LEN[,DEC]], not \"" + std::string(spec) + "\"");
  storage::FieldDef def;
  def.name = parts[0];
  def.type = static_cast<char>(std::toupper(static_cast<unsigned char>(parts[1][0])));
  if (count > 2) def.length = parseSmallInt(parts[2], "length", spec);
  if (count > 3) def.decimals = parseSmallInt(parts[3], "decimals", spec);
  // Only C, N and F fields demand a length. Other types, such as D, keep FieldDef's default length
  // when none is given.
  if ((def.type == 'C' || def.type == 'N' || def.type == 'F') && count < 3)
    throw UsageError("field \"" + std::string(spec) + "\" needs a length");
  return def;
}

Assignment parseAssignment(std::string_view arg) {
  auto eq = arg.find('=');
  if (eq == std::string_view::npos || trim(arg.substr(0, eq)).empty())
    throw UsageError("a value is NAME=VALUE, not \"" + std::string(arg) + "\"");
  // The name is trimmed, but the value is kept verbatim after the first '='. "A= x=1" gives name
  // "A" and value " x=1".
  return {std::string(trim(arg.substr(0, eq))), std::string(arg.substr(eq + 1))};
}

std::optional<double> parseNumber(std::string_view text) {
  text = trim(text);
  std::size_t i = 0;
  // Accepts an optional sign, digits and at most one dot. "+.5" passes, while "." (no digits) and
  // "1.2.3" (a second dot) give nullopt.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0, dots = 0;
  for (; i < text.size(); ++i) {
    if (std::isdigit(static_cast<unsigned char>(text[i])))
      ++digits;
    else if (text[i] == '.' && dots == 0)
      ++dots;
    else
      return std::nullopt;
  }
  if (digits == 0) return std::nullopt;
  // strtod in the "C" locale (the tool never changes it): '.' is the decimal point.
  std::string copy(text);
  return std::strtod(copy.c_str(), nullptr);
}

char parseLogical(std::string_view text) {
  std::string u = upper(trim(text));
  // An empty or all-blank value gives ' ', the undecided blank.
  if (u.empty()) return ' ';
  if (u == "?") return '?';
  if (u == "T" || u == "Y" || u == "TRUE" || u == "YES" || u == ".T.") return 'T';
  if (u == "F" || u == "N" || u == "FALSE" || u == "NO" || u == ".F.") return 'F';
  throw UsageError("not a logical value (T or F): \"" + std::string(text) + "\"");
}

std::string parseDate(std::string_view text) {
  text = trim(text);
  if (text.empty()) return {};
  std::string digits;
  // The dashed form is recognised only at exactly ten characters with dashes at offsets 4 and 7;
  // its digits are joined into eight.
  if (text.size() == 10 && text[4] == '-' && text[7] == '-')
    digits = std::string(text.substr(0, 4)) + std::string(text.substr(5, 2)) + std::string(text.substr(8, 2));
  else
    digits = std::string(text);
  if (digits.size() != 8 || !allDigits(digits))
    throw UsageError("not a date (YYYYMMDD or YYYY-MM-DD): \"" + std::string(text) + "\"");
  // stoi cannot fail here, because the eight characters were just checked to be digits. Only the
  // month range 1–12 and the day range 1–31 are checked.
  int month = std::stoi(digits.substr(4, 2)), day = std::stoi(digits.substr(6, 2));
  if (month < 1 || month > 12 || day < 1 || day > 31)
    throw UsageError("not a date (YYYYMMDD or YYYY-MM-DD): \"" + std::string(text) + "\"");
  return digits;
}

std::int32_t parseRecordNumber(std::string_view text) {
  std::int32_t value = 0;
  // Values that overflow int32 fail through ec. Zero, negatives and trailing text are rejected as
  // well.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < 1)
    throw UsageError("not a record number: \"" + std::string(text) + "\"");
  return value;
}

}  // namespace shelvix::tools
