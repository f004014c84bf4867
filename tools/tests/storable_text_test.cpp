// What survives the way from UTF-8 into a table's OEM page and back, and what is
// refused with the character named.
#include <gtest/gtest.h>

#include "tools/dbf_tool/halt.h"
#include "tools/dbf_tool/storable_text.h"

namespace shelvix::tools {
namespace {

using storage::platform::CodePage;
using storage::platform::OemCodePage;

// The OEM page is the system's on Windows; the characters here are in both 437
// and 850, and those refused are in neither.
TEST(StorableText, KeepsWhatThePageHolds) {
  const struct {
    std::string utf8;
    std::string ansi;
  } cases[] = {
      {"", ""},
      {"plain ASCII, digits 0-9 and ?", "plain ASCII, digits 0-9 and ?"},
      {"Café Ärger", "Caf\xE9 \xC4rger"},
      {"Größe Öl Übel ß",
       "Gr\xF6\xDF"
       "e \xD6l \xDC"
       "bel \xDF"},
      {"Ñandú señor ç Å æ",
       "\xD1"
       "and\xFA se\xF1or \xE7 \xC5 \xE6"},
      {"¿?¡!", "\xBF?\xA1!"},
  };
  const CodePage cp850(OemCodePage::Cp850);
  for (const auto& c : cases) {
    EXPECT_EQ(storableFromUtf8(c.utf8, cp850), c.ansi) << c.utf8;
    EXPECT_EQ(storedToUtf8(c.ansi, cp850), c.utf8) << c.utf8;
  }
}

// Box-drawing characters have no place in Windows-1252, but the table's page
// holds them: they are stored as that page's bytes, not refused.
TEST(StorableText, TakesTheOemPagesOwnCharacters) {
  if (!CodePage::keepsEveryByte()) GTEST_SKIP() << "the system's conversion turns them into look-alikes here";
  const CodePage cp850(OemCodePage::Cp850);
  for (const std::string text : {"╬", "░▒▓█ │┤╣║", "ı‗", "a╬b ═ c"}) {
    std::string stored = storableFromUtf8(text, cp850);
    EXPECT_EQ(storedToUtf8(stored, cp850), text);
    cp850.ansiToOem(stored.data(), stored.size());
    EXPECT_EQ(stored.find('?'), std::string::npos) << text;
  }
  std::string oem = storableFromUtf8("╬", cp850);
  cp850.ansiToOem(oem.data(), oem.size());
  EXPECT_EQ(oem, "\xCE") << "the byte code page 850 has for it";
}

// Every byte a table can hold is shown as a character that goes back to that
// byte: what dump and export-csv print, append and import-csv store again.
TEST(StorableText, EveryStoredByteComesBack) {
  for (OemCodePage page : {OemCodePage::Cp850, OemCodePage::Cp437}) {
    const CodePage cp(page);
    int kept = 0;
    for (int b = 0; b < 256; ++b) {
      char oem = static_cast<char>(b), ansi = oem;
      cp.oemToAnsi(&ansi, 1);
      char back = ansi;
      cp.ansiToOem(&back, 1);
      if (back != oem) continue;  // only where the system converts: such a byte cannot be handed out
      ++kept;
      const std::string shown = storedToUtf8(std::string(1, ansi), cp);
      EXPECT_EQ(storableFromUtf8(shown, cp), std::string(1, ansi)) << "OEM byte " << b;
    }
    if (CodePage::keepsEveryByte()) {
      EXPECT_EQ(kept, 256);
    }
  }
}

TEST(StorableText, RefusesNamingTheCharacter) {
  const struct {
    std::string utf8;
    std::string message;
  } cases[] = {
      {"Łódź", "the character \"Ł\" (U+0141) cannot be stored: the table's code page has no such character"},
      {"a → b", "the character \"→\" (U+2192) cannot be stored: the table's code page has no such character"},
      {"smile 😀", "the character \"😀\" (U+1F600) cannot be stored: the table's code page has no such character"},
      {"5 €", "the character \"€\" (U+20AC) cannot be stored: the table's code page has no such character"},
      {"“quoted”", "the character \"“\" (U+201C) cannot be stored: the table's code page has no such character"},
      {"Œuvre", "the character \"Œ\" (U+0152) cannot be stored: the table's code page has no such character"},
      // Not UTF-8.
      {"bad \xFF", "the text is not valid UTF-8 (byte 0xFF at position 5)"},
      {"cut \xC3", "the text is not valid UTF-8 (byte 0xC3 at position 5)"},
      {"\xE9t\xE9", "the text is not valid UTF-8 (byte 0xE9 at position 1)"},
  };
  for (const auto& c : cases) {
    try {
      storableFromUtf8(c.utf8, CodePage(OemCodePage::Cp850));
      ADD_FAILURE() << c.utf8 << ": accepted";
    } catch (const Rejected& e) {
      EXPECT_EQ(e.what(), c.message) << c.utf8;
    }
  }
}

TEST(StorableText, EachPageRefusesWhatOnlyTheOtherHolds) {
  if (!CodePage::keepsEveryByte()) GTEST_SKIP() << "the system chooses the OEM page here";
  EXPECT_THROW(storableFromUtf8("Ω", CodePage(OemCodePage::Cp850)), Rejected);
  EXPECT_NO_THROW(storableFromUtf8("Ω", CodePage(OemCodePage::Cp437)));
  EXPECT_NO_THROW(storableFromUtf8("Ø", CodePage(OemCodePage::Cp850)));
  EXPECT_THROW(storableFromUtf8("Ø", CodePage(OemCodePage::Cp437)), Rejected);
}

}  // namespace
}  // namespace shelvix::tools
