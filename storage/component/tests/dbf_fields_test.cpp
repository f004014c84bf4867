// Field definition lines: their shape, their numbers and the corrections made
// before a table is created.
#include <gtest/gtest.h>

#include "storage/component/dbf_fields.h"

namespace shelvix::storage {
namespace {

// The name is trimmed and cut to 10 characters ("averyveryL"), and the type letter keeps its case.
// Only exactly four comma-separated items parse; three, five, none or spaces instead of commas
// give an empty result.
TEST(DbfFieldLine, ParsesFourItemsOrNothing) {
  auto f = parseDbfFieldLine("  averyveryLongName , c  , 30 , 0 ");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->name, "averyveryL");
  EXPECT_EQ(f->type, 'c');
  EXPECT_EQ(f->width, 30);
  EXPECT_EQ(f->decimals, 0);
  for (const char* bad : {"title, C, 30", "title, C, 30, 0, 1", "", "title C 30 0"})
    EXPECT_FALSE(parseDbfFieldLine(bad)) << bad;
}

// Signs, "$" and thousands commas are skipped, and a word after a space is ignored. Text such as
// "12x" or "abc" gives 0, and values outside 16 bits are clamped to 32767 and -32768.
TEST(DbfFieldLine, NumbersAreForgiving) {
  const std::pair<const char*, int> cases[] = {
      {"30", 30}, {" +12", 12}, {"1,000", 1000},  {"$40", 40},        {"25 wide", 25}, {"", 0},
      {"abc", 0}, {"-3", -3},   {"99999", 32767}, {"-99999", -32768}, {"12x", 0},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(parseDbfNumber(text), value) << text;
}

TEST(DbfFieldLine, CorrectionsAndTheirWarning) {
  struct Case {
    DbfFieldLine given;
    char type;
    int width, decimals;
    bool warns;
  };
  // A lowercase letter is made upper case silently. N widths are capped at 20, with decimals at
  // most width minus 2: 25,20 becomes 20,18, 4,3 becomes 4,2 and 1,1 becomes 1,0. C is capped at
  // 254 with no decimals, an unknown letter becomes C, and B becomes M.
  const Case cases[] = {
      {{"title", 'C', 30, 0}, 'C', 30, 0, false},   {{"title", 'c', 30, 0}, 'C', 30, 0, false},
      {{"amount", 'N', 25, 20}, 'N', 20, 18, true}, {{"pic", 'B', 0, 0}, 'M', 0, 0, true},
      {{"x", 'Q', 5, 0}, 'C', 5, 0, true},          {{"n", 'N', 4, 3}, 'N', 4, 2, true},
      {{"n", 'N', 1, 1}, 'N', 1, 0, true},          {{"long", 'C', 255, 3}, 'C', 254, 0, true},
      {{"d", 'D', 8, 0}, 'D', 8, 0, false},
  };
  for (const auto& c : cases) {
    std::string warning;
    DbfFieldLine f = correctDbfField(c.given, "bookdat", warning);
    EXPECT_EQ(f.type, c.type) << c.given.name;
    EXPECT_EQ(f.width, c.width) << c.given.name;
    EXPECT_EQ(f.decimals, c.decimals) << c.given.name;
    EXPECT_EQ(!warning.empty(), c.warns) << c.given.name;
  }
  std::string warning;
  // The warning names the table and both definitions, written without spaces.
  correctDbfField({"amount", 'N', 25, 20}, "bookdat", warning);
  EXPECT_EQ(warning,
            "Invalid field definition for bookdat: amount,N,25,20. Will use corrected definition: amount,N,20,18");
}

}  // namespace
}  // namespace shelvix::storage
