// One block of a value report: the highest and lowest price with the title
// that carries each, the sum of the prices and the number of items, over the
// records of a table not marked for deletion (price_value.h reads the
// prices). Ties keep the record met first.
#pragma once

#include <string>

#include "catalog/report/collection_reports.h"
#include "storage/component/dbf_table.h"

namespace shelvix::catalog::report {

struct ValueBlock {
  double highest = 0.0;
  std::string highestTitle = "high";
  double lowest = 10000.0;
  std::string lowestTitle = "low";
  double sum = 0.0;
};

// Walks the table from its first record to its end (the inputs' walk hooks
// around it) and leaves it on its first record. The items counted and the
// records skipped are the program-wide counters, set to 0 first. `onRecord`,
// when given, runs after each record (the report's page rule).
ValueBlock valueBlock(storage::DbfTable& table, ReportInputs& inputs, const std::function<void()>& onRecord = {});

}  // namespace shelvix::catalog::report
