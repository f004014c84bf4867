// Day numbers, the date-format codes and their name tables. The German and
// Italian tables are kept in ANSI (Windows-1252), like every other text the
// language hands out: "März" must read the same as a field typed by the user.
#include "storage/expr/date_format.h"

#include <array>
#include <cmath>
#include <cstring>

#include "storage/platform/file.h"

namespace shelvix::storage::expr {
namespace {

// Gregorian rule: 2000 is a leap year, 1900 is not.
bool leapYear(int y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// m must be 1..12; julianDay checks the month before calling this, so the table is never indexed
// out of range.
int daysInMonth(int y, int m) {
  static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && leapYear(y) ? 29 : kDays[static_cast<std::size_t>(m - 1)];
}

enum Language { kEnglish, kItalian, kGerman };

// The width is the padded length of every entry in that table; the German weekdays need 10
// (Donnerstag).
struct NameTable {
  std::array<const char*, 7> days;
  int dayWidth;
  std::array<const char*, 12> months;
  int monthWidth;
};

// Padded to the table's width, so the functions hand out views without copying.
constexpr std::array<NameTable, 3> kNames = {{
    {{"Sunday   ", "Monday   ", "Tuesday  ", "Wednesday", "Thursday ", "Friday   ", "Saturday "},
     9,
     {"January  ", "February ", "March    ", "April    ", "May      ", "June     ", "July     ", "August   ",
      "September", "October  ", "November ", "December "},
     9},
    {{"Domenica ", "Lunedi   ", "Martedi  ", "Mercoledi", "Giovedi  ", "Venerdi  ", "Sabato   "},
     9,
     {"Gennaio  ", "Febbraio ", "Marzo    ", "Aprile   ", "Maggio   ", "Giugno   ", "Luglio   ", "Agosto   ",
      "Settembre", "Ottobre  ", "Novembre ", "Dicembre "},
     9},
    {{"Sonntag   ", "Montag    ", "Dienstag  ", "Mittwoch  ", "Donnerstag", "Freitag   ", "Samstag   "},
     10,
     {"Januar   ", "Februar  ", "M\xE4rz     ", "April    ", "Mai      ", "Juni     ", "Juli     ", "August   ",
      "September", "Oktober  ", "November ", "Dezember "},
     9},
}};

// Codes 3 and 5 select the Italian and German names; every other code selects the English ones.
const NameTable& namesOf(int code) {
  switch (code) {
    case 3: return kNames[kItalian];
    case 5: return kNames[kGerman];
    default: return kNames[kEnglish];
  }
}

// Writes the last two decimal digits of v, so put2(20) gives 20 and put2(5) gives 05.
void put2(char* out, int v) {
  out[0] = static_cast<char>('0' + v / 10 % 10);
  out[1] = static_cast<char>('0' + v % 10);
}

char separatorOf(int code) {
  switch (code) {
    case 1:
    case 5: return '.';
    case 3: return '-';
    default: return '/';
  }
}

}  // namespace

// The date is checked first. The shifted calendar then starts the year in March, so a leap day
// falls at the end of the year. For 2000-03-01: a = 0, yy = 6800, mm = 0, and the sum is 2451605.
double julianDay(int y, int m, int d) {
  if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > daysInMonth(y, m)) return kEmptyDate;
  int a = (14 - m) / 12;
  long yy = y + 4800 - a;
  long mm = m + 12 * a - 3;
  return static_cast<double>(d + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045);
}

// Reverses julianDay on whole days: the floor drops any fraction, so 2451605.7 also gives
// 2000-03-01; kEmptyDate fails the range test.
std::optional<CivilDate> civilDate(double day) {
  if (!(day >= kFirstDay && day < kLastDay + 1)) return std::nullopt;  // also NaN
  long j = static_cast<long>(std::floor(day));
  long f = j + 1401 + (((4 * j + 274277) / 146097) * 3) / 4 - 38;
  long e = 4 * f + 3;
  long g = (e % 1461) / 4;
  long h = 5 * g + 2;
  int d = static_cast<int>((h % 153) / 5 + 1);
  int m = static_cast<int>((h / 153 + 2) % 12 + 1);
  int y = static_cast<int>(e / 1461 - 4716 + (12 + 2 - m) / 12);
  return CivilDate{y, m, d};
}

// Day 2451545 (2000-01-01): (2451545 + 1) % 7 = 6, plus 1 gives 7, Saturday.
int dayOfWeek(double day) {
  if (!civilDate(day)) return 0;
  return static_cast<int>((static_cast<long>(std::floor(day)) + 1) % 7) + 1;
}

// Only the first 8 characters are read. A blank date fails the digit test and 20230229 fails in
// julianDay; both give kEmptyDate.
double dateFromStored(const char* text, std::size_t length) {
  if (length < 8) return kEmptyDate;
  int v[8];
  for (int i = 0; i < 8; ++i) {
    if (text[i] < '0' || text[i] > '9') return kEmptyDate;
    v[i] = text[i] - '0';
  }
  return julianDay(v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3], v[4] * 10 + v[5], v[6] * 10 + v[7]);
}

