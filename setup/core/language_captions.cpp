// Caption rules shared by the wizard, the classic window and the dialogs.
#include "setup/core/language_captions.h"

#include "setup/core/language_blocks/language_blocks.h"

namespace shelvix::setup {

std::string nameAndVersionCaption(const LanguageText& text, int n, const std::string& name,
                                  const std::string& version) {
  // No blank is put between name and version. For example, name "App", version " 2.0" and Italian
  // string 2 give "App 2.0 Programma di installazione".
  return name + version + " " + text.text(n);
}

std::string titleCaption(const LanguageText& text, const std::string& name) {
  // Russian puts the title word before the name. Every other block puts it after the name.
  if (text.isRussian()) return text.text(3) + " " + name;
  return name + " " + text.text(3);
}

std::string progressCaption(const LanguageText& text, const std::string& name, bool pleaseWait) {
  std::string s = text.text(20) + " " + name;
  // String 21 begins with its own punctuation and blanks, so it is appended directly.
  if (pleaseWait) s += text.text(21);
  return s;
}

SuccessText successText(const LanguageText& text, const std::string& name, const std::string& version) {
  const std::string s31 = text.text(31);
  if (!text.isRussian()) return {name + version + " " + s31, false};
  const auto marker = s31.find("...");
  // Without the marker, the Russian sentence comes first and the name follows with a trailing
  // blank, and the flag tells the window to warn.
  if (marker == std::string::npos) return {s31 + " " + name + version + " ", true};
  // The blanks around the marker are the ones the rule adds: keep one on each side.
  std::string before = s31.substr(0, marker);
  // The substring after the marker skips its three dots. For example, "A ... B" gives before "A "
  // and after " B", which trim to "A App 2.0 B".
  std::string after = s31.substr(marker + 3);
  while (!before.empty() && before.back() == ' ') before.pop_back();
  while (!after.empty() && after.front() == ' ') after.erase(0, 1);
  return {before + " " + name + version + " " + after, false};
}

LanguageFont languageFont(int blockBase) {
  const LanguageBlock* block = findLanguageBlock(blockBase);
  // A base with no block, or a block with charset 0 such as the Italian, Spanish and Portuguese
  // ones, gives charset 0 and an empty face, meaning nothing to switch.
  if (!block || block->fontCharset == 0) return {};
  return {block->fontCharset, block->fontFace};
}

}  // namespace shelvix::setup
