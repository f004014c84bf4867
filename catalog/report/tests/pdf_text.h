// What a PDF reader (poppler's pdftotext, when the build found it) reads out
// of a PDF file: its text laid out as on the page, one string per page.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace shelvix::catalog::report::testing {

// The pages' text in UTF-8 (form feeds split the pages); nullopt without the
// reader. Trailing blanks of each line are removed.
std::optional<std::vector<std::string>> pdfPages(const std::string& pdfPath);
// A reader writes blanks where it measures gaps between letters, not where the
// text has blank characters (pdftotext makes "» 2" "»2" at some sizes), so the
// reports' texts are compared without blanks; the page model's own text,
// blanks and all, is checked where it is handed to the page.
std::string squeeze(const std::string& text);
std::vector<std::string> squeeze(const std::vector<std::string>& lines);
// The lines of one page that hold text, squeezed.
std::vector<std::string> nonEmptyLines(const std::string& page);

}  // namespace shelvix::catalog::report::testing
