// The text edits' rules without a window: dBase-style masks, character case on
// table text, and the ISO text of the date edits.
#include <gtest/gtest.h>

#include "catalog/controls/char_case.h"
#include "catalog/controls/date_text.h"
#include "catalog/controls/edit_mask.h"

namespace shelvix::catalog::controls {
namespace {

TEST(EditMask, AcceptsOnlyWhatTheMaskAllows) {
  struct Case {
    const char* mask;
    const char* text;
    std::optional<std::string> want;
  };
  // Each case gives a mask, the typed text, and the text accepted or nullopt for a rejection. "9"
  // takes digits only, so a sign, a leading blank or a comma fails. In "999.99" only one "." may
  // appear, with at most two digits after it and three before, so "1.234" and "1234" both fail.
  const Case cases[] = {
      // Page counts and minutes.
      {"9999", "", ""},
      {"9999", "1", "1"},
      {"9999", "1234", "1234"},
      {"9999", "12345", std::nullopt},
      {"9999", "12a", std::nullopt},
      {"9999", "-1", std::nullopt},
      {"9999", "1.5", std::nullopt},
      {"9999", " 12", std::nullopt},
      // Prices.
      {"999.99", "12.50", "12.50"},
      {"999.99", "999.99", "999.99"},
      {"999.99", "5", "5"},
      {"999.99", ".5", ".5"},
      {"999.99", "12.", "12."},
      {"999.99", "1234", std::nullopt},
      {"999.99", "1.234", std::nullopt},
      {"999.99", "1.2.3", std::nullopt},
      {"999.99", "12,50", std::nullopt},
      {"999.99", "$5", std::nullopt},
      // Positional masks: literals are typed for the user.
      {"99-99", "1234", "12-34"},
      {"99-99", "12-3", "12-3"},
      {"99-99", "12345", std::nullopt},
      {"!!A", "abc", "ABc"},
      {"AA", "a1", std::nullopt},
      {"NN", "a1", "a1"},
      {"##", "-1", "-1"},
      {"XX", "?!", "?!"},
      // No mask: anything.
      {"", "any text 123", "any text 123"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(EditMask(c.mask).accept(c.text), c.want) << "mask " << c.mask << " text '" << c.text << "'";
}

// applyCase changes single Windows-1252 bytes, not UTF-8, so the cases include letters above 0x7F.
// Bytes that are not letters, such as digits, blanks, "." and "/", stay unchanged.
TEST(CharCase, ChangesAnsiLettersOnly) {
  struct Case {
    const char* in;
    CharCase mode;
    const char* want;
  };
  const Case cases[] = {
      {"The Hobbit 2", CharCase::Upper, "THE HOBBIT 2"},
      {"WWW.Example.COM/A", CharCase::Lower, "www.example.com/a"},
      {"MiXeD", CharCase::AsTyped, "MiXeD"},
      {"caf\xE9 \xF7 \xFF", CharCase::Upper, "CAF\xC9 \xF7 \x9F"},  // e acute; division sign stays
      {"\xC9T\xC9 \xD7", CharCase::Lower, "\xE9t\xE9 \xD7"},        // multiplication sign stays
      {"\x9A\x9C\x9E", CharCase::Upper, "\x8A\x8C\x8E"},
      {"", CharCase::Upper, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(applyCase(c.in, c.mode), c.want) << c.in;
}

// isoDateText pads the year to four digits and the month and day to two, so year 987 gives "0987".
TEST(DateText, WritesIsoAndReadsWhatFieldsHold) {
  EXPECT_EQ(isoDateText({2024, 2, 29}), "2024-02-29");
  EXPECT_EQ(isoDateText({987, 1, 5}), "0987-01-05");
  struct Case {
    const char* text;
    std::optional<storage::CalendarDate> want;
  };
  // parseDateText trims outer blanks and reads three forms: dashed ISO, eight digits, and
  // month/day/year. It rejects a day that does not exist, a bare year, unpadded parts such as
  // "1999-1-2", and non-digits.
  const Case cases[] = {
      {"2024-02-29", storage::CalendarDate{2024, 2, 29}},
      {"  1999-12-31  ", storage::CalendarDate{1999, 12, 31}},
      {"19991231", storage::CalendarDate{1999, 12, 31}},
      {"12/31/1999", storage::CalendarDate{1999, 12, 31}},
      {"2023-02-29", std::nullopt},  // no such day
      {"", std::nullopt},
      {"1999", std::nullopt},
      {"1999-1-2", std::nullopt},
      {"abcd-ef-gh", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parseDateText(c.text), c.want) << c.text;
}

}  // namespace
}  // namespace shelvix::catalog::controls
