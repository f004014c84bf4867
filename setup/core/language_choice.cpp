// The language choice. The registry values read when the system gives no language
// id are the ones Windows 9x and NT both keep: the default user's locale, and the
// current user's resource locale, which wins when present.
#include "setup/core/language_choice.h"

#include "setup/core/language_blocks/language_blocks.h"
#include "setup/platform/ansi_text.h"

namespace shelvix::setup {

namespace {

bool sublanguageMatches(const LanguageBlock& block, int sub) {
  // An all-zero list accepts every sublanguage. Otherwise zero entries are skipped, so sublanguage
  // 0 never matches a list that has values.
  if (block.sublanguages == std::array<int, 3>{0, 0, 0}) return true;
  for (int s : block.sublanguages)
    if (s != 0 && s == sub) return true;
  return false;
}

std::optional<int> registryLocale(platform::Platform& p, const char* key, const char* name) {
  const auto value = p.registryQueryValue(key, name, platform::RegistryView::Default);
  // A missing value, or a value of any type other than string or expand-string, counts as no
  // locale.
  if (!value || (value->type != platform::RegistryType::String && value->type != platform::RegistryType::ExpandString))
    return std::nullopt;
  return parseLocaleText(value->text);
}

}  // namespace

int languageForId(int languageId, std::string_view disableLanguage) {
  // For example, id 0x0410 gives primary 0x10 (16) and sublanguage 1. That matches the Italian
  // block, whose sublanguage list is all zero, so the result is 500.
  const int primary = languageId & 0x3FF;
  const int sub = (languageId >> 10) & 0x3F;
  const std::string disabled = upperAnsi(disableLanguage);
  int chosen = kEnglishBase;
  for (const auto* block : languageBlocks()) {
    if (block->primaryId != primary || !sublanguageMatches(*block, sub)) continue;
    // This is a substring search, so a text such as "ITALIAN,SPANISH" rules out both words.
    if (disabled.find(block->word) != std::string::npos) continue;
    // There is no break, so a later matching block replaces an earlier one.
    chosen = block->base;
  }
  return chosen;
}

std::optional<int> parseLocaleText(std::string_view text) {
  long long value = 0;
  bool digit = false;
  for (char c : text) {
    int d;
    if (c == ' ' || c == '\t') continue;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      return std::nullopt;
    // Masking to 32 bits keeps the value from overflowing. A longer text keeps only its last eight
    // hex digits.
    value = (value * 16 + d) & 0xFFFFFFFF;
    digit = true;
  }
  if (!digit) return std::nullopt;
  // The top bit is cleared so the result is never negative. For example, "00000409" gives 0x409,
  // which is 1033.
  return static_cast<int>(value & 0x7FFFFFFF);
}

int chooseLanguage(platform::Platform& platform, std::string_view useLanguage, std::string_view disableLanguage) {
  // A named language is taken even when DISABLELANGUAGE: lists it. An empty or unknown word falls
  // through to the system's id.
  if (const auto* named = findLanguageWord(upperAnsi(useLanguage))) return named->base;
  const int id = platform.userLanguageId();
  // Any id of zero or below means the system gave no language.
  if (id > 0) return languageForId(id, disableLanguage);
  auto locale = registryLocale(platform, "HKEY_CURRENT_USER\\Control Panel\\Desktop", "ResourceLocale");
  // The default user's locale is read only when the current user's resource locale is missing or
  // unparsable.
  if (!locale) locale = registryLocale(platform, "HKEY_USERS\\.DEFAULT\\Control Panel\\International", "Locale");
  if (!locale) return kEnglishBase;
  return languageForId(*locale, disableLanguage);
}

int keepReadableLanguage(int blockBase, std::string_view shownCaption) {
  return shownCaption.find("??") == std::string_view::npos ? blockBase : kEnglishBase;
}

}  // namespace shelvix::setup
