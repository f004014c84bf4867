/*
 * Implements EditMask's two modes. The constructor decides once whether the mask is a numeric
 * template and counts its digits before and after the point. accept then sends the text to
 * acceptNumeric or acceptPositional. acceptPositional walks the mask in step with the text, using
 * fits for each character.
 */
#include "catalog/controls/edit_mask.h"

#include <cctype>

namespace shelvix::catalog::controls {
namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}
bool isLetter(char c) {
  // Besides std::isalpha's letters, every byte of 0xC0 or above counts as a letter.
  return std::isalpha(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0xC0;
}

bool isMaskChar(char m) {
  return m == '9' || m == '#' || m == 'A' || m == 'N' || m == 'X' || m == '!';
}

// Whether `c` fits mask character `m`; `out` gets what is stored.
bool fits(char m, char c, char& out) {
  out = c;
  switch (m) {
    case '9': return isDigit(c);
    case '#': return isDigit(c) || c == ' ' || c == '+' || c == '-';
    case 'A': return isLetter(c);
    case 'N': return isLetter(c) || isDigit(c);
    case 'X': return true;
    case '!': out = static_cast<char>(std::toupper(static_cast<unsigned char>(c))); return true;
    default: return c == m;
  }
}

}  // namespace

EditMask::EditMask(std::string mask) : mask_(std::move(mask)) {
  if (mask_.empty()) return;
  numeric_ = true;
  int dots = 0;
  // Example "999.99": three "9"s give integerDigits_ 3, the dot resets fractionDigits_ from -1 to
  // 0, and the last two "9"s make it 2.
  for (char c : mask_) {
    if (c == '.') {
      ++dots;
      fractionDigits_ = 0;
    } else if (c == '9') {
      (dots ? fractionDigits_ : integerDigits_)++;
    } else {
      numeric_ = false;
    }
  }
  // A mask with two or more dots is read as positional, its dots being literals.
  if (dots > 1) numeric_ = false;
}

std::optional<std::string> EditMask::accept(std::string_view text) const {
  if (mask_.empty()) return std::string(text);
  return numeric_ ? acceptNumeric(text) : acceptPositional(text);
}

std::optional<std::string> EditMask::acceptNumeric(std::string_view text) const {
  int before = 0, after = 0;
  bool point = false;
  for (char c : text) {
    if (c == '.') {
      if (point || fractionDigits_ < 0) return std::nullopt;
      point = true;
    } else if (isDigit(c)) {
      // With "999.99", "123.45" passes, "1234" fails at its fourth digit and "1.234" at the third
      // after the point; an empty text passes.
      if (point ? ++after > fractionDigits_ : ++before > integerDigits_) return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  return std::string(text);
}

std::optional<std::string> EditMask::acceptPositional(std::string_view text) const {
  std::string out;
  std::size_t m = 0;
  for (char c : text) {
    // Typing the next input character where a literal stands puts the literal in.
    while (m < mask_.size() && !isMaskChar(mask_[m]) && c != mask_[m]) out += mask_[m++];
    // Text longer than the mask allows is refused.
    if (m >= mask_.size()) return std::nullopt;
    char stored;
    if (!fits(mask_[m], c, stored)) return std::nullopt;
    out += stored;
    ++m;
  }
  return out;
}

}  // namespace shelvix::catalog::controls
