// The tokens of an expression. Outside string literals the text is read upper
// case; a name is a letter, "_" or "." followed by letters, digits, "_", "." and
// "->" (alias->field), so ".AND." is a name and a logical operator written right
// after a name or literal runs into it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace shelvix::storage::expr {

enum class Tok {
  End,
  Bad,  // a character that starts no token, an unclosed literal, a malformed number
  Number,
  String,
  Name,
  Plus,
  Minus,
  Star,
  Slash,
  Power,  // ^ or **
  Equal,  // =
  Exact,  // ==
  Less,
  Greater,
  LessEq,
  GreaterEq,
  NotEqual,  // <> or #
  Dollar,
  LParen,
  RParen,
  Comma,
};

struct Token {
  Tok kind = Tok::End;
  std::size_t begin = 0;     // position in the text
  std::size_t end = 0;       // one past the token
  std::string name;          // Name: upper case
  std::string_view text;     // String: the characters between the quotes
  double number = 0;         // Number
  bool callFollows = false;  // Name: "(" follows after blanks
};

class Lexer {
 public:
  explicit Lexer(std::string_view text) : text_(text) {}
  Token next();
  std::size_t position() const { return pos_; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace shelvix::storage::expr
