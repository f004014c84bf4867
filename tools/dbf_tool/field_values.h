// Field values as the tool shows and takes them, the same for dump, export,
// search, append and import (ANSI here; the callers convert to and from UTF-8):
//   C  the text without trailing blanks
//   N  the stored text without blanks (F alike)
//   D  YYYYMMDD, empty when blank; append and import also take YYYY-MM-DD
//   L  T or F, empty when blank; append and import also take Y/N, yes/no,
//      true/false and .T./.F. in any case (the usage text says so); '?' (not
//      yet decided, as some dBase programs write it) shows and is taken as '?'
//   M  shown as the memo's length in bytes, or its text when asked; append and
//      import write text
// A value the field cannot hold exactly is refused with Rejected instead of
// being cut, rounded or replaced (unless ValueOptions::truncate allows it).
#pragma once

#include <string>
#include <string_view>

#include "storage/component/field.h"

namespace shelvix::tools {

// The field's value in the current record, as above; a memo shows its length
// in bytes, or its text when `memoText` is set.
std::string shownValue(const storage::Field& field, bool memoText = false);

struct ValueOptions {
  // Cut C text that is too long to the field's width, and round numbers with
  // more decimals than the field holds, instead of refusing them.
  bool truncate = false;
};

// Stores the ANSI text in the field of the dataset's edit buffer (the dataset
// must be in insert or edit state). Throws Rejected with a reason that does not
// name the field (the caller adds where the value came from).
void assignValue(storage::Field& field, std::string_view ansi, ValueOptions options = {});

}  // namespace shelvix::tools
