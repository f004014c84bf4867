// The shared byte-text helpers: trimming by character set, ASCII case, base
// names, and the Windows-1252 case table every layer folds case with.
#include <gtest/gtest.h>

#include <string>

#include "storage/platform/code_page_case.h"
#include "storage/platform/text.h"

namespace shelvix::storage::platform {
namespace {

TEST(Text, TrimTakesOnlyTheCharactersAsked) {
  struct Case {
    std::string_view in, chars, both, right;
  };
  const Case cases[] = {
      {"  ab c  ", kBlanks, "ab c", "  ab c"},
      {"", kBlanks, "", ""},
      {"    ", kBlanks, "", ""},
      {"\tab\t", kBlanks, "\tab\t", "\tab\t"},  // dBase pads with blanks: tabs are text
      {" \tab \t", kBlanksAndTabs, "ab", " \tab"},
      {"\r\n ab\v\f", kWhiteSpace, "ab", "\r\n ab"},
      {"ab\xA0", kWhiteSpace, "ab\xA0", "ab\xA0"},  // no locale: a no-break space is text
  };
  for (const Case& c : cases) {
    EXPECT_EQ(trim(c.in, c.chars), c.both) << '"' << c.in << '"';
    EXPECT_EQ(trimRight(c.in, c.chars), c.right) << '"' << c.in << '"';
  }
}

TEST(Text, AsciiCaseLeavesOtherBytes) {
  EXPECT_EQ(upperAscii("az AZ 09 _\xE9\x9A"), "AZ AZ 09 _\xE9\x9A");
  EXPECT_EQ(lowerAscii("az AZ 09 _@[\xC9\x8A"), "az az 09 _@[\xC9\x8A");
  EXPECT_TRUE(equalsIgnoringAsciiCase("Books.Dbf", "BOOKS.DBF"));
  EXPECT_FALSE(equalsIgnoringAsciiCase("\xE9t\xE9", "\xC9T\xC9"));
  EXPECT_FALSE(equalsIgnoringAsciiCase("BOOK", "BOOKS"));
}

TEST(Text, BaseNameDropsFolderAndExtension) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"C:\\DATA\\BOOKS.DBF", "BOOKS"}, {"data/books.dbf", "books"},
      {"C:BOOKS.DBF", "BOOKS"},         {"books", "books"},
      {"a.b/c.d.dbf", "c.d"},           {"dir/", ""},
  };
  for (const auto& [path, base] : cases) EXPECT_EQ(baseName(path), base) << path;
}

// Every byte keeps its place, capitals and small letters are each other's
// partners, and the letters without a single-byte partner (ß, µ) and the
// signs between the accented letters (×, ÷) stay as they are.
TEST(Text, AnsiCaseTablePairsLetters) {
  for (int i = 0; i < 256; ++i) {
    const char c = static_cast<char>(i);
    const char up = ansiUpper(c);
    if (up != c) {
      EXPECT_EQ(ansiLower(up), c) << i;
    }
    const char low = ansiLower(c);
    if (low != c) {
      EXPECT_EQ(ansiUpper(low), c) << i;
    }
    EXPECT_FALSE(up != c && low != c) << i;
  }
  const std::pair<unsigned char, unsigned char> pairs[] = {{'a', 'A'},   {'z', 'Z'},   {0xE9, 0xC9}, {0xFE, 0xDE},
                                                           {0x9A, 0x8A}, {0x9C, 0x8C}, {0x9E, 0x8E}, {0xFF, 0x9F}};
  for (const auto& [smallLetter, capital] : pairs)
    EXPECT_EQ(static_cast<unsigned char>(ansiUpper(static_cast<char>(smallLetter))), capital) << int(smallLetter);
  for (int same : {0xDF, 0xB5, 0xF7, 0xD7, 0x80, 0x7B})
    EXPECT_EQ(static_cast<unsigned char>(ansiUpper(static_cast<char>(same))), same) << same;
  int letters = 0;
  for (int i = 0; i < 256; ++i) letters += ansiUpper(static_cast<char>(i)) != static_cast<char>(i);
  EXPECT_EQ(letters, 26 + 30 + 4);

  EXPECT_EQ(ansiUpper("\xE9t\xE9 \x9A\xDF"), "\xC9T\xC9 \x8A\xDF");
  EXPECT_TRUE(equalsIgnoringAnsiCase("\xE9t\xE9", "\xC9T\xC9"));
  EXPECT_FALSE(equalsIgnoringAnsiCase("\xE9t\xE9", "ETE"));
}

}  // namespace
}  // namespace shelvix::storage::platform
