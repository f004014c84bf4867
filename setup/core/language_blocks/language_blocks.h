// The twelve language blocks of the setup's texts and the look-ups over them.
#pragma once

#include <array>
#include <string_view>

#include "setup/core/language_blocks/language_block.h"

namespace shelvix::setup {

inline constexpr int kLanguageCount = 12;
inline constexpr int kEnglishBase = 100;

// English first, then in the order of their index (French 2 ... Russian 12).
const std::array<const LanguageBlock*, kLanguageCount>& languageBlocks();
// The block with this base (100, 200, ... 1200); null for any other number.
const LanguageBlock* findLanguageBlock(int base);
// The block a USELANGUAGE: word names ("FRENCH"); null for any other word.
const LanguageBlock* findLanguageWord(std::string_view upperWord);
// The UTF-8 text of the string resource numbered `id` (base + n); null when no
// block has it. The unused strings 69 to 71 are empty texts.
const char* languageString(int id);

}  // namespace shelvix::setup
