// Code page conversion between ANSI and the OEM pages tables store text in.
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

TEST(CodePage, Utf8Conversion) {
  EXPECT_EQ(CodePage::ansiToUtf8("Caf\xE9 \x80"), "Caf\xC3\xA9 \xE2\x82\xAC");
  EXPECT_EQ(CodePage::utf8ToAnsi("Caf\xC3\xA9 \xE2\x82\xAC"), "Caf\xE9 \x80");
  EXPECT_EQ(CodePage::utf8ToAnsi("\xE4\xB8\xAD"), "?") << "not in the ANSI page";
  EXPECT_EQ(CodePage::utf8ToAnsi("\xC3"), "?") << "truncated sequence";
}

}  // namespace
}  // namespace shelvix::storage::platform
