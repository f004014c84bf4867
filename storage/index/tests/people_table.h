// The small table several index tests build on: five people with a name, an
// age and a birth date, stored in an order that no tag has.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "storage/engine/engine.h"

namespace shelvix::storage::testing {

inline void addPerson(Engine& e, const std::string& name, int age, const std::string& born) {
  e.clearRecord();
  e.setFieldText(1, name);
  e.setFieldNumber(2, age);
  e.setFieldText(3, born);
  ASSERT_TRUE(e.append()) << e.lastError().context;
}

// Creates `file` (NAME C12, AGE N3, BORN D) with the five people and leaves it
// open exclusively in the current work area.
inline void createPeople(Engine& e, const std::string& file) {
  ASSERT_TRUE(e.createDbf(file, {{"NAME", 'C', 12, 0}, {"AGE", 'N', 3, 0}, {"BORN", 'D', 8, 0}}));
  ASSERT_TRUE(e.use(file + " EXCLUSIVE"));
  addPerson(e, "Carol", 41, "19850302");
  addPerson(e, "alice", 30, "19940511");
  addPerson(e, "Bob", 25, "19990101");
  addPerson(e, "Dave", 30, "19940511");
  addPerson(e, "Eve", 19, "20050707");
}

}  // namespace shelvix::storage::testing
