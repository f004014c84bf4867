// Builds the bracketed excerpt of a compilation error.
#include "storage/expr/compile_error.h"

namespace shelvix::storage::expr {

std::string compileErrorContext(std::string_view text, std::size_t position, std::string_view message) {
  constexpr std::size_t kShown = 51;
  // Position 60 gives start 9, so the excerpt is characters 9 to 59, ending at the failing token;
  // at positions up to 51 the excerpt starts at 0 with a plain "[".
  std::size_t start = position > 50 ? position - kShown : 0;
  std::string s = "Error in expression : ";
  s += message;
  s += '\n';
  s += start > 0 ? "[..." : "[";
  s += text.substr(start, kShown);
  s += start + kShown < text.size() ? "...]" : "]";
  s += "\n [AssignExpr]";
  return s;
}

}  // namespace shelvix::storage::expr
