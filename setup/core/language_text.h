// String n of the current language block: every text the setup's windows show is
// asked for by its number. The English block is built in; any other block is read
// from the running program's string resources (resource base + n), so it reaches
// the caller in the machine's ANSI code page, with '?' for every character that
// page cannot show (which is how an unreadable language is noticed).
#pragma once

#include <string>

#include "setup/platform/platform.h"

namespace shelvix::setup {

class LanguageText {
 public:
  // English.
  LanguageText() = default;
  // The block with this base (100, 200, ... 1200; any other number gives English).
  // The platform must outlive this object.
  LanguageText(platform::Platform& platform, int blockBase);
  virtual ~LanguageText() = default;

  // String n (1 to 85) of the current block; empty for any other number and for the
  // unused strings. A string the program's resources lack comes in English.
  virtual std::string text(int n) const;

  int blockBase() const { return base_; }
  bool isEnglish() const { return base_ == 100; }
  bool isRussian() const { return base_ == 1200; }

 private:
  platform::Platform* platform_ = nullptr;
  int base_ = 100;
};

}  // namespace shelvix::setup
