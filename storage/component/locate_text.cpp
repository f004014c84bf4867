/*
 * Builds text that can be compared for a locate. locateFieldText renders the field's current
 * value, and locateValueText renders a search value in the same form for that field's type.
 * locateMatches compares the two, either whole or as a prefix, upper-casing both sides when asked.
 * Numbers are rewritten by formatNumber on both sides so that their layouts agree, and dates pass
 * through the dataset's date format.
 */
#include "storage/component/locate_text.h"

#include <cstdlib>

#include "storage/engine/field_format.h"
#include "storage/expr/text_case.h"
#include "storage/platform/text.h"

namespace shelvix::storage {

namespace {

std::string trimmed(std::string_view s) {
  return std::string(platform::trim(s));
}

std::string upper(std::string s) {
  expr::toUpper(s.data(), s.size(), s.data());
  return s;
}

bool isNumber(const Field& f) {
  return f.type() == FieldType::Integer || f.type() == FieldType::Float;
}

// The value as a number when the whole text is one.
bool readNumber(const std::string& text, double& out) {
  // Empty text is not a number, although strtod would read it as 0.
  if (text.empty()) return false;
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return end == text.c_str() + text.size();
}

std::string logicalLetter(const std::string& text) {
  const std::string u = upper(text);
  // Text that is none of these words is returned unchanged, so it can match only a field whose
  // letter is spelled the same way.
  if (u == "T" || u == "TRUE" || u == "Y" || u == "YES" || u == ".T.") return "T";
  if (u == "F" || u == "FALSE" || u == "N" || u == "NO" || u == ".F.") return "F";
  return text;
}

}  // namespace

std::string locateFieldText(const Field& field) {
  switch (field.type()) {
    case FieldType::String: {
      std::string text(field.raw());
      // Padded to the full width, because raw() is empty when the buffer is too short.
      text.resize(static_cast<std::size_t>(field.width()), ' ');
      return text;
    }
    case FieldType::Integer:
    case FieldType::Float:
      // Written anew, so that a number stored by another program in another
      // layout ("12.5" left-aligned) reads as ours does.
      if (field.isNull()) return std::string(static_cast<std::size_t>(field.width()), ' ');
      return formatNumber(field.asFloat(), field.width(), field.decimals());
    // A blank logical reads as "F" here, so searching for false also finds blank records.
    case FieldType::Boolean: return field.asBoolean() ? "T" : "F";
    case FieldType::Date:  // in the date format; empty for no date
    case FieldType::Memo: return field.asString();
  }
  return field.asString();
}

std::string locateValueText(const Field& field, std::string_view value, bool partial, const std::string& dateFormat) {
  switch (field.type()) {
    case FieldType::String: {
      std::string text(value);
      if (!partial && text.size() < static_cast<std::size_t>(field.width()))
        text.resize(static_cast<std::size_t>(field.width()), ' ');
      return text;
    }
    case FieldType::Integer:
    case FieldType::Float: {
      const std::string text = trimmed(value);
      // A partial number is left as typed; locateMatches trims the field's text too, so "12" is a
      // prefix of "12.50".
      if (partial) return text;
      double number = 0;
      if (text.empty()) return std::string(static_cast<std::size_t>(field.width()), ' ');
      // Text that is not wholly a number stays as it is and is compared unformatted.
      return readNumber(text, number) ? formatNumber(number, field.width(), field.decimals()) : text;
    }
    case FieldType::Boolean: return logicalLetter(trimmed(value));
    case FieldType::Date: {
      if (partial) return std::string(value);
      const std::string text = trimmed(value);
      auto date = parseDate(text, dateFormat);
      // Example: "20240307" with format "DD.MM.YYYY" fails the first parse, then reads here and
      // becomes "07.03.2024".
      if (!date) date = parseDate(text, "YYYYMMDD");  // as the table stores it
      return date ? formatDate(date, dateFormat) : text;
    }
    case FieldType::Memo: return std::string(value);
  }
  return std::string(value);
}

bool locateMatches(const Field& field, std::string_view value, LocateOptions options, const std::string& dateFormat) {
  std::string have = locateFieldText(field);
  std::string want = locateValueText(field, value, options.partialKey, dateFormat);
  // Only numbers are trimmed, because their stored form is right-aligned with leading blanks.
  if (options.partialKey && isNumber(field)) have = trimmed(have);
  if (options.caseInsensitive) have = upper(std::move(have)), want = upper(std::move(want));
  // A prefix test with an empty search value matches every record.
  return options.partialKey ? have.compare(0, want.size(), want) == 0 : have == want;
}

}  // namespace shelvix::storage
