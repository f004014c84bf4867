// The field definitions create takes: what a dBase table can hold as written
// passes, everything else is refused with its reason instead of being corrected.
#include "tools/dbf_tool/field_definitions.h"

#include <gtest/gtest.h>

#include "tools/dbf_tool/halt.h"

namespace shelvix::tools {
namespace {

// All lines of a case are checked together as one table; fault is a piece expected in the message,
// and every refusal must also say that nothing was created. Width 5 with 4 decimals needs 6: the
// point, the 4 decimals and one digit before them. "A" collides with "a", so names compare without
// case.
TEST(FieldDefinitions, RefusesWhatATableCannotHoldAsWritten) {
  const struct {
    std::vector<std::string> lines;
    std::string fault;  // empty: accepted
  } cases[] = {
      {{"title, C, 30, 0", "qty, n, 20, 18", "born, D, 8, 0", "ok, L, 1, 0", "pic, M, 10, 0", "f, F, 20, 2"}, ""},
      {{"a_1, C, 254, 0", "B2, N, 5, 3", "c, N, 1, 0"}, ""},
      {{"kind, X, 5, 0"}, "field \"kind, X, 5, 0\": type X is not one of C N F D L M"},
      {{"kind, Q, 12, 0"}, "type Q is not one of C N F D L M"},
      {{"a, C, 0, 0"}, "a C field is 1 to 254 characters wide, not 0"},
      {{"note, C, 255, 0"}, "a C field is 1 to 254 characters wide, not 255"},
      {{"a, C, 300, 0"}, "not 300"},
      {{"a, N, 0, 0"}, "an N field is 1 to 20 characters wide, not 0"},
      {{"qty, N, 30, 2"}, "an N field is 1 to 20 characters wide, not 30"},
      {{"a, N, 5, 9"}, "9 decimals need a width of at least 11 (a digit and the point), not 5"},
      {{"a, N, 5, 4"}, "4 decimals need a width of at least 6"},
      {{"a, N, 20, 19"}, "a number has 0 to 18 decimals, not 19"},
      {{", C, 5, 0"}, "the field has no name"},
      {{"abcdefghijk, C, 5, 0"}, "the name is longer than 10 characters"},
      {{"1a, C, 5, 0"}, "a field name starts with a letter (A to Z)"},
      {{"a b, C, 5, 0"}, "a field name holds only letters A to Z, digits and \"_\""},
      {{"caf\xE9, C, 5, 0"}, "a field name holds only letters"},
      {{"a, C, 5, 0", "b, N, 5, 0", "A, N, 5, 0"}, "field \"A, N, 5, 0\": the name is given twice"},
  };
  for (const auto& c : cases) {
    // In each refused case the last line is the one at fault, so it labels every failure.
    SCOPED_TRACE(c.lines.back());
    if (c.fault.empty()) {
      EXPECT_NO_THROW(checkFieldDefinitions(c.lines));
      continue;
    }
    // ADD_FAILURE is reached only when the check returns instead of throwing.
    try {
      checkFieldDefinitions(c.lines);
      ADD_FAILURE() << "accepted";
    } catch (const Rejected& e) {
      EXPECT_NE(std::string(e.what()).find(c.fault), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("nothing was created"), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace shelvix::tools
