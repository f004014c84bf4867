// The message box's rules: buttons from a blank-separated list, access letters,
// icon codes, ";" line breaks; and the record-number label's format text.
#include <gtest/gtest.h>

#include "catalog/controls/message_text.h"

namespace shelvix::catalog::controls {
namespace {

TEST(MessageButtons, FromTheList) {
  struct Case {
    const char* list;
    std::vector<std::string> captions;
    std::string letters;
  };
  // Each case gives the list, the captions kept as typed with their "&", and the letters in button
  // order. "ok" gives 'O' because an unmarked caption falls back to its first character,
  // upper-cased.
  const Case cases[] = {
      {"", {"&OK"}, "O"},
      {"   ", {"&OK"}, "O"},
      {" Yes No", {"Yes", "No"}, "YN"},
      {"&OK", {"&OK"}, "O"},
      {"&Yes &No &Cancel", {"&Yes", "&No", "&Cancel"}, "YNC"},
      {"Re&try  &Abort", {"Re&try", "&Abort"}, "TA"},
      {"ok", {"ok"}, "O"},
  };
  for (const auto& c : cases) {
    auto buttons = parseButtons(c.list);
    std::vector<std::string> captions;
    std::string letters;
    for (auto& b : buttons) captions.push_back(b.caption), letters += b.letter;
    EXPECT_EQ(captions, c.captions) << '"' << c.list << '"';
    EXPECT_EQ(letters, c.letters) << '"' << c.list << '"';
  }
}

TEST(MessageButtons, AccessLetters) {
  struct Case {
    const char* caption;
    char want;
  };
  // "A&&B" holds only an escaped ampersand, so its letter falls back to the first character.
  // "&&x&y" skips the escape and takes the marked 'y', upper-cased. An empty caption gives 0.
  const Case cases[] = {{"&OK", 'O'}, {"Ca&ncel", 'N'}, {"yes", 'Y'}, {"A&&B", 'A'}, {"&&x&y", 'Y'}, {"", 0}};
  for (const auto& c : cases) EXPECT_EQ(accessLetter(c.caption), c.want) << c.caption;
  // plainCaption drops single marks and keeps one "&" for each "&&".
  EXPECT_EQ(plainCaption("Re&try"), "Retry");
  EXPECT_EQ(plainCaption("A&&B"), "A&B");
}

TEST(MessageBox, IconsAndLines) {
  struct Case {
    const char* code;
    MessageIcon want;
  };
  // Icon codes ignore case, so "I" is Information. An unknown code such as "q" and an empty one
  // both give None.
  const Case cases[] = {{"?", MessageIcon::Question}, {"i", MessageIcon::Information}, {"I", MessageIcon::Information},
                        {"!", MessageIcon::Warning},  {"x", MessageIcon::Error},       {"", MessageIcon::None},
                        {"q", MessageIcon::None}};
  for (const auto& c : cases) EXPECT_EQ(iconFromCode(c.code), c.want) << c.code;
  // Two ";" in a row make an empty line.
  EXPECT_EQ(messageLines("One;Two;;Three"), "One\nTwo\n\nThree");
}

TEST(RecordLabel, FormatText) {
  struct Case {
    const char* format;
    long recNo, count;
    const char* want;
  };
  // Only the first two "%d" take numbers, so in "%d %d %d %s" the third "%d" and the "%s" come out
  // as text. A lone "%" at the end, as in "tail %", is copied unchanged.
  const Case cases[] = {
      {"Record %d of %d total Records", 3, 10, "Record 3 of 10 total Records"},
      {"%d/%d", 0, 0, "0/0"},
      {"Genre %d", 7, 9, "Genre 7"},
      {"100%% sure %d", 1, 2, "100% sure 1"},
      {"%d %d %d %s", 1, 2, "1 2 %d %s"},  // never reads past its two numbers
      {"tail %", 1, 2, "tail %"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatRecordLabel(c.format, c.recNo, c.count), c.want) << c.format;
}

}  // namespace
}  // namespace shelvix::catalog::controls
