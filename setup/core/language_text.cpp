// English from the built-in block; the others through the program's resources.
#include "setup/core/language_text.h"

#include "setup/core/language_blocks/language_blocks.h"

namespace shelvix::setup {

LanguageText::LanguageText(platform::Platform& platform, int blockBase) : platform_(&platform) {
  if (findLanguageBlock(blockBase)) base_ = blockBase;
}

std::string LanguageText::text(int n) const {
  if (n < 1 || n > kLanguageStringCount) return {};
  if (platform_ && base_ != kEnglishBase) {
    if (auto s = platform_->programString(base_ + n)) return *s;
  }
  return kEnglishBlock.strings[static_cast<std::size_t>(n - 1)];
}

}  // namespace shelvix::setup
