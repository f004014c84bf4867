// The entry screens' picture import and shop links, without the window. A
// picture is whatever bytes the named file holds: they become the current
// record's memo as they are (the picture control decides whether it can draw
// them). The shop links open a fixed department page; no field of the record
// is part of the address.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "catalog/app/record_commands.h"
#include "storage/component/dbf_table.h"

namespace shelvix::catalog {

struct PictureImport {
  enum Outcome {
    NoFile,  // the file name edit was left empty: nothing changes
    Stored,  // the file's bytes are the record's picture now
    Failed,  // the file could not be read; `message` says why
  } outcome = NoFile;
  std::int64_t bytes = 0;
  std::string message;  // UTF-8 (it names the file)
};

// Leaving the file name edit: the text (UTF-8) without trailing blanks names the
// file whose bytes go into `field` of the table's current record, which is posted.
// A file that cannot be read leaves the record as it was (an edit the person
// had already begun stays pending) and is reported, not fatal.
PictureImport importPicture(storage::DbfTable& table, std::string_view fileNameText, const std::string& field = "pic");

// The shop's department page for the screen's kind of item, and the link's caption.
const char* shopAddress(RecordScreenKind kind);
const char* shopLinkCaption();

}  // namespace shelvix::catalog
