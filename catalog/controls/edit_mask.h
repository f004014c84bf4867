// dBase-style edit masks for the text edits. A mask of only "9"s with at most one
// "." is a numeric template ("9999", "999.99"): up to as many digits before and
// after the point as the mask has, the point itself optional. Any other mask is
// positional: each character of the text must fit the mask character at its
// place ("9" digit, "#" digit, blank or sign, "A" letter, "N" letter or digit,
// "X" anything, "!" anything, made upper case); other mask characters are
// literals, inserted when the user types past them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace shelvix::catalog::controls {

class EditMask {
 public:
  EditMask() = default;
  explicit EditMask(std::string mask);

  bool empty() const { return mask_.empty(); }
  const std::string& mask() const { return mask_; }

  // The text the edit should hold after the user's change produced `text`, or
  // nullopt when the mask refuses it (the edit then keeps its old text). An
  // empty mask takes anything.
  std::optional<std::string> accept(std::string_view text) const;

 private:
  std::optional<std::string> acceptNumeric(std::string_view text) const;
  std::optional<std::string> acceptPositional(std::string_view text) const;

  std::string mask_;
  bool numeric_ = false;
  int integerDigits_ = 0;
  int fractionDigits_ = -1;  // -1: no point allowed
};

}  // namespace shelvix::catalog::controls
