// The command-line run: which arguments make one, its exit codes, and the
// PDF it writes from the tables of a folder.
#include "catalog/report/report_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "catalog/report/tests/pdf_text.h"
#include "catalog/tables/collection_tables.h"
#include "storage/tests/support/temp_dir.h"

namespace shelvix::catalog::report {
namespace {

using storage::testing::TempDir;
using storage::testing::TestEngine;

// A fixed day passed to the command, so the header's date can be checked exactly.
constexpr storage::expr::CivilDate kToday{2026, 12, 11};

// In these cases any argument beginning with a dash makes a command-line run; a bare folder or no
// argument does not.
TEST(ReportCommand, AnyOptionMakesACommandLineRun) {
  EXPECT_FALSE(isCommandLineRun({}));
  EXPECT_FALSE(isCommandLineRun({"/data/collection"}));
  EXPECT_TRUE(isCommandLineRun({"--report", "books"}));
  EXPECT_TRUE(isCommandLineRun({"folder", "--anything"}));
  EXPECT_TRUE(isCommandLineRun({"-h"}));
}

TEST(ReportCommand, ExitCodes) {
  TempDir dir;
  {
    // A folder with the six tables and one book.
    TestEngine e;
    // The braces end the test engine and its tables before the command opens the same folder.
    std::filesystem::create_directory(dir.path("tables"));
    CollectionTables tables(e.engine, nullptr);
    tables.open(dir.path("tables"));
    tables.bookdat().append();
    // The title holds the one-byte é (\xE9); it reads back from the PDF as UTF-8 é.
    tables.bookdat().fieldByName("title").setAsString("Caf\xE9 Stories");
    tables.bookdat().fieldByName("price").setAsString("9.5");
    ASSERT_TRUE(tables.bookdat().post());
  }
  std::filesystem::create_directory(dir.path("empty"));
  const std::string pdf = dir.path("out.pdf");
  const std::string tables = dir.path("tables");
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* errorPart;
  };
  // Options and the folder may come in any order. A missing folder and a folder without tables
  // both give kReportNoTable, and the empty folder's error names the company table.
  const Case cases[] = {
      {{"--report", "value-books", "--pdf", pdf, tables}, kReportWritten, ""},
      {{tables, "--pdf", pdf, "--report", "books"}, kReportWritten, ""},
      {{"--help"}, kReportUsage, "Usage: shelvix --report NAME --pdf FILE [FOLDER]"},
      {{"--report", "value-books", tables}, kReportUsage, "both --report and --pdf are needed"},
      {{"--report", "novels", "--pdf", pdf}, kReportUsage, "there is no report \"novels\""},
      {{"--report"}, kReportUsage, "--report needs a value"},
      {{"--report", "books", "--pdf", pdf, "--quiet"}, kReportUsage, "unknown option --quiet"},
      {{"--report", "books", "--pdf", pdf, tables, "second"}, kReportUsage, "one folder only"},
      {{"--report", "books", "--pdf", pdf, dir.path("missing")}, kReportNoTable, "no such folder"},
      {{"--report", "books", "--pdf", pdf, dir.path("empty")}, kReportNoTable, "company"},
      {{"--report", "books", "--pdf", dir.path("no/folder/out.pdf"), tables}, kReportNotWritten, "cannot write"},
  };
  for (const auto& c : cases) {
    std::ostringstream err;
    // Deleted before each run, so the exists check reflects only that run: a PDF appears only when
    // the code is kReportWritten.
    std::filesystem::remove(pdf);
    EXPECT_EQ(runReportCommand(c.args, err, kToday, "MM/DD/YYYY"), c.code) << err.str();
    EXPECT_NE(err.str().find(c.errorPart), std::string::npos) << err.str();
    EXPECT_EQ(std::filesystem::exists(pdf), c.code == kReportWritten);
    if (c.code == kReportWritten) {
      EXPECT_EQ(err.str(), "");
    }
  }
  // A folder without tables is left as it was.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path("empty")));

  std::ostringstream err;
  // With the DD.MM.YYYY pattern the header date comes out in German.
  ASSERT_EQ(runReportCommand({"--report", "value-books", "--pdf", pdf, tables}, err, kToday, "DD.MM.YYYY"), 0);
  auto pages = testing::pdfPages(pdf);
  if (!pages) GTEST_SKIP() << "no pdftotext";
  auto lines = testing::nonEmptyLines((*pages)[0]);
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[1],
            testing::squeeze("Date : Freitag, 11. Dezember 2026 Values and Totals Of Your Book Collection Page : 1"));
  // The stored price "9.5" shows as $9.50, from two-decimal money text.
  EXPECT_EQ(lines[3], testing::squeeze("Highest price of book purchased » $9.50 ,the Title is Café Stories"));
}

}  // namespace
}  // namespace shelvix::catalog::report
