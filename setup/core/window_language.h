// The chosen language as the windows take it: its word and block for their
// captions and sizes, and the font they switch to for the East Asian and Russian
// blocks. Every window and dialog applies the font the same way, so that a
// Japanese notice is as readable as the Japanese wizard.
#pragma once

#include <string>

#include "setup/core/form_model.h"
#include "setup/core/interface_facts.h"
#include "setup/core/language_text.h"

namespace shelvix::setup {

// The word (the disclaimer table's spelling) and block base into the facts.
void setFactsLanguage(InterfaceFacts& facts, const LanguageText& text);

// The language's font into the form: its character set and face for the blocks
// that switch fonts, nothing for the others. Null text: English.
void applyLanguageFont(Form& form, const LanguageText* text);
void applyLanguageFont(Form& form, int blockBase);

// The blocks whose windows switch fonts (Japanese to Russian) and, of those, the
// ones whose script needs a larger size to stay legible.
bool switchesFont(int blockBase);

}  // namespace shelvix::setup
