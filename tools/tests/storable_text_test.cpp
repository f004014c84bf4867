// What survives the way from UTF-8 into a table's OEM page, and what is refused
// with the character named.
#include <gtest/gtest.h>

#include "tools/dbf_tool/halt.h"
#include "tools/dbf_tool/storable_text.h"

namespace shelvix::tools {
namespace {

using storage::platform::CodePage;
using storage::platform::OemCodePage;

// The OEM page is the system's on Windows; the characters here are in both 437
// and 850, and those refused are in neither.
TEST(StorableText, KeepsWhatBothPagesHold) {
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
  for (const auto& c : cases) EXPECT_EQ(storableFromUtf8(c.utf8, cp850), c.ansi) << c.utf8;
}

TEST(StorableText, RefusesNamingTheCharacter) {
  const struct {
    std::string utf8;
    OemCodePage page;
    std::string message;
  } cases[] = {
      // Not in Windows-1252 at all.
      {"Łódź", OemCodePage::Cp850, "the character \"Ł\" (U+0141) cannot be stored: Windows-1252 has no such character"},
      {"a → b", OemCodePage::Cp850,
       "the character \"→\" (U+2192) cannot be stored: Windows-1252 has no such character"},
      {"smile 😀", OemCodePage::Cp850,
       "the character \"😀\" (U+1F600) cannot be stored: Windows-1252 has no such character"},
      // In Windows-1252 but not in the OEM page.
      {"5 €", OemCodePage::Cp850,
       "the character \"€\" (U+20AC) cannot be stored: the table's OEM code page has no such character"},
      {"“quoted”", OemCodePage::Cp850,
       "the character \"“\" (U+201C) cannot be stored: the table's OEM code page has no such character"},
      {"Œuvre", OemCodePage::Cp850,
       "the character \"Œ\" (U+0152) cannot be stored: the table's OEM code page has no such character"},
      // Not UTF-8.
      {"bad \xFF", OemCodePage::Cp850, "the text is not valid UTF-8 (byte 0xFF at position 5)"},
      {"cut \xC3", OemCodePage::Cp850, "the text is not valid UTF-8 (byte 0xC3 at position 5)"},
      {"\xE9t\xE9", OemCodePage::Cp850, "the text is not valid UTF-8 (byte 0xE9 at position 1)"},
  };
  for (const auto& c : cases) {
    try {
      storableFromUtf8(c.utf8, CodePage(c.page));
      ADD_FAILURE() << c.utf8 << ": accepted";
    } catch (const Rejected& e) {
      EXPECT_EQ(e.what(), c.message) << c.utf8;
    }
  }
}

TEST(StorableText, ChecksAnsiTextAgainstTheOemPage) {
  const CodePage cp850(OemCodePage::Cp850);
  EXPECT_NO_THROW(checkStorableAnsi("Caf\xE9 \xC4rger ?", cp850));
  EXPECT_THROW(checkStorableAnsi("5 \x80", cp850), Rejected);  // the euro sign
}

}  // namespace
}  // namespace shelvix::tools