// The separator is the first non-letter in the pattern, and it matters only when the pattern
// begins with D; a pattern beginning with Y is code 1 whatever its separator. The Y run must be
// four in a row: yyMMyy stays two-digit.
DateFormat DateFormat::fromSystemPattern(std::string_view pattern) {
  DateFormat f;
  char first = pattern.empty() ? '\0' : pattern.front();
  char sep = '\0';
  for (char c : pattern) {
    bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!letter) {
      sep = c;
      break;
    }
  }
  if (first == 'D' || first == 'd') {
    f.code = sep == '-' ? 3 : sep == '.' ? 5 : 2;
  } else if (first == 'Y' || first == 'y') {
    f.code = 1;
  }
  int run = 0;
  for (char c : pattern) {
    run = (c == 'Y' || c == 'y') ? run + 1 : 0;
    if (run >= 4) f.fourDigitYear = true;
  }
  return f;
}

// After a leading digit, 4, 6 to 9, or any rest other than Y4 or y4 is refused. A text without a
// leading digit never fails here.
std::optional<DateFormat> DateFormat::parse(std::string_view text) {
  if (text.empty()) return std::nullopt;
  if (text[0] >= '0' && text[0] <= '9') {
    DateFormat f;
    f.code = text[0] - '0';
    if (f.code == 4 || f.code > 5) return std::nullopt;
    std::string_view rest = text.substr(1);
    if (rest == "Y4" || rest == "y4") {
      f.fourDigitYear = true;
    } else if (!rest.empty()) {
      return std::nullopt;
    }
    return f;
  }
  return fromSystemPattern(text);
}

// Codes other than 1, 2, 3 and 5 get the month-first pattern of code 0.
std::string DateFormat::pattern() const {
  std::string year = fourDigitYear ? "yyyy" : "yy";
  switch (code) {
    case 1: return year + ".MM.dd";
    case 2: return "dd/MM/" + year;
    case 3: return "dd-MM-" + year;
    case 5: return "dd.MM." + year;
    default: return "MM/dd/" + year;
  }
}

// The blank template with both separators is laid down first, so an empty date returns just that.
// Code 5 with four-digit years writes 2024-03-05 as 05.03.2024; code 1 with two-digit years writes
// it as 24.03.05.
std::size_t DateFormat::format(double day, char* out) const {
  const std::size_t n = static_cast<std::size_t>(textLength());
  const std::size_t yearLen = fourDigitYear ? 4 : 2;
  char sep = separatorOf(code);
  // Positions of the two separators: after the year (code 1) or after two digits.
  std::size_t s1 = code == 1 ? yearLen : 2;
  std::size_t s2 = s1 + 3;
  std::memset(out, ' ', n);
  out[s1] = sep;
  out[s2] = sep;
  auto date = civilDate(day);
  if (!date) return n;
  char year[4];
  put2(year, date->year / 100);
  put2(year + 2, date->year % 100);
  const char* y = fourDigitYear ? year : year + 2;
  switch (code) {
    case 1:
      std::memcpy(out, y, yearLen);
      put2(out + s1 + 1, date->month);
      put2(out + s2 + 1, date->day);
      break;
    case 0:
      put2(out, date->month);
      put2(out + 3, date->day);
      std::memcpy(out + 6, y, yearLen);
      break;
    default:
      put2(out, date->day);
      put2(out + 3, date->month);
      std::memcpy(out + 6, y, yearLen);
      break;
  }
  return n;
}

// Parts may have up to four digits and day and month at most two. Exactly two separators are
// needed, in any mix, so 5-3.24 reads as 2024-03-05 in code 2. With centuryStart 1956, years 56 to
// 99 become 1956-1999 and 00 to 55 become 2000-2055; a three-digit year is refused.
double DateFormat::parseDate(std::string_view text, int centuryStart) const {
  text = text.substr(0, 10);
  text = text.substr(0, text.find(' '));
  int parts[3] = {0, 0, 0};
  int digits[3] = {0, 0, 0};
  int count = 0;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      if (count >= 3 || ++digits[count] > 4) return kEmptyDate;
      parts[count] = parts[count] * 10 + (c - '0');
    } else if (c == '/' || c == '-' || c == '.') {
      if (digits[count] == 0 || ++count > 2) return kEmptyDate;
    } else {
      return kEmptyDate;
    }
  }
  if (count != 2 || digits[2] == 0) return kEmptyDate;
  int yi = 2, mi = 0, di = 1;  // month-day-year
  if (code == 1) {
    yi = 0, mi = 1, di = 2;
  } else if (code != 0) {
    di = 0, mi = 1, yi = 2;
  }
  if (digits[mi] > 2 || digits[di] > 2) return kEmptyDate;
  int year = parts[yi];
  if (digits[yi] <= 2) {
    int base = centuryStart - centuryStart % 100;
    year += year >= centuryStart % 100 ? base : base + 100;
  } else if (digits[yi] != 4) {
    return kEmptyDate;
  }
  return julianDay(year, parts[mi], parts[di]);
}

// The view covers the whole padded literal, so its length equals dayNameWidth(); a weekday outside
// 1..7 gives an empty view.
std::string_view DateFormat::dayName(int weekday) const {
  if (weekday < 1 || weekday > 7) return {};
  return namesOf(code).days[static_cast<std::size_t>(weekday - 1)];
}

std::string_view DateFormat::monthName(int month) const {
  if (month < 1 || month > 12) return {};
  return namesOf(code).months[static_cast<std::size_t>(month - 1)];
}

int DateFormat::dayNameWidth() const {
  return namesOf(code).dayWidth;
}
int DateFormat::monthNameWidth() const {
  return namesOf(code).monthWidth;
}

// The static is set on the first call only, so a process that runs into a new year keeps the
// window of the year it started in.
int defaultCenturyStart() {
  static const int start = platform::today().year - 70;
  return start;
}

}  // namespace shelvix::storage::expr
