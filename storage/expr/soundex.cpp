// The code is the text's first character (a-z upper-cased), then the digits of
// the following letters A-Z (other characters are passed over): a digit counts
// when it differs from the previous letter's digit and is not 0, so a vowel
// between two equal digits lets the second count. Padded with "0" to four.
#include "storage/expr/soundex.h"

namespace shelvix::storage::expr {
namespace {

// Digits of A..Z.
constexpr char kDigits[] = "01230120022455012623010202";

char upperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}
bool isLetter(char c) {
  return c >= 'A' && c <= 'Z';
}

}  // namespace

void soundex(const char* text, std::size_t length, char* out) {
  out[0] = out[1] = out[2] = out[3] = '0';
  if (length == 0) return;
  out[0] = upperAscii(text[0]);
  char previous = isLetter(out[0]) ? kDigits[out[0] - 'A'] : '0';
  int filled = 1;
  for (std::size_t i = 1; i < length && filled < 4; ++i) {
    char c = upperAscii(text[i]);
    if (!isLetter(c)) continue;
    char digit = kDigits[c - 'A'];
    if (digit != previous && digit != '0') out[filled++] = digit;
    previous = digit;
  }
}

}  // namespace shelvix::storage::expr
