#include "tools/dbf_tool/field_values.h"

#include <cctype>
#include <cstdlib>

#include "storage/platform/text.h"
#include "tools/dbf_tool/console_text.h"
#include "tools/dbf_tool/halt.h"

namespace shelvix::tools {

using storage::Field;

namespace {

// A double holds 15 significant decimal digits exactly; more would be changed
// silently on the way into the field.
constexpr int kExactDigits = 15;

using storage::platform::trim;
using storage::platform::trimRight;

bool allDigits(std::string_view s) {
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return !s.empty();
}

std::string quoted(std::string_view ansi) {
  return "\"" + tableTextToConsole(ansi) + "\"";
}

void assignNumber(Field& field, std::string_view text, ValueOptions options) {
  // A plain decimal number: sign, digits, at most one point. No exponent, no
  // blanks inside, no "inf": nothing a dBase N field could not show as typed.
  std::size_t i = 0, digits = 0, significant = 0, decimals = 0;
  bool point = false, leadingZeros = true;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.' && !point) {
      point = true;
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      ++digits;
      if (point) ++decimals;
      if (c != '0') leadingZeros = false;
      if (!leadingZeros) ++significant;
    } else {
      throw Rejected(quoted(text) + " is not a number (digits with an optional sign and decimal point)");
    }
  }
  if (digits == 0) throw Rejected(quoted(text) + " is not a number (digits with an optional sign and decimal point)");
  if (static_cast<int>(decimals) > field.decimals() && !options.truncate)
    throw Rejected(quoted(text) + " has " + std::to_string(decimals) + " decimals, the field holds " +
                   std::to_string(field.decimals()) + " (--truncate rounds)");
  if (static_cast<int>(significant) > kExactDigits)
    throw Rejected(quoted(text) + " has more than " + std::to_string(kExactDigits) +
                   " significant digits, which cannot be stored exactly");
  const std::string copy(text);
  // strtod in the "C" locale (the tool never changes it): '.' is the decimal point.
  field.setAsFloat(std::strtod(copy.c_str(), nullptr));
  // The field writes '*' when the number does not fit its width.
  if (field.raw().find('*') != std::string_view::npos)
    throw Rejected(quoted(text) + " does not fit the field (" + std::string(1, field.dbfType()) + ", width " +
                   std::to_string(field.width()) + ", " + std::to_string(field.decimals()) + " decimals)");
}

void assignDate(Field& field, std::string_view text) {
  std::string digits(text);
  if (text.size() == 10 && text[4] == '-' && text[7] == '-')
    digits = std::string(text.substr(0, 4)) + std::string(text.substr(5, 2)) + std::string(text.substr(8, 2));
  storage::CalendarDate d;
  if (digits.size() == 8 && allDigits(digits)) {
    d.year = std::atoi(digits.substr(0, 4).c_str());
    d.month = std::atoi(digits.substr(4, 2).c_str());
    d.day = std::atoi(digits.substr(6, 2).c_str());
  }
  // The field itself would replace an impossible date by a blank one after a
  // warning; the tool refuses it instead.
  if (!storage::isValidDate(d)) throw Rejected(quoted(text) + " is not a date (YYYYMMDD or YYYY-MM-DD)");
  field.setAsDate(d);
}

void assignLogical(Field& field, std::string_view text) {
  const std::string u = storage::platform::upperAscii(text);
  if (u == "T" || u == "Y" || u == "TRUE" || u == "YES" || u == ".T.") return field.setAsBoolean(true);
  if (u == "F" || u == "N" || u == "FALSE" || u == "NO" || u == ".F.") return field.setAsBoolean(false);
  // The Boolean field writes only T and F; '?' goes in as stored text so that
  // what dump shows can be imported again unchanged.
  if (u == "?") return field.Field::setAsString("?");
  throw Rejected(quoted(text) + " is not a logical value (T or F, Y or N, yes or no, true or false)");
}

}  // namespace

std::string shownValue(const Field& field, bool memoText) {
  const std::string_view raw = field.raw();
  switch (field.dbfType()) {
    case 'N':
    case 'F':
    case 'D': return std::string(trim(raw));
    case 'L': {
      const std::string_view t = trim(raw);
      if (t.empty()) return {};
      const char c = storage::platform::upperAscii(t[0]);
      if (c == 'T' || c == 'Y') return "T";
      if (c == 'F' || c == 'N') return "F";
      return std::string(t);
    }
    case 'M': {
      const std::string text = field.asString();
      return memoText ? text : std::to_string(text.size());
    }
    default: return std::string(trimRight(raw));
  }
}

void assignValue(Field& field, std::string_view ansi, ValueOptions options) {
  switch (field.dbfType()) {
    case 'N':
    case 'F': {
      const std::string_view t = trim(ansi);
      if (t.empty()) return field.clear();
      return assignNumber(field, t, options);
    }
    case 'D': {
      const std::string_view t = trim(ansi);
      if (t.empty()) return field.setAsDate(std::nullopt);
      return assignDate(field, t);
    }
    case 'L': {
      const std::string_view t = trim(ansi);
      if (t.empty()) return field.clear();
      return assignLogical(field, t);
    }
    case 'M':
      // The text goes into the memo file with the record when it is posted.
      return field.setAsString(ansi);
    default: {
      // Trailing blanks are never kept by a C field (it pads with blanks), so
      // they do not count against its width.
      std::string_view t = trimRight(ansi);
      if (t.size() > static_cast<std::size_t>(field.width())) {
        if (!options.truncate)
          throw Rejected("the text is " + std::to_string(t.size()) + " characters long, the field holds " +
                         std::to_string(field.width()) + " (--truncate cuts it)");
        t = t.substr(0, static_cast<std::size_t>(field.width()));
      }
      return field.setAsString(t);
    }
  }
}

}  // namespace shelvix::tools
