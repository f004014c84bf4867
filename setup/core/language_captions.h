// Captions built from the program name, its version text and a language string.
// The version text already begins with a blank when it is not empty. Russian puts
// the title word first and places the name inside its success sentence.
#pragma once

#include <string>

#include "setup/core/language_text.h"

namespace shelvix::setup {

// name + version + " " + string n: window titles (string 2), the information and
// disclaimer titles (string 25).
std::string nameAndVersionCaption(const LanguageText& text, int n, const std::string& name, const std::string& version);

// name + " " + string 3; Russian string 3 + " " + name.
std::string titleCaption(const LanguageText& text, const std::string& name);

// string 20 + " " + name, with string 21 when `pleaseWait`.
std::string progressCaption(const LanguageText& text, const std::string& name, bool pleaseWait);

struct SuccessText {
  std::string text;
  // Russian only: string 31 lacks the "..." that marks the name's place. The text is
  // built all the same; the window shows a message box "Error!!" first.
  bool markerMissing = false;
};

// The success sentence (string 31): name + version + " " + string 31, or for
// Russian the text before "...", a blank, name and version, a blank, the rest.
SuccessText successText(const LanguageText& text, const std::string& name, const std::string& version);

// The font the windows switch their captioned controls to for the East Asian and
// Russian blocks: its character set and UTF-8 face name (empty = keep the
// control's face). charset 0 = nothing to switch. When switching fails, the
// windows keep the default character set and the language becomes English.
struct LanguageFont {
  int charset = 0;
  std::string faceUtf8;
};
LanguageFont languageFont(int blockBase);

}  // namespace shelvix::setup
