// The boxes through which the catalog's command logic asks the person and
// tells them things. The wx screens show the control layer's boxes; the tests
// answer from a script, so every rule that asks runs without a display.
#pragma once

#include <string>

namespace shelvix::catalog {

class UserPrompts {
 public:
  virtual ~UserPrompts() = default;
  // The control layer's message box: a caption, a one-letter icon code ("?",
  // "i", "!", "x"), the text and the button captions separated by blanks
  // ("&OK" when empty). Returns the pressed button's upper-case access letter.
  // Texts are ANSI (Windows-1252), as the tables hold them.
  virtual char messageBox(const std::string& caption, const std::string& iconCode, const std::string& text,
                          const std::string& buttons) = 0;
};

}  // namespace shelvix::catalog
