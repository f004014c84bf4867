// Reading tokens. Numbers are digits with at most one "." and "E" characters
// (1E5; no sign after the E, and no sign of their own: the sign is the unary
// operator); a number that does not read completely is a syntax error.
#include "storage/expr/lexer.h"

#include <charconv>
#include <limits>

namespace shelvix::storage::expr {
namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}
bool isLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool startsName(char c) {
  return isLetter(c) || c == '_' || c == '.';
}
bool inName(char c) {
  return startsName(c) || isDigit(c);
}
// Only ASCII a-z change; any other byte, including bytes of 128 and up, stays as it is.
char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}
// Only space and tab separate tokens; any other control character falls through to Tok::Bad.
bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

}  // namespace

// Skips leading blanks, then reads exactly one token. At the end of the text it returns Tok::End
// with begin equal to end.
Token Lexer::next() {
  while (pos_ < text_.size() && isBlank(text_[pos_])) ++pos_;
  Token t;
  t.begin = pos_;
  if (pos_ >= text_.size()) {
    t.end = pos_;
    return t;
  }
  const char c = text_[pos_];
  auto one = [&](Tok kind, std::size_t length = 1) {
    pos_ += length;
    t.kind = kind;
    t.end = pos_;
    return t;
  };
  auto peek = [&](std::size_t ahead) { return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0'; };

  // A literal runs to the next copy of its own opening quote and has no escape, so 'it"s' is a
  // valid text. An unclosed literal consumes the rest of the text and yields Tok::Bad.
  if (c == '"' || c == '\'') {
    std::size_t close = text_.find(c, pos_ + 1);
    if (close == std::string_view::npos) {
      pos_ = text_.size();
      t.kind = Tok::Bad;
      t.end = pos_;
      return t;
    }
    // `text` is a view into the source text, so it is valid only as long as that text is.
    t.text = text_.substr(pos_ + 1, close - pos_ - 1);
    return one(Tok::String, close + 1 - pos_);
  }
  // E is taken at any place among the digits, so the scan is loose and from_chars decides. "1.2.3"
  // stops at the second point and gives 1.2, and ".3" then starts a name.
  if (isDigit(c)) {
    std::size_t end = pos_;
    bool point = false;
    while (end < text_.size()) {
      char d = upper(text_[end]);
      if (isDigit(d) || d == 'E') {
        ++end;
      } else if (d == '.' && !point) {
        point = true;
        ++end;
      } else {
        break;
      }
    }
    std::string digits(text_.substr(pos_, end - pos_));
    for (auto& d : digits) d = upper(d);
    // "12." reads as 12: from_chars wants a digit after the point.
    std::string readable = digits.back() == '.' ? digits + "0" : digits;
    auto r = std::from_chars(readable.data(), readable.data() + readable.size(), t.number);
    bool whole = r.ptr == readable.data() + readable.size();
    if (r.ec == std::errc::result_out_of_range && whole) {
      // The exponent has no sign, so only a too large number gets here (1E999).
      t.number = std::numeric_limits<double>::infinity();
      r.ec = std::errc();
    }
    // A number counts only when from_chars used every scanned character. "1E" reads just "1", so
    // the token is Tok::Bad.
    return one(r.ec == std::errc() && whole ? Tok::Number : Tok::Bad, end - pos_);
  }
  if (startsName(c)) {
    std::size_t end = pos_;
    while (end < text_.size()) {
      if (inName(text_[end])) {
        ++end;
      } else if (text_[end] == '-' && end + 1 < text_.size() && text_[end + 1] == '>') {
        end += 2;
      } else {
        break;
      }
    }
    t.name.assign(text_.substr(pos_, end - pos_));
    for (auto& d : t.name) d = upper(d);
    // The blanks are only looked past here, not consumed. "RECNO ()" therefore still counts as a
    // call.
    std::size_t after = end;
    while (after < text_.size() && isBlank(text_[after])) ++after;
    t.callFollows = after < text_.size() && text_[after] == '(';
    return one(Tok::Name, end - pos_);
  }
  switch (c) {
    case '+': return one(Tok::Plus);
    case '-': return one(Tok::Minus);
    // The two-character operators are tested before their one-character prefixes: ** before *, ==
    // before =, and <= and <> before <.
    case '*': return peek(1) == '*' ? one(Tok::Power, 2) : one(Tok::Star);
    case '/': return one(Tok::Slash);
    case '^': return one(Tok::Power);
    case '=': return peek(1) == '=' ? one(Tok::Exact, 2) : one(Tok::Equal);
    case '<':
      if (peek(1) == '=') return one(Tok::LessEq, 2);
      if (peek(1) == '>') return one(Tok::NotEqual, 2);
      return one(Tok::Less);
    case '>': return peek(1) == '=' ? one(Tok::GreaterEq, 2) : one(Tok::Greater);
    case '#': return one(Tok::NotEqual);
    case '$': return one(Tok::Dollar);
    case '(': return one(Tok::LParen);
    case ')': return one(Tok::RParen);
    case ',': return one(Tok::Comma);
    // Even an unknown character is consumed, so the position always moves past it.
    default: return one(Tok::Bad);
  }
}

}  // namespace shelvix::storage::expr
