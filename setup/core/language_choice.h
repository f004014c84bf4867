// Which language block the setup speaks: named by USELANGUAGE:, else the one of the
// system's language id that DISABLELANGUAGE: does not rule out, else English. The
// registry's locale stands in when the system does not answer, and a language whose
// first caption the screen shows as question marks gives way to English.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "setup/platform/platform.h"

namespace shelvix::setup {

// The block base for a Windows language id: its low 10 bits are the primary
// language, bits 10 to 15 the sublanguage. Of the rows whose id (and, for Chinese,
// sublanguage) match and whose word is not in the upper-cased `disableLanguage`,
// the last wins; none gives English.
int languageForId(int languageId, std::string_view disableLanguage);

// A locale as the registry writes it, hexadecimal text such as "00000409": blanks
// are skipped, a to f count in either case. Nothing for a text without a digit or
// with any other character.
std::optional<int> parseLocaleText(std::string_view text);

// The whole choice. `useLanguage` is the USELANGUAGE: setting (a word that names no
// language, such as CHOOSE, counts as none); pass empty texts for the first choice,
// made before the definition file is read.
int chooseLanguage(platform::Platform& platform, std::string_view useLanguage, std::string_view disableLanguage);

// After the first caption (string 1) is shown: English when the text shown holds
// "??" (the system cannot show the language's characters), else the block kept.
int keepReadableLanguage(int blockBase, std::string_view shownCaption);

}  // namespace shelvix::setup
