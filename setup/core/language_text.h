// String n of the current language block. The language layer will provide the
// twelve blocks; until then the English block's texts that the reading steps show
// live here, so every caller already asks by number.
#pragma once

#include <string>

namespace shelvix::setup {

class LanguageText {
 public:
  virtual ~LanguageText() = default;
  // The English text of string n; empty for a number this build does not know yet.
  virtual std::string text(int n) const;
};

}  // namespace shelvix::setup
