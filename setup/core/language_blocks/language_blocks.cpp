// The twelve blocks in the order of their index, and the look-ups by base and word.
#include "setup/core/language_blocks/language_blocks.h"

namespace shelvix::setup {

// Returns one function-local static array, built on the first call. Slot i holds the block whose
// index is i + 1. Every look-up below scans the blocks in this order.
const std::array<const LanguageBlock*, kLanguageCount>& languageBlocks() {
  static const std::array<const LanguageBlock*, kLanguageCount> blocks = {&kEnglishBlock,
                                                                          &kFrenchBlock,
                                                                          &kSpanishBlock,
                                                                          &kGermanBlock,
                                                                          &kItalianBlock,
                                                                          &kDutchBlock,
                                                                          &kPortugueseBlock,
                                                                          &kJapaneseBlock,
                                                                          &kKoreanBlock,
                                                                          &kChineseTraditionalBlock,
                                                                          &kChineseSimplifiedBlock,
                                                                          &kRussianBlock};
  return blocks;
}

const LanguageBlock* findLanguageBlock(int base) {
  for (const auto* block : languageBlocks())
    if (block->base == base) return block;
  return nullptr;
}

const LanguageBlock* findLanguageWord(std::string_view upperWord) {
  // The comparison is exact and case-sensitive, so callers must upper-case the word first, as
  // chooseLanguage does with upperAnsi.
  for (const auto* block : languageBlocks())
    if (upperWord == block->word) return block;
  return nullptr;
}

const char* languageString(int id) {
  // Integer division drops the last two digits to find the base. For example, id 531 gives base
  // 500 and n = 31.
  const LanguageBlock* block = findLanguageBlock(id / 100 * 100);
  const int n = id % 100;
  // Gives null when no block has that base (such as 1300), for n = 0 (such as id 500), and for n
  // from 86 to 99.
  if (!block || n < 1 || n > kLanguageStringCount) return nullptr;
  // n counts from 1 and the array from 0. The unused strings 69 to 71 come back as empty texts,
  // not null.
  return block->strings[static_cast<std::size_t>(n - 1)];
}

}  // namespace shelvix::setup
