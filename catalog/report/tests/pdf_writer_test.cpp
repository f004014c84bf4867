// The PDF file as a reader sees it: the text selectable in the right
// characters, one reader page per page, and a file that cannot be made.
#include "catalog/report/pdf_writer.h"

#include <gtest/gtest.h>

#include "catalog/report/tests/pdf_text.h"
#include "storage/tests/support/temp_dir.h"

namespace shelvix::catalog::report {
namespace {

using storage::testing::TempDir;

TEST(PdfWriter, TextReadsBackInItsCharactersOnItsPages) {
  TempDir dir;
  const std::string path = dir.path("t.pdf");
  PdfWriter pdf(path, "ReportPrinter Report");
  ASSERT_TRUE(pdf.ok());
  pdf.beginPage(612, 792);
  pdf.text(72, 100, StdFont::Helvetica, 10, "Total \xBB $12.50 (Caf\xE9 \\ Cr\xE8me)");
  pdf.shade(72, 110, 100, 12, 10);
  pdf.line(72, 122, 172, 122);
  pdf.text(72, 140, StdFont::TimesRoman, 7, "M\xE4rz \x80 5");
  pdf.endPage();
  pdf.beginPage(792, 612);
  pdf.text(72, 100, StdFont::Helvetica, 10, "second page");
  pdf.endPage();
  EXPECT_EQ(pdf.pageCount(), 2);
  ASSERT_TRUE(pdf.close());

  auto pages = testing::pdfPages(path);
  if (!pages) GTEST_SKIP() << "no pdftotext";
  ASSERT_EQ(pages->size(), 2u);
  auto first = testing::nonEmptyLines((*pages)[0]);
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0], testing::squeeze("Total » $12.50 (Café \\ Crème)"));
  EXPECT_EQ(first[1], testing::squeeze("März € 5"));
  EXPECT_EQ(testing::nonEmptyLines((*pages)[1]), std::vector<std::string>{"secondpage"});
}

TEST(PdfWriter, AFileThatCannotBeMadeIsNotOk) {
  TempDir dir;
  PdfWriter pdf(dir.path("no/such/folder/t.pdf"), "x");
  EXPECT_FALSE(pdf.ok());
  EXPECT_FALSE(pdf.close());
}

}  // namespace
}  // namespace shelvix::catalog::report
