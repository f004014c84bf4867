// Names of a table's companion files (memo, index, semaphore): the table's name
// with its extension replaced.
#pragma once

#include <string>

namespace shelvix::storage {

// `tablePath` with the extension `upperExt` (given in upper case) in place of its
// own ("DBF" assumed when it has none). The new extension takes the letter case
// of the table's own, so "book.dbf" has "book.mdx" beside it and "BOOK.DBF" "BOOK.MDX".
std::string companionPath(const std::string& tablePath, const char* upperExt);

}  // namespace shelvix::storage
