// The lookup edit's logic: the list it offers (a field of another table, in the
// table's order) and the key it stores (the chosen row's key field, cut to the
// width of the field it goes into, as a dBase field cuts any text).
#pragma once

#include <optional>
#include <string>
#include <vector>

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

}  // namespace shelvix::catalog::controls
