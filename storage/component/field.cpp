// Field values in dBase text form. Numbers are stored right-justified with the
// field's decimals ("*" when too wide), dates as YYYYMMDD, logicals as T/F.
#include "storage/component/field.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "storage/component/dataset.h"
#include "storage/engine/field_format.h"
#include "storage/platform/text.h"

namespace shelvix::storage {

namespace {
using platform::trim;

// The number in dBase text; 0 for blank or unreadable text (as dBase reads it).
double parseNumber(std::string_view text) {
  // Leading and trailing blanks are dropped first, and a leading '*' marks an overflowed number
  // that reads as 0. strtod stops at the first character it cannot read, so "12abc" reads as 12,
  // and text with no number at all reads as 0.
  text = trim(text);
  if (text.empty() || text.front() == '*') return 0;
  std::string s(text);
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  return end == s.c_str() ? 0 : v;
}

// Gregorian rule: 2024 and 2000 are leap years, but 1900 is not.
bool isLeap(int y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}
}  // namespace

bool isValidDate(const CalendarDate& d) {
  // Days per month in a common year. February gains a day in leap years, so 29 Feb 2023 fails and
  // 29 Feb 2024 passes.
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (d.year < 1 || d.year > 9999 || d.month < 1 || d.month > 12 || d.day < 1) return false;
  int max = days[d.month - 1] + (d.month == 2 && isLeap(d.year) ? 1 : 0);
  return d.day <= max;
}

std::string formatDate(const std::optional<CalendarDate>& date, const std::string& format) {
  std::string out;
  // Walks the format from left to right, testing YYYY before YY so that a four-letter year is not
  // read as two two-letter ones. Any other character is copied. Example: 7 Mar 2024 with
  // "DD.MM.YYYY" gives "07.03.2024", and no date gives "  .  .    ", which keeps the separators.
  for (std::size_t i = 0; i < format.size();) {
    auto starts = [&](const char* code) { return format.compare(i, std::strlen(code), code) == 0; };
    char buf[8];
    if (starts("YYYY")) {
      if (date) std::snprintf(buf, sizeof buf, "%04d", date->year % 10000);
      out += date ? buf : "    ";
      i += 4;
    } else if (starts("YY")) {
      if (date) std::snprintf(buf, sizeof buf, "%02d", date->year % 100);
      out += date ? buf : "  ";
      i += 2;
    } else if (starts("MM") || starts("DD")) {
      // starts("MM") is asked again to choose between month and day, and % 100 keeps each part to
      // two digits.
      if (date) std::snprintf(buf, sizeof buf, "%02d", (starts("MM") ? date->month : date->day) % 100);
      out += date ? buf : "  ";
      i += 2;
    } else {
      out += format[i++];
    }
  }
  return out;
}

std::optional<CalendarDate> parseDate(std::string_view text, const std::string& format) {
  CalendarDate d;
  std::size_t t = 0;
  // Reads at most maxDigits digits from position t, which all parts share. It fails when there is
  // not even one digit.
  auto number = [&](std::size_t maxDigits, int& out) {
    std::size_t n = 0;
    out = 0;
    while (t < text.size() && n < maxDigits && std::isdigit(static_cast<unsigned char>(text[t])))
      out = out * 10 + (text[t++] - '0'), ++n;
    return n > 0;
  };
  bool twoDigitYear = false;
  for (std::size_t i = 0; i < format.size();) {
    auto starts = [&](const char* code) { return format.compare(i, std::strlen(code), code) == 0; };
    if (starts("YYYY")) {
      if (!number(4, d.year)) return std::nullopt;
      i += 4;
    } else if (starts("YY")) {
      // YY reads up to four digits, so a full year such as "2024" is accepted as well. Only a year
      // below 100 counts as two-digit and is moved into the 1900s later: "07.03.24" with
      // "DD.MM.YY" gives 1924-03-07.
      if (!number(4, d.year)) return std::nullopt;
      twoDigitYear = d.year < 100;
      i += 2;
    } else if (starts("MM")) {
      if (!number(2, d.month)) return std::nullopt;
      i += 2;
    } else if (starts("DD")) {
      if (!number(2, d.day)) return std::nullopt;
      i += 2;
    } else {
      // A separator is matched by position only. Any one character of the text is skipped, so
      // "07/03/2024" parses under "DD.MM.YYYY". Running out of text first makes the parse fail.
      if (t >= text.size()) return std::nullopt;
      ++t, ++i;  // any separator stands for the format's
    }
  }
  // Only blanks may follow the last part, and the date must then pass isValidDate.
  if (trim(text.substr(std::min(t, text.size()))).size() != 0) return std::nullopt;
  if (twoDigitYear) d.year += 1900;
  return isValidDate(d) ? std::optional(d) : std::nullopt;
}

// --- Field

Field::Field(Dataset& owner, std::string name, FieldType type, char dbfType, int number, int offset, int width,
             int decimals)
    : owner_(owner),
      name_(std::move(name)),
      type_(type),
      dbfType_(dbfType),
      number_(number),
      offset_(offset),
      width_(width),
      decimals_(decimals) {}

std::string_view Field::raw() const {
  std::string_view b = owner_.buffer();
  // A field that lies past the end of the buffer reads as empty, and therefore as null.
  if (static_cast<std::size_t>(offset_ + width_) > b.size()) return {};
  return b.substr(static_cast<std::size_t>(offset_), static_cast<std::size_t>(width_));
}

bool Field::isNull() const {
  return trim(raw()).empty();
}

// Bytes longer than the width are cut from the end in both alignments. Right alignment pads on the
// left, so "42" in width 5 becomes "   42", and left alignment pads on the right. The dataset is
// notified after every write.
void Field::store(std::string_view bytes, bool rightAligned) {
  char* dst = owner_.editBuffer(*this) + offset_;
  std::size_t w = static_cast<std::size_t>(width_);
  std::size_t n = std::min(bytes.size(), w);
  // An empty view may carry a null pointer, which memcpy must never see.
  if (rightAligned) {
    std::memset(dst, ' ', w - n);
    if (n) std::memcpy(dst + (w - n), bytes.data(), n);
  } else {
    if (n) std::memcpy(dst, bytes.data(), n);
    std::memset(dst + n, ' ', w - n);
  }
  owner_.notify(DatasetChange::Field, this);
}

void Field::clear() {
  // An empty view fills the whole width with blanks, so the field then reads as null.
  store({});
}

void Field::conversionError(const char* target) const {
  // Throws DatasetError naming the trimmed stored text, the target type and the field, and never
  // returns.
  throw DatasetError("'" + std::string(trim(raw())) + "' is not a valid " + target + " value for field '" + name_ +
                     "'");
}

std::string Field::asString() const {
  // Only trailing blanks are dropped; leading blanks stay.
  return std::string(platform::trimRight(raw()));
}
void Field::setAsString(std::string_view text) {
  store(text);
}
std::int32_t Field::asInteger() const {
  std::string_view t = trim(raw());
  std::int32_t v = 0;
  // from_chars accepts only a whole, plain integer, so "12.5", "+7" and values out of 32-bit range
  // throw. Blank text reads as 0.
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (t.empty()) return 0;
  if (ec != std::errc() || p != t.data() + t.size()) conversionError("integer");
  return v;
}
void Field::setAsInteger(std::int32_t value) {
  setAsString(std::to_string(value));
}
double Field::asFloat() const {
  std::string_view t = trim(raw());
  if (t.empty()) return 0;
  std::string s(t);
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  // The whole trimmed text must be a number, and any trailing characters throw.
  if (end != s.c_str() + s.size()) conversionError("floating point");
  return v;
}
void Field::setAsFloat(double value) {
  char buf[64];
  // %.15g writes up to 15 significant digits and drops trailing zeros, so 12.50 becomes "12.5".
  std::snprintf(buf, sizeof buf, "%.15g", value);
  setAsString(buf);
}
bool Field::asBoolean() const {
  // Accepts the letters and words below in any case. Blank reads as false, and anything else
  // throws.
  const std::string u = platform::upperAscii(trim(raw()));
  if (u == "T" || u == "TRUE" || u == "Y" || u == "YES") return true;
  if (u.empty() || u == "F" || u == "FALSE" || u == "N" || u == "NO") return false;
  conversionError("boolean");
}
void Field::setAsBoolean(bool value) {
  setAsString(value ? "T" : "F");
}
std::optional<CalendarDate> Field::asDate() const {
  // Base fields hold dates as text in the dataset's date format, unlike DateField's fixed
  // YYYYMMDD. Text that does not parse throws.
  if (isNull()) return std::nullopt;
  auto d = parseDate(trim(raw()), owner_.dateFormat());
  if (!d) conversionError("date");
  return d;
}
void Field::setAsDate(std::optional<CalendarDate> value) {
  setAsString(formatDate(value, owner_.dateFormat()));
}

// --- StringField

StringField::StringField(Dataset& owner, std::string name, int number, int offset, int width)
    : Field(owner, std::move(name), FieldType::String, 'C', number, offset, width, 0) {}

// --- IntegerField

IntegerField::IntegerField(Dataset& owner, std::string name, char dbfType, int number, int offset, int width)
    : Field(owner, std::move(name), FieldType::Integer, dbfType, number, offset, width, 0) {}

std::string IntegerField::asString() const {
  return isNull() ? std::string() : std::to_string(asInteger());
}
void IntegerField::setAsString(std::string_view text) {
  // Blank text clears the field. Other text must be a whole number in strtod's sense and is then
  // rounded through setAsFloat, so "12.6" stores 13.
  if (trim(text).empty()) return clear();
  std::string s(trim(text));
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  if (end != s.c_str() + s.size()) throw DatasetError("'" + s + "' is not a valid integer value");
  setAsFloat(v);
}
std::int32_t IntegerField::asInteger() const {
  double v = parseNumber(raw());
  // The range is checked before rounding, so the cast to 32 bits never sees an out-of-range value.
  // Blank or overflowed text reads as 0.
  if (v > 2147483647.0 || v < -2147483648.0) conversionError("integer");
  return static_cast<std::int32_t>(std::llround(v));
}
void IntegerField::setAsInteger(std::int32_t value) {
  store(formatNumber(value, width(), 0), true);
}
double IntegerField::asFloat() const {
  return parseNumber(raw());
}
void IntegerField::setAsFloat(double value) {
  // Rounded to a whole number before it is formatted with no decimals and right-aligned in the
  // width.
  store(formatNumber(std::round(value), width(), 0), true);
}

// --- FloatField

FloatField::FloatField(Dataset& owner, std::string name, char dbfType, int number, int offset, int width, int decimals)
    : Field(owner, std::move(name), FieldType::Float, dbfType, number, offset, width, decimals) {}

std::string FloatField::asString() const {
  if (isNull()) return {};
  char buf[64];
  // The stored text is read back as a number and written out again, so "  12.50" shows as "12.5".
  std::snprintf(buf, sizeof buf, "%.15g", asFloat());
  return buf;
}
void FloatField::setAsString(std::string_view text) {
  if (trim(text).empty()) return clear();
  std::string s(trim(text));
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  if (end != s.c_str() + s.size()) throw DatasetError("'" + s + "' is not a valid floating point value");
  setAsFloat(v);
}
std::int32_t FloatField::asInteger() const {
  // llround rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
  return static_cast<std::int32_t>(std::llround(asFloat()));
}
double FloatField::asFloat() const {
  return parseNumber(raw());
}
void FloatField::setAsFloat(double value) {
  store(formatNumber(value, width(), decimals()), true);
}

// --- DateField

DateField::DateField(Dataset& owner, std::string name, int number, int offset)
    : Field(owner, std::move(name), FieldType::Date, 'D', number, offset, 8, 0) {}

std::optional<CalendarDate> DateField::asDate() const {
  std::string_view r = raw();
  // Unlike the base asDate, this never throws. Blank text, a width other than eight, any
  // non-digit, or an impossible date such as "20240230" all read as no date.
  if (trim(r).empty() || r.size() != 8) return std::nullopt;
  CalendarDate d;
  for (char c : r)
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
  d.year = std::stoi(std::string(r.substr(0, 4)));
  d.month = std::stoi(std::string(r.substr(4, 2)));
  d.day = std::stoi(std::string(r.substr(6, 2)));
  return isValidDate(d) ? std::optional(d) : std::nullopt;
}

void DateField::setAsDate(std::optional<CalendarDate> value) {
  // An impossible date is reported to the dataset, and blanks are stored in its place.
  if (value && !isValidDate(*value)) {
    owner_.invalidDate();
    value.reset();
  }
  if (!value) return store("        ");
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", value->year, value->month, value->day);
  store(buf);
}

std::string DateField::asString() const {
  auto d = asDate();
  return d ? formatDate(d, owner_.dateFormat()) : std::string();
}

void DateField::setAsString(std::string_view text) {
  if (trim(text).empty()) return setAsDate(std::nullopt);
  // Text is read in the dataset's date format. When it does not parse, the dataset is told and the
  // field is blanked.
  auto d = parseDate(text, owner_.dateFormat());
  if (!d) {
    owner_.invalidDate();
    return setAsDate(std::nullopt);
  }
  setAsDate(d);
}

// --- BooleanField

BooleanField::BooleanField(Dataset& owner, std::string name, int number, int offset)
    : Field(owner, std::move(name), FieldType::Boolean, 'L', number, offset, 1, 0) {}

bool BooleanField::asBoolean() const {
  std::string_view r = raw();
  // Only the first byte counts, so "Yes" reads as true while blank or "?" read as false.
  return !r.empty() && (r[0] == 'T' || r[0] == 't' || r[0] == 'Y' || r[0] == 'y');
}
void BooleanField::setAsBoolean(bool value) {
  store(value ? "T" : "F");
}
std::string BooleanField::asString() const {
  // A blank field shows as empty text, not as "False".
  return isNull() ? std::string() : (asBoolean() ? "True" : "False");
}
void BooleanField::setAsString(std::string_view text) {
  const std::string u = platform::upperAscii(trim(text));
  if (u.empty()) return clear();
  // Also accepts the .T. and .F. forms. Unknown text throws instead of being stored.
  if (u == "T" || u == "TRUE" || u == "Y" || u == "YES" || u == ".T.") return setAsBoolean(true);
  if (u == "F" || u == "FALSE" || u == "N" || u == "NO" || u == ".F.") return setAsBoolean(false);
  throw DatasetError("'" + std::string(trim(text)) + "' is not a valid boolean value for field '" + name() + "'");
}

// --- MemoField

MemoField::MemoField(Dataset& owner, std::string name, int number, int offset)
    : Field(owner, std::move(name), FieldType::Memo, 'M', number, offset, 10, 0) {}

std::int32_t MemoField::blockNumber() const {
  // The stored number is read as text, so a blank field gives block 0.
  return static_cast<std::int32_t>(parseNumber(raw()));
}
std::string MemoField::asString() const {
  return owner_.memoText(*this);
}
void MemoField::setAsString(std::string_view text) {
  // The text goes to the owner's setMemoText and is not written into the record, so the block
  // number in the buffer stays as it was. The change notice follows.
  owner_.editBuffer(*this);
  owner_.setMemoText(*this, text);
  owner_.notify(DatasetChange::Field, this);
}

}  // namespace shelvix::storage
