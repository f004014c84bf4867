/*
 * Holds the fixed list of the ten reports in a function-local static, built on the first call and
 * returned by reference, so pointers and references into it stay valid for the program's life.
 * reportSpec looks an entry up by id and findReport by command-line name; both only walk the list.
 */
#include "catalog/report/report_list.h"

namespace shelvix::catalog::report {

const std::vector<ReportSpec>& reportSpecs() {
  using O = Orientation;
  // The order of the entries is the order the usage text lists them in.
  static const std::vector<ReportSpec> specs = {
      {ReportId::BookListing, "books", "Books: Print Listing", O::Landscape, "All Book Listing", true},
      {ReportId::DvdListing, "dvds", "Dvd's: Print Listing", O::Landscape, "All DVD Listing", true},
      {ReportId::BookGenreListing, "book-genres", "Book Genre Database: Genre Listing", O::Portrait,
       "Book Genre Listing", true},
      // The leading blanks of the next two titles are theirs.
      {ReportId::FilmGenreListing, "film-genres", "Film Genre Database: Genre Listing", O::Portrait,
       " Film Genre Listing", true},
      {ReportId::RatingListing, "ratings", "Ratings: Rate Listing", O::Portrait, " Film Rating Listing", true},
      {ReportId::SingleBook, "book", "Books: Print This Record", O::Portrait, "Single Book Listing", false},
      {ReportId::SingleDvd, "dvd", "Dvd's: Print This Record", O::Portrait, "Single DVD Listing", false},
      {ReportId::ValueOfBooks, "value-books", "Reports: Value Of Books", O::Portrait,
       "Values and Totals Of Your Book Collection", false},
      {ReportId::ValueOfDvds, "value-dvds", "Reports: Value Of DVD's", O::Portrait,
       "Values and Totals Of Your DVD Collection", false},
      {ReportId::ValueOfBoth, "value-both", "Reports: Value Of Both (Books/DVD's)", O::Portrait,
       "Values and Totals Of Your Book & DVD Collection", false},
  };
  return specs;
}

const ReportSpec& reportSpec(ReportId id) {
  for (const auto& s : reportSpecs())
    if (s.id == id) return s;
  // An id missing from the list falls back to the first entry, so the function always returns a
  // real spec instead of failing.
  return reportSpecs().front();
}

const ReportSpec* findReport(std::string_view name) {
  for (const auto& s : reportSpecs())
    if (name == s.name) return &s;
  return nullptr;
}

}  // namespace shelvix::catalog::report
