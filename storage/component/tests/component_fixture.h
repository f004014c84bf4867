// A table component on a fresh folder, with its warnings and the engine's
// trapped errors recorded.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "storage/component/dbf_table.h"
#include "storage/tests/support/temp_dir.h"

namespace shelvix::storage::testing {

struct RecordingNotifier : UserNotifier {
  std::vector<std::string> shown;
  void warning(const std::string& text) override { shown.push_back(text); }
};

class ComponentTest : public ::testing::Test {
 protected:
  std::unique_ptr<DbfTable> makeTable(const std::string& name, const std::string& file,
                                      std::vector<std::string> fields) {
    auto t = std::make_unique<DbfTable>(*e.operator->(), name);
    t->setNotifier(&notes);
    t->setDbfFileName(dir.path(file));
    t->setDbfFields(std::move(fields));
    return t;
  }
  // Appends records through the dataset protocol: one value per field, in order.
  void add(DbfTable& t, std::vector<std::string> values) {
    t.append();
    for (std::size_t i = 0; i < values.size(); ++i) t.fields()[i]->setAsString(values[i]);
    t.post();
  }
  TempDir dir;
  TestEngine e;
  RecordingNotifier notes;
};

}  // namespace shelvix::storage::testing
