// Verification of an index file against its table: whether every tag holds
// exactly the entries that the records and the tag's definition call for. A tag
// is in step when its entries run in tag order, each entry names an existing
// record whose key (from the key expression) is the entry's key and whose FOR
// condition holds, no record has two entries, and, in a tag that is not unique,
// every record whose FOR condition holds has its entry. A unique tag holds one
// entry per key and may lack a key altogether (changing the key of the record
// that held it does not bring in the others), so there only the entries are
// checked, and that no key appears twice. Deleted records keep their keys and
// count like any other.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "storage/engine/engine.h"

namespace shelvix::storage {

struct TagCheck {
  static constexpr std::size_t kMaxListed = 20;  // problems listed per tag; the rest are counted
  std::string tag;
  std::int32_t entries = 0;
  std::vector<std::string> problems;  // readable lines, ANSI
  std::int32_t problemCount = 0;
};

struct IndexCheck {
  std::string file;
  // Set when the file cannot be opened or its tags not compiled at all (the
  // engine's error text); the tags are then not checked.
  std::string failure;
  std::vector<TagCheck> tags;
  bool inStep() const;
};

// Checks the index file at `path` against the table open in the current work
// area. The file is opened once more for reading only, so the work area's own
// index (if any) is neither moved nor changed; the table's record buffer is put
// back afterwards. A file held exclusively elsewhere cannot be opened (failure).
IndexCheck checkIndexFile(Engine& engine, const std::string& path);

}  // namespace shelvix::storage
