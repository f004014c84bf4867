#include "catalog/report/value_block.h"

#include "catalog/report/price_value.h"
#include "storage/index/read_walk.h"

namespace shelvix::catalog::report {

ValueBlock valueBlock(storage::DbfTable& table, ReportInputs& inputs, const std::function<void()>& onRecord) {
  ValueBlock block;
  inputs.counters = ReportCounters{};
  if (inputs.beforeWalk) inputs.beforeWalk(table);
  // Looked up once: the walk may be long.
  storage::Field& price = table.fieldByName("price");
  storage::Field& title = table.fieldByName("title");
  // A shared table's index is read at every step: the walk keeps its share.
  const storage::ReadWalk walk(table.engine(), table.workArea());
  table.first();
  while (!table.eof()) {
    if (table.deletedFlag()) {
      table.next();
      ++inputs.counters.skipped;
    } else {
      ++inputs.counters.processed;
      const double value = priceValue(price.asString());
      block.sum += value;
      if (value > block.highest) {
        block.highest = value;
        block.highestTitle = title.asString();
      }
      if (value < block.lowest) {
        block.lowest = value;
        block.lowestTitle = title.asString();
      }
      table.next();
    }
    if (onRecord) onRecord();
  }
  if (inputs.afterWalk) inputs.afterWalk(table);
  table.first();
  return block;
}

}  // namespace shelvix::catalog::report
