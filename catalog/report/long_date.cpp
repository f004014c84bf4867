/*
 * Builds the header's full date from a civil date and the engine's date format. The weekday comes
 * from the Julian day number, the day and month names are trimmed of padding, and the format code
 * picks one of three word orders.
 */
#include "catalog/report/long_date.h"

namespace shelvix::catalog::report {
namespace {

// Only trailing blanks are removed; leading ones stay.
std::string trimmed(std::string_view padded) {
  while (!padded.empty() && padded.back() == ' ') padded.remove_suffix(1);
  return std::string(padded);
}

}  // namespace

const char* ordinalSuffix(int day) {
  switch (day) {
    case 1:
    case 21:
    case 31: return "st";
    case 2:
    case 22: return "nd";
    case 3:
    case 23: return "rd";
    default: return "th";
  }
}

std::string longDate(const storage::expr::CivilDate& date, const storage::expr::DateFormat& format) {
  const int weekday = storage::expr::dayOfWeek(storage::expr::julianDay(date.year, date.month, date.day));
  const std::string day = trimmed(format.dayName(weekday));
  const std::string month = trimmed(format.monthName(date.month));
  const std::string d = std::to_string(date.day), y = std::to_string(date.year);
  // Code 3 separates everything with spaces, and code 5 adds a comma after the weekday and a
  // period after the day number. Any other code gives the English order with an ordinal, so day 22
  // becomes "22nd".
  switch (format.code) {
    case 3: return day + " " + d + " " + month + " " + y;
    case 5: return day + ", " + d + ". " + month + " " + y;
    default: return day + ", " + month + " " + d + ordinalSuffix(date.day) + ", " + y;
  }
}

}  // namespace shelvix::catalog::report
