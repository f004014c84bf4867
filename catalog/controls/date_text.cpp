/*
 * Formats calendar dates as ISO text and parses three fixed layouts back, rejecting dates that do
 * not exist.
 */
#include "catalog/controls/date_text.h"

#include <cstdio>

#include "storage/platform/text.h"

namespace shelvix::catalog::controls {
namespace {

using storage::platform::trim;

// Accepts only ASCII digits, with no sign or blank, and refuses empty text.
bool digits(std::string_view s, int& out) {
  if (s.empty()) return false;
  out = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  return true;
}

}  // namespace

std::string isoDateText(const storage::CalendarDate& date) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", date.year, date.month, date.day);
  return buf;
}

std::optional<storage::CalendarDate> parseDateText(std::string_view text) {
  text = trim(text);
  storage::CalendarDate d;
  bool ok = false;
  if (text.size() == 10 && text[4] == '-' && text[7] == '-') {
    ok = digits(text.substr(0, 4), d.year) && digits(text.substr(5, 2), d.month) && digits(text.substr(8, 2), d.day);
  } else if (text.size() == 8) {
    ok = digits(text.substr(0, 4), d.year) && digits(text.substr(4, 2), d.month) && digits(text.substr(6, 2), d.day);
  } else if (text.size() == 10 && text[2] == '/' && text[5] == '/') {
    ok = digits(text.substr(0, 2), d.month) && digits(text.substr(3, 2), d.day) && digits(text.substr(6, 4), d.year);
  }
  // Digit checks pass month 13 or day 31 of any month; the calendar check refuses those.
  if (!ok || !storage::isValidDate(d)) return std::nullopt;
  return d;
}

}  // namespace shelvix::catalog::controls
