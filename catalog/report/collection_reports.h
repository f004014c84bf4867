// The catalog's reports over the collection tables, printed onto any page
// sink: the page header they all share, the listings with their counts
// footer, the single-record reports and the value reports. They read the
// tables through the table components, as the screens do, and leave each
// table they walk on its first record (the single-record reports leave it
// where it was).
#pragma once

#include <functional>
#include <string>

#include "catalog/report/page_sink.h"
#include "catalog/report/report_list.h"
#include "catalog/tables/collection_tables.h"

namespace shelvix::catalog::report {

// Records processed and skipped by the last listing or value block. One
// object serves the whole program (the application owns it), so the values
// stay until the next such report starts, and the value blocks share them.
struct ReportCounters {
  int processed = 0;
  int skipped = 0;
};

struct ReportInputs {
  CollectionTables& tables;
  ReportCounters& counters;
  // Today's date as the header prints it (long_date.h); the caller's clock.
  std::string longDate;
  // Around every walk over a table: the screens stop and restart their
  // controls' updates here.
  std::function<void(storage::DbfTable&)> beforeWalk;
  std::function<void(storage::DbfTable&)> afterWalk;
};

// Prints the whole report, first page to last, onto `sink`.
void printReport(ReportId id, ReportInputs& inputs, PageSink& sink);

}  // namespace shelvix::catalog::report
