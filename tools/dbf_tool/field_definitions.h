// The field definitions `create` takes ("name, type, width, decimals"), held to
// what a dBase table can store exactly as written. The table component would
// correct a definition it cannot make (C 255 becomes 254, N 5,9 becomes 5,3,
// an unknown type becomes C) or fail to create the file at all; the tool
// refuses such a definition instead and says why, before anything is made.
#pragma once

#include <string>
#include <vector>

namespace shelvix::tools {

// Throws Rejected naming the first definition (ANSI lines, each already of the
// right shape) that cannot be made as written: a name that is empty, longer
// than 10 characters, not a letter followed by letters, digits and "_", or
// given twice; a type other than C N F D L M; a C field outside 1 to 254
// characters; an N or F field outside 1 to 20 digits, more than 18 decimals,
// or decimals that leave no room for a digit and the point.
void checkFieldDefinitions(const std::vector<std::string>& lines);

}  // namespace shelvix::tools
