/*
 * Maps a chosen language to the block and word the windows use, falling back to the English block
 * for a base it does not know. It applies the block's font only to bases 800 through 1200.
 */
#include "setup/core/window_language.h"

#include "setup/core/language_blocks/language_blocks.h"
#include "setup/core/language_captions.h"

namespace shelvix::setup {

void setFactsLanguage(InterfaceFacts& facts, const LanguageText& text) {
  const LanguageBlock* block = findLanguageBlock(text.blockBase());
  if (!block) block = &kEnglishBlock;
  facts.languageBlock = block->base;
  facts.language = block->word;
}

bool switchesFont(int blockBase) {
  return blockBase >= 800 && blockBase <= 1200;
}

void applyLanguageFont(Form& form, int blockBase) {
  if (!switchesFont(blockBase)) return;
  const LanguageFont font = languageFont(blockBase);
  form.fontCharset = font.charset;
  form.fontFace = font.faceUtf8;
}

// Null text is treated as English.
void applyLanguageFont(Form& form, const LanguageText* text) {
  applyLanguageFont(form, text ? text->blockBase() : kEnglishBase);
}

}  // namespace shelvix::setup
