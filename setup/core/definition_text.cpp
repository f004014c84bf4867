// Value rules of the definition file.
#include "setup/core/definition_text.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "setup/platform/ansi_text.h"
#include "storage/platform/text.h"

namespace shelvix::setup {

// Returns the view that storage::platform::trim gives back, copied into an owned string.
std::string trimBlanks(std::string_view s) {
  return std::string(storage::platform::trim(s));
}

// Copies only the accepted prefix into `text` and hands that to strtod, so strtod never reads past
// what the rules allow. Example: "  -12.5D3xyz" builds the text "-12.5e3" and gives -12500; "7E"
// keeps only "7", because an exponent letter with no digits after it is dropped.
double leadingNumber(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  std::string text;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) text += s[i++];
  const std::size_t digitsStart = text.size();
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) text += s[i++];
  if (i < s.size() && s[i] == '.') {
    text += s[i++];
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) text += s[i++];
  }
  // Nothing after the sign, or a lone decimal point, counts as no number: "+", "-" and "." all
  // give 0.
  if (text.size() == digitsStart || text.substr(digitsStart) == ".") return 0.0;
  // A 'D' or 'd' exponent marker is rewritten to 'e', which strtod reads.
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
    std::size_t j = i + 1;
    std::string exp = "e";
    if (j < s.size() && (s[j] == '-' || s[j] == '+')) exp += s[j++];
    if (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) {
      while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) exp += s[j++];
      text += exp;
    }
  }
  const double v = std::strtod(text.c_str(), nullptr);
  // An exponent that overflows, such as "1e999", makes strtod return infinity, which reads as 0.
  return std::isfinite(v) ? v : 0.0;
}

bool flagValue(std::string_view s) {
  return leadingNumber(s) != 0.0;
}

// nearbyint follows the current rounding mode; under the default mode "2.5" gives 2 and "3.5"
// gives 4, while "32767.6" rounds to 32768 and throws.
std::int16_t numberValue(std::string_view s) {
  const double r = std::nearbyint(leadingNumber(s));
  if (r < -32768.0 || r > 32767.0) throw std::out_of_range("number does not fit 16 bits");
  return static_cast<std::int16_t>(r);
}

std::size_t findNoCase(std::string_view haystack, std::string_view needle, std::size_t from) {
  // An empty needle matches at `from` itself while `from` is still inside the text.
  if (needle.empty()) return from <= haystack.size() ? from : std::string_view::npos;
  const char first = needle[0];
  const char firstUpper = upperAnsi(first);
  // Placeholders and tags start with a character without case ('<', '/'): find it fast.
  const bool caseless = static_cast<unsigned char>(first) < 0x80 && !std::isalpha(static_cast<unsigned char>(first));
  for (std::size_t i = from; i + needle.size() <= haystack.size(); ++i) {
    if (caseless) {
      // Jumps straight to the next occurrence of the first character; if the rest does not match,
      // the loop's ++i moves past it.
      i = haystack.find(first, i);
      if (i == std::string_view::npos || i + needle.size() > haystack.size()) return std::string_view::npos;
    } else if (upperAnsi(haystack[i]) != firstUpper) {
      continue;
    }
    std::size_t k = 1;
    while (k < needle.size() && upperAnsi(haystack[i + k]) == upperAnsi(needle[k])) ++k;
    if (k == needle.size()) return i;
  }
  return std::string_view::npos;
}

std::string replaceNoCase(std::string_view s, std::string_view placeholder, std::string_view text) {
  std::string out;
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = findNoCase(s, placeholder, from);
    if (at == std::string_view::npos) break;
    out.append(s.substr(from, at - from));
    out.append(text);
    // Scanning resumes in the original text just after the match, so inserted text is never
    // searched again: replacing "<a>" by "<A>" in "x<a>" stops after one replacement.
    from = at + placeholder.size();
  }
  out.append(s.substr(from));
  return out;
}

}  // namespace shelvix::setup
