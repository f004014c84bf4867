// Code page conversion between ANSI and the OEM pages tables store text in, and
// the characters each OEM byte stands for.
#include <gtest/gtest.h>

#include "storage/platform/code_page.h"

namespace shelvix::storage::platform {
namespace {

TEST(CodePage, AsciiPassesAndAccentsRoundTrip) {
  CodePage cp;
  std::string text = "AZaz09 .-*";
  std::string accents = "\xE9\xE8\xFC\xC4\xD6\xDC\xDF\xE7\xF1";  // éèüÄÖÜßçñ
  for (std::string s : {text, accents}) {
    std::string t = s;
    cp.ansiToOem(t.data(), t.size());
    if (s == text) {
      EXPECT_EQ(t, s);
    }
    cp.oemToAnsi(t.data(), t.size());
    EXPECT_EQ(t, s);
  }
}

// A record another program wrote is read (OEM to ANSI) and written back (ANSI
// to OEM) whenever one of its fields changes: every other byte must survive,
// box-drawing characters included, in both directions and in both OEM pages.
TEST(CodePage, EveryByteSurvivesTheWayThroughAnsi) {
  if (!CodePage::keepsEveryByte()) GTEST_SKIP() << "the system's own conversion decides here";
  for (OemCodePage page : {OemCodePage::Cp850, OemCodePage::Cp437}) {
    const CodePage cp(page);
    for (int b = 0; b < 256; ++b) {
      char viaAnsi = static_cast<char>(b), viaOem = static_cast<char>(b);
      cp.oemToAnsi(&viaAnsi, 1);
      cp.ansiToOem(&viaAnsi, 1);
      cp.ansiToOem(&viaOem, 1);
      cp.oemToAnsi(&viaOem, 1);
      EXPECT_EQ(static_cast<unsigned char>(viaAnsi), b) << "OEM byte " << b << ", page " << static_cast<int>(page);
      EXPECT_EQ(static_cast<unsigned char>(viaOem), b) << "ANSI byte " << b << ", page " << static_cast<int>(page);
    }
  }
}

TEST(CodePage, CharactersOfOemBytes) {
  const struct {
    unsigned char oem;
    char32_t character;
  } cases[] = {
      {'A', U'A'}, {0x0A, U'\n'}, {0x82, U'é'}, {0x9A, U'Ü'}, {0xE1, U'ß'}, {0xCE, U'╬'}, {0xB0, U'░'}, {0xDB, U'█'},
  };
  // These characters have the same byte in 437 and 850 (on Windows: whichever the system uses).
  const CodePage cp;
  for (const auto& c : cases) {
    EXPECT_EQ(cp.oemCharacter(c.oem), c.character) << static_cast<int>(c.oem);
    unsigned char back = 0;
    EXPECT_TRUE(cp.oemByteOf(c.character, back)) << static_cast<int>(c.oem);
    EXPECT_EQ(back, c.oem);
  }
  unsigned char none = 0;
  for (char32_t missing : {U'€', U'Ł', U'→', U'😀', U'\u201C'}) EXPECT_FALSE(cp.oemByteOf(missing, none));
}

TEST(CodePage, EachOemPageHasItsOwnCharacters) {
  if (!CodePage::keepsEveryByte()) GTEST_SKIP() << "the system chooses the OEM page here";
  const CodePage cp850(OemCodePage::Cp850), cp437(OemCodePage::Cp437);
  unsigned char b = 0;
  EXPECT_FALSE(cp850.oemByteOf(U'Ω', b));
  ASSERT_TRUE(cp437.oemByteOf(U'Ω', b));
  EXPECT_EQ(b, 0xEA);
  EXPECT_EQ(cp850.oemCharacter(0xEA), U'Û');
  ASSERT_TRUE(cp850.oemByteOf(U'Ø', b));
  EXPECT_EQ(b, 0x9D);
  EXPECT_FALSE(cp437.oemByteOf(U'Ø', b));
}

TEST(CodePage, Utf8Conversion) {
  EXPECT_EQ(CodePage::ansiToUtf8("Caf\xE9 \x80"), "Caf\xC3\xA9 \xE2\x82\xAC");
  EXPECT_EQ(CodePage::utf8ToAnsi("Caf\xC3\xA9 \xE2\x82\xAC"), "Caf\xE9 \x80");
  EXPECT_EQ(CodePage::utf8ToAnsi("\xE4\xB8\xAD"), "?") << "not in the ANSI page";
  EXPECT_EQ(CodePage::utf8ToAnsi("\xC3"), "?") << "truncated sequence";
}

}  // namespace
}  // namespace shelvix::storage::platform
