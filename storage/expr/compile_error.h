// The context text of a compilation error (code 351): the message, the part of
// the expression around the failure in brackets, and the routine name.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace shelvix::storage::expr {

// "Error in expression : " + message, a line break, the excerpt, a line break
// and " [AssignExpr]". The excerpt is up to 51 characters of the text: from the
// start, or, when the failure lies beyond the 50th character, from 51
// characters before it with a leading "[..."; it ends "...]" when the text goes
// on, else "]". `position` is where reading stopped (just past the failing token).
std::string compileErrorContext(std::string_view text, std::size_t position, std::string_view message);

}  // namespace shelvix::storage::expr
