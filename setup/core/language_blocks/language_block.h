// One language's texts for the setup's windows and messages: 85 strings, string n
// being the resource numbered base + n. The texts are UTF-8 here; the string
// resources of setup.exe and of the uninstaller carry the same texts in the
// language's ANSI code page (tools/language_rc writes them from these tables).
#pragma once

#include <array>

namespace shelvix::setup {

inline constexpr int kLanguageStringCount = 85;

struct LanguageBlock {
  const char* word;  // as USELANGUAGE: and DISABLELANGUAGE: name it
  int index;         // 1 to 12; also the number of the language's disclaimer file
  int base;          // string n is resource base + n
  int primaryId;     // Windows primary language id
  // Sublanguages that select this block; all 0 = any sublanguage.
  std::array<int, 3> sublanguages;
  int codePage;          // the ANSI code page the texts are written in
  int fontCharset;       // charset of the font the windows switch to; 0 = keep the default
  const char* fontFace;  // UTF-8 face name of that font; empty = keep the face
  int resourceLanguage;  // LANG_ and SUBLANG_ of the resource script's LANGUAGE statement
  int resourceSublanguage;
  std::array<const char*, kLanguageStringCount> strings;  // strings 1 to 85; "" for the unused ones
};

extern const LanguageBlock kEnglishBlock;
extern const LanguageBlock kFrenchBlock;
extern const LanguageBlock kSpanishBlock;
extern const LanguageBlock kGermanBlock;
extern const LanguageBlock kItalianBlock;
extern const LanguageBlock kDutchBlock;
extern const LanguageBlock kPortugueseBlock;
extern const LanguageBlock kJapaneseBlock;
extern const LanguageBlock kKoreanBlock;
extern const LanguageBlock kChineseTraditionalBlock;
extern const LanguageBlock kChineseSimplifiedBlock;
extern const LanguageBlock kRussianBlock;

}  // namespace shelvix::setup
