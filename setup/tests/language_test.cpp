// The language layer: the blocks' shape, the choice from the system's language id
// and the definition file's settings, the registry fallback, the question-mark
// check, and the captions built from strings.
#include <gtest/gtest.h>

#include <cstring>

#include "setup/core/language_blocks/language_blocks.h"
#include "setup/core/language_captions.h"
#include "setup/core/language_choice.h"
#include "setup/core/language_text.h"
#include "setup/core/uninstall_texts.h"
#include "setup/core/uninstaller.h"
#include "setup/tests/definition_fixture.h"

namespace shelvix::setup {
namespace {

using testing::SimMachineTest;

// Opening single quotes of a quoted button name (apostrophes inside words do not count).
int quotedNames(const std::string& s) {
  // A quote counts only at the start of the string or after a blank, so closing quotes and
  // apostrophes inside words are skipped: "Click 'Next' or don't" gives 1.
  int n = 0;
  for (std::size_t i = 0; i < s.size(); ++i)
    if (s[i] == '\'' && (i == 0 || s[i - 1] == ' ')) ++n;
  return n;
}

// Counts non-overlapping matches, since each search resumes past the end of the previous match:
// "...." holds "..." once.
int count(const std::string& s, const std::string& what) {
  int n = 0;
  for (auto p = s.find(what); p != std::string::npos; p = s.find(what, p + what.size())) ++n;
  return n;
}

// Compares every block with the English one string by string: its numbering, which numbers are
// empty, and the punctuation that later code splits or joins on must agree.
TEST(LanguageBlocks, EveryBlockTranslatesEveryEnglishString) {
  const auto& blocks = languageBlocks();
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    const LanguageBlock& b = *blocks[i];
    SCOPED_TRACE(b.word);
    // The block at position i has index i+1 and base (i+1)*100, so string n of a block has
    // resource id base+n; the third block's string 5 is 305.
    EXPECT_EQ(b.index, static_cast<int>(i) + 1);
    EXPECT_EQ(b.base, b.index * 100);
    for (int n = 1; n <= kLanguageStringCount; ++n) {
      SCOPED_TRACE(n);
      // Strings are numbered from 1 but stored from 0, hence n - 1.
      const std::string english = kEnglishBlock.strings[n - 1];
      const std::string s = b.strings[n - 1];
      // Unused numbers stay empty everywhere, every other string has its text.
      EXPECT_EQ(s.empty(), english.empty());
      // Quoted words and the blank that joins a fragment to the program name stay.
      EXPECT_EQ(count(s, "\""), count(english, "\""));
      EXPECT_EQ(quotedNames(s), quotedNames(english)) << s;
      // Only English strings that begin with a blank require a leading blank in the translation.
      if (!english.empty() && english.front() == ' ') {
        EXPECT_EQ(s.front(), ' ');
      }
    }
  }
}

// Array slots are numbers minus one: strings[24] is string 25 and strings[30] is string 31, whose
// "..." marks where the Russian success text puts the program name.
TEST(LanguageBlocks, StringsTheRulesNameHaveTheirTexts) {
  EXPECT_STREQ(kFrenchBlock.strings[24], "Information");
  EXPECT_STREQ(kGermanBlock.strings[24], "Informationen");
  EXPECT_EQ(count(kRussianBlock.strings[30], "..."), 1);
  for (const auto* b : languageBlocks())
    if (b != &kRussianBlock) {
      EXPECT_EQ(count(b->strings[30], "..."), 0) << b->word;
    }
  // languageString takes a resource id: 231 is base 200 plus number 31, so French slot 30; 1285 is
  // base 1200 plus 85, so Russian slot 84.
  EXPECT_STREQ(languageString(231), kFrenchBlock.strings[30]);
  EXPECT_STREQ(languageString(1285), kRussianBlock.strings[84]);
  // An id that falls on an empty number or outside the blocks gives null rather than an empty
  // text.
  EXPECT_EQ(languageString(186), nullptr);
  EXPECT_EQ(languageString(1300), nullptr);
}

// The id carries the primary language in its low ten bits and the sublanguage above them.
// Portuguese 0x0416 and 0x0816 therefore share a block, while Chinese splits by sublanguage:
// 0x0404, 0x0C04 and 0x1404 go to 1000, and 0x0804 and 0x1004 go to 1100. A disabled word or an id
// without a block yields base 100.
TEST(LanguageChoice, LanguageIdAndDisabledLanguages) {
  struct Case {
    int id;
    const char* disable;
    int base;
  };
  const Case cases[] = {
      {0x0409, "", 100},
      {0x040C, "", 200},
      {0x0C0A, "", 300},
      {0x0407, "", 400},
      {0x0410, "", 500},
      {0x0413, "", 600},
      {0x0816, "", 700},
      {0x0416, "", 700},
      {0x0411, "", 800},
      {0x0412, "", 900},
      {0x0404, "", 1000},
      {0x0C04, "", 1000},
      {0x1404, "", 1000},
      {0x0804, "", 1100},
      {0x1004, "", 1100},
      {0x0419, "", 1200},
      {0x0405, "", 100},  // Czech has no block
      {0x0407, "GERMAN", 100},
      {0x0407, "french, german", 100},  // compared in upper case
      {0x0407, "FRENCH", 400},
      {0x0C04, "CHINESE-TRAD", 100},
      {0x0C04, "CHINESE-SIMP", 1000},
      {0x0004, "", 100},  // Chinese with no sublanguage matches neither block
  };
  // The id is printed in hex so that a failure names it as it is written in the table.
  for (const auto& c : cases) EXPECT_EQ(languageForId(c.id, c.disable), c.base) << std::hex << c.id << " " << c.disable;
}

// Locale texts are read as hexadecimal, with blanks ignored anywhere and either letter case
// accepted; an empty remainder or a non-hex character gives no value.
TEST(LanguageChoice, LocaleTexts) {
  struct Case {
    const char* text;
    std::optional<int> value;
  };
  const Case cases[] = {{"00000409", 0x409}, {" 0000 0c04 ", 0xC04}, {"0000040C", 0x40C},   {"0000040c", 0x40C},
                        {"", std::nullopt},  {"   ", std::nullopt},  {"04x9", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(parseLocaleText(c.text), c.value) << c.text;
}

class LanguageChoiceTest : public SimMachineTest {};

// The cases trace this order. A USELANGUAGE word other than CHOOSE wins, even over
// DISABLELANGUAGE. Otherwise the system's language id is used. When that is 0, the current user's
// ResourceLocale is used, then the default user's Locale if the first is absent or unreadable.
// DISABLELANGUAGE applies to the system and registry results, and with nothing found the result is
// 100.
TEST_F(LanguageChoiceTest, SettingsSystemAndRegistry) {
  const char* kDefault = "HKEY_USERS\\.DEFAULT\\Control Panel\\International";
  const char* kDesktop = "HKEY_CURRENT_USER\\Control Panel\\Desktop";
  struct Case {
    const char* what;
    int languageId;              // 0: the system gives none
    const char* locale;          // HKU\.DEFAULT Locale; null = absent
    const char* resourceLocale;  // HKCU ResourceLocale; null = absent
    const char* use;
    const char* disable;
    int base;
  };
  const Case cases[] = {
      {"system language", 0x040C, nullptr, nullptr, "", "", 200},
      {"USELANGUAGE wins over the system", 0x040C, nullptr, nullptr, "JAPANESE", "", 800},
      {"USELANGUAGE wins over DISABLELANGUAGE", 0x040C, nullptr, nullptr, "RUSSIAN", "RUSSIAN", 1200},
      {"CHOOSE keeps the detected language", 0x0407, nullptr, nullptr, "CHOOSE", "", 400},
      {"a lower-case word still names its language", 0x0409, nullptr, nullptr, "dutch", "", 600},
      {"a German system with German disabled", 0x0407, nullptr, nullptr, "", "GERMAN", 100},
      {"no system answer: the default user's locale", 0, "00000410", nullptr, "", "", 500},
      {"no system answer: the resource locale wins", 0, "00000410", "00000413", "", "", 600},
      {"resource locale alone", 0, nullptr, "00000C04", "", "", 1000},
      {"registry locale, language disabled", 0, "00000407", nullptr, "", "GERMAN", 100},
      {"neither value: English", 0, nullptr, nullptr, "", "", 100},
      {"unreadable resource locale falls back to the default", 0, "0000040C", "zz", "", "", 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a fresh machine so that registry values pushed by an earlier case
    // cannot leak in.
    auto m = platform::sim::SimMachine::windows7x64();
    m.languageId = c.languageId;
    if (c.locale) m.registry.push_back({kDefault, "Locale", platform::RegistryValue::string(c.locale)});
    if (c.resourceLocale)
      m.registry.push_back({kDesktop, "ResourceLocale", platform::RegistryValue::string(c.resourceLocale)});
    useMachine(m);
    EXPECT_EQ(chooseLanguage(*sim_, c.use, c.disable), c.base);
  }
}

// Each block is tried in its own page and in Windows-1252; when its own page is 1252, the same
// page is simply tried twice.
TEST_F(LanguageChoiceTest, EveryBlockReadsInItsOwnCodePageAndOnlyThere) {
  // A language whose characters the machine's ANSI page lacks shows "??" in its
  // first caption and gives way to English; in its own page nothing is lost.
  for (const auto* b : languageBlocks()) {
    SCOPED_TRACE(b->word);
    for (int page : {b->codePage, 1252}) {
      auto m = platform::sim::SimMachine::windows7x64();
      m.codePage = page;
      useMachine(m);
      const LanguageText text(*sim_, b->base);
      // Only a block whose page is not 1252 can fail here: on a 1252 machine, keepReadableLanguage
      // sees question marks in text 1 and returns 100 instead of the block's base.
      const bool readable = page == b->codePage || b->codePage == 1252;
      EXPECT_EQ(keepReadableLanguage(b->base, text.text(1)), readable ? b->base : 100) << page;
      // Content is checked only in the block's own page, where a '?' may appear only where the
      // source string has one, so no character was replaced in conversion.
      if (page != b->codePage) continue;
      for (int n = 1; n <= kLanguageStringCount; ++n) {
        EXPECT_EQ(text.text(n).find('?') != std::string::npos, std::strchr(b->strings[n - 1], '?') != nullptr) << n;
      }
    }
  }
}

// Texts come out as bytes of the machine's ANSI page, not UTF-8: in Windows-1252 the accented
// letter of the French text is the single byte 0xE9.
TEST_F(LanguageChoiceTest, TextsComeInTheMachinesCodePage) {
  auto m = platform::sim::SimMachine::windows7x64();
  useMachine(m);
  EXPECT_EQ(LanguageText(*sim_, 200).text(25), "Information");
  EXPECT_EQ(LanguageText(*sim_, 400).text(16), "Ordner erstellen?");
  EXPECT_EQ(LanguageText(*sim_, 200).text(30), "Installation r\xE9ussie");  // Windows-1252
  // Numbers 69 and 86 are empty in the French block, and an empty number reads as an empty text.
  EXPECT_EQ(LanguageText(*sim_, 200).text(69), "");
  EXPECT_EQ(LanguageText(*sim_, 200).text(86), "");
  // Base 150 is no block's base and falls back to 100; a default-constructed text is English as
  // well.
  EXPECT_EQ(LanguageText(*sim_, 150).blockBase(), 100);  // not a block: English
  EXPECT_EQ(LanguageText().text(3), "Setup");
  // On the same machine with the string tables gone, the French base is asked for but English
  // comes back.
  m.languageStrings = false;  // a program without the string tables speaks English
  useMachine(m);
  EXPECT_EQ(LanguageText(*sim_, 200).text(11), "Cancel");
}

// A Russian block whose string 31 lost its marker.
class RussianWithout31Marker final : public LanguageText {
 public:
  // Keeps every Russian text but replaces string 31 with one that has no "..." marker, to exercise
  // the marker-missing path of successText.
  explicit RussianWithout31Marker(platform::Platform& p) : LanguageText(p, 1200) {}
  std::string text(int n) const override { return n == 31 ? "Installed" : LanguageText::text(n); }
};

// The machine uses page 1251 so the Russian block stays readable and is not replaced by English.
TEST_F(LanguageChoiceTest, Captions) {
  auto m = platform::sim::SimMachine::windows7x64();
  m.codePage = 1251;
  useMachine(m);
  const LanguageText english;
  const LanguageText french(*sim_, 200);
  const LanguageText russian(*sim_, 1200);
  const std::string ru31 = russian.text(31);
  // String 31 reads "before ... after": before drops the blank in front of the marker, and after
  // starts four characters past the marker's start, skipping the marker and the blank that follows
  // it.
  const std::string before = ru31.substr(0, ru31.find("...") - 1);
  const std::string after = ru31.substr(ru31.find("...") + 4);

  // The version is passed with its own leading blank, so " 2.0" follows the name directly and one
  // blank separates it from the caption text.
  EXPECT_EQ(nameAndVersionCaption(english, 2, "Shelvix", " 2.0"), "Shelvix 2.0 Setup Program");
  EXPECT_EQ(nameAndVersionCaption(french, 25, "Shelvix", ""), "Shelvix Information");
  EXPECT_EQ(titleCaption(english, "Shelvix"), "Shelvix Setup");
  // The Russian title puts its text before the program name; the English one puts it after.
  EXPECT_EQ(titleCaption(russian, "Shelvix"), russian.text(3) + " Shelvix");
  // The flag adds the ".  Please wait..." tail.
  EXPECT_EQ(progressCaption(english, "Shelvix", true), "Installing Shelvix.  Please wait...");
  EXPECT_EQ(progressCaption(english, "Shelvix", false), "Installing Shelvix");

  const auto ok = successText(english, "Shelvix", " 2.0");
  EXPECT_EQ(ok.text, "Shelvix 2.0 has been successfully installed on your computer!");
  EXPECT_FALSE(ok.markerMissing);
  const auto ru = successText(russian, "Shelvix", " 2.0");
  // successText puts " name version " in place of the marker and the two blanks around it.
  EXPECT_EQ(ru.text, before + " Shelvix 2.0 " + after);
  EXPECT_FALSE(ru.markerMissing);
  // Without the marker, the flag is set and the name and version go after the whole text, followed
  // by a blank.
  const auto broken = successText(RussianWithout31Marker(*sim_), "Shelvix", " 2.0");
  EXPECT_TRUE(broken.markerMissing);
  EXPECT_EQ(broken.text, "Installed Shelvix 2.0 ");
}

// Only the Japanese, Korean and both Chinese blocks name a face; Russian only changes the charset
// to 204, and the rest keep charset 0. Faces are compared as UTF-8.
TEST(LanguageFonts, EastAsianAndRussianBlocksSwitchFonts) {
  struct Case {
    int base;
    int charset;
    const char* face;
  };
  const Case cases[] = {
      {100, 0, ""},        {200, 0, ""},   {800, 128, "ＭＳ Ｐゴシック"}, {900, 129, "굴림"}, {1000, 136, "新細明體"},
      {1100, 134, "宋体"}, {1200, 204, ""}};
  for (const auto& c : cases) {
    const auto f = languageFont(c.base);
    EXPECT_EQ(f.charset, c.charset) << c.base;
    EXPECT_EQ(f.faceUtf8, c.face) << c.base;
  }
}

// The uninstaller takes the language stored with the installation and gives the text in the
// machine's page. It falls back to English when that page cannot show the language or the number
// is no block's base.
TEST_F(LanguageChoiceTest, UninstallerSpeaksTheInstallationsLanguage) {
  struct Case {
    int language;
    int codePage;
    UninstallMessage message;
    std::string text;  // in the code page
  };
  const Case cases[] = {
      {100, 1252, UninstallMessage::Removed, "Acme 2.0 was successfully removed from your computer."},
      {400, 1252, UninstallMessage::PartsLeft, "Einige Teile von Acme 2.0 konnten nicht entfernt werden."},
      {200, 1252, UninstallMessage::Confirm,
       "Voulez-vous vraiment supprimer compl\xE8tement Acme 2.0 et tous ses composants\xA0?"},
      {1200, 1251, UninstallMessage::Removed,
       "\xCF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xE0 Acme 2.0 \xF3\xF1\xEF\xE5\xF8\xED\xEE \xF3\xE4\xE0\xEB\xE5\xED\xE0 "
       "\xF1 \xC2\xE0\xF8\xE5\xE3\xEE \xEA\xEE\xEC\xEF\xFC\xFE\xF2\xE5\xF0\xE0."},
      // The machine cannot show Russian: English rather than question marks.
      {1200, 1252, UninstallMessage::Removed, "Acme 2.0 was successfully removed from your computer."},
      {1500, 1252, UninstallMessage::Removed, "Acme 2.0 was successfully removed from your computer."},
  };
  for (const auto& c : cases) {
    auto m = platform::sim::SimMachine::windows7x64();
    m.codePage = c.codePage;
    useMachine(m);
    EXPECT_EQ(uninstallMessage(*sim_, c.language, c.message, "Acme 2.0"), c.text) << c.language;
  }
  UninstallDefinition d;
  // The LANGUAGE line of the MISCELLANEOUS section is read as the language base.
  ASSERT_TRUE(parseUninstallDefinition(
      "<PROGRAMINFO>\r\nNAME:Acme\r\n</PROGRAMINFO>\r\n<MISCELLANEOUS>\r\nLANGUAGE:800\r\n</MISCELLANEOUS>\r\n"
      "*****END OF UNINSTALL DEFINITION FILE*****\r\n",
      d));
  EXPECT_EQ(d.language, 800);
}

}  // namespace
}  // namespace shelvix::setup
