// The lookup edit's logic: the list it offers (a field of another table, in the
// table's order, read afresh whenever the list is about to show) and the key it
// stores (the chosen row's key field, cut to the width of the field it goes
// into, as a dBase field cuts any text). The edit is a choice: a value from the
// list or nothing, never typed text.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "catalog/controls/char_case.h"
#include "storage/component/dataset.h"

namespace shelvix::catalog::controls {

struct LookupSpec {
  std::string keyField;    // field of the edited record that receives the key
  std::string lookupKey;   // key field of the lookup table
  std::string lookupList;  // field whose values the list shows
};

// The list values (trailing blanks removed, empty ones left out) of every record
// of `table`; the table's position is restored afterwards.
std::vector<std::string> lookupValues(storage::Dataset& table, const std::string& listField);

// The key to store for the chosen list value, cut to `width`; nullopt when no
// row has that list value.
std::optional<std::string> lookupKeyFor(storage::Dataset& table, const LookupSpec& spec, const std::string& listValue,
                                        int width);

std::string cutToWidth(std::string_view text, int width);

// What the drop-down shows for a record whose field holds `stored` (trailing
// blanks removed): the empty choice first, then `values`; `selected` is the
// item that stands for `stored`, a value as the field would hold it (cut to
// `width`, in `charCase`). A stored value the list does not hold (the lookup
// row was deleted or renamed) is kept as one more item, so the record shows
// what it holds until the person chooses otherwise.
struct LookupChoices {
  std::vector<std::string> items;
  int selected = 0;
  // Items past the table's values (the kept stored value), never chosen as keys.
  int firstExtra = 0;
};
LookupChoices lookupChoices(const std::vector<std::string>& values, const std::string& stored, int width,
                            CharCase charCase);

}  // namespace shelvix::catalog::controls
