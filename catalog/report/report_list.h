// The catalog's reports: which exist, under which menu command of which
// screen, and how each is laid out (orientation, header title, footer). The
// command line names them after those menu commands.
#pragma once

#include <string_view>
#include <vector>

#include "catalog/report/page_geometry.h"

namespace shelvix::catalog::report {

enum class ReportId {
  BookListing,
  DvdListing,
  BookGenreListing,
  FilmGenreListing,
  RatingListing,
  SingleBook,
  SingleDvd,
  ValueOfBooks,
  ValueOfDvds,
  ValueOfBoth,
};

struct ReportSpec {
  ReportId id;
  const char* name;         // on the command line: "books", "value-both", ...
  const char* menuCommand;  // where the person finds it, for the usage text
  Orientation orientation;
  const char* title;  // the header's title line
  bool countsFooter;  // the listings' "Records Processed" footer
};

const std::vector<ReportSpec>& reportSpecs();
const ReportSpec& reportSpec(ReportId id);
// The report of that command-line name, or null.
const ReportSpec* findReport(std::string_view name);

}  // namespace shelvix::catalog::report
