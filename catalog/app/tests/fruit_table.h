// The grid's test table: NAME C20, QTY N6, OK L (a logical field, which no
// collection table has) and NOTES M, with five fruits in an order no key has:
// PEAR 3 F, APPLE 9 T (noted "crisp and sweet"), MANGO 1 F, KIWI 5 T, BANANA 7 F.
#pragma once

#include <string>

#include "storage/component/dbf_table.h"
#include "storage/engine/engine.h"

namespace shelvix::catalog::fixtures {

inline void makeFruitTable(const std::string& path) {
  storage::Engine maker;
  storage::DbfTable t(maker);
  t.setDbfFileName(path);
  t.setDbfFields({"name, C, 20, 0", "qty, N, 6, 0", "ok, L, 1, 0", "notes, M, 10, 0"});
  t.setCreateIfNotFound(true);
  t.open();
  const struct {
    const char* name;
    const char* qty;
    const char* ok;
    const char* notes;
  } rows[] = {{"PEAR", "3", "F", ""},
              {"APPLE", "9", "T", "crisp and sweet"},
              {"MANGO", "1", "F", ""},
              {"KIWI", "5", "T", ""},
              {"BANANA", "7", "F", ""}};
  for (const auto& r : rows) {
    t.insert();
    t.fieldByName("NAME").setAsString(r.name);
    t.fieldByName("QTY").setAsString(r.qty);
    t.fieldByName("OK").setAsString(r.ok);
    if (*r.notes) t.fieldByName("NOTES").setAsString(r.notes);
    t.post();
  }
  t.close();
}

}  // namespace shelvix::catalog::fixtures
