/*
 * Helpers the lookup edit uses over a Dataset. lookupValues walks the lookup table and puts its
 * position back. lookupKeyFor finds the key through Dataset::lookup. lookupChoices builds the
 * drop-down items, with the empty choice at index 0.
 */
#include "catalog/controls/lookup.h"

#include "storage/platform/text.h"

namespace shelvix::catalog::controls {
using storage::platform::trimRight;

std::vector<std::string> lookupValues(storage::Dataset& table, const std::string& listField) {
  std::vector<std::string> values;
  // An inactive or empty table yields no values and is not moved.
  if (!table.active() || table.isEmpty()) return values;
  auto* field = table.findField(listField);
  if (!field) return values;
  auto mark = table.bookmark();
  // The walk moves the table's own cursor, so the bookmark taken above puts it back for the
  // table's other users.
  for (table.first(); !table.eof(); table.next()) {
    std::string v(trimRight(field->asString()));
    if (!v.empty()) values.push_back(std::move(v));
  }
  table.gotoBookmark(mark);
  return values;
}

std::optional<std::string> lookupKeyFor(storage::Dataset& table, const LookupSpec& spec, const std::string& listValue,
                                        int width) {
  if (!table.active()) return std::nullopt;
  auto found = table.lookup({spec.lookupList}, {listValue}, {spec.lookupKey});
  // The first returned value is the lookup key field's; it is cut to the field's width.
  if (!found || found->empty()) return std::nullopt;
  return cutToWidth(trimRight((*found)[0]), width);
}

std::string cutToWidth(std::string_view text, int width) {
  // A negative width means no cut; with width 3, "ABCDE" becomes "ABC".
  if (width >= 0 && text.size() > static_cast<std::size_t>(width))
    text = text.substr(0, static_cast<std::size_t>(width));
  return std::string(text);
}

LookupChoices lookupChoices(const std::vector<std::string>& values, const std::string& stored, int width,
                            CharCase charCase) {
  LookupChoices c;
  c.items.reserve(values.size() + 2);
  c.items.emplace_back();
  c.items.insert(c.items.end(), values.begin(), values.end());
  // firstExtra is taken before any kept stored value is appended, so it equals values.size() + 1.
  c.firstExtra = static_cast<int>(c.items.size());
  const std::string want(trimRight(stored));
  if (want.empty()) return c;
  for (std::size_t i = 0; i < values.size(); ++i)
    if (trimRight(applyCase(cutToWidth(values[i], width), charCase)) == want) {
      c.selected = static_cast<int>(i) + 1;
      return c;
    }
  // No list value matches the stored text, so it is kept as an extra item past firstExtra and
  // selected.
  c.items.push_back(want);
  c.selected = c.firstExtra;
  return c;
}

}  // namespace shelvix::catalog::controls
