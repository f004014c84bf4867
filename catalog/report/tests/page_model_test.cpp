// The page model: where text, cells, shading and lines land, how lines and
// pages are counted, and when the header and footer run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog/report/report.h"

namespace shelvix::catalog::report {
namespace {

// Records every PageSink call so the tests can check where things land. `pages` counts beginPage
// calls and doubles as the 1-based number of the page being drawn. `open` rises on beginPage and
// falls on endPage, so 0 after finish means every page begun was also ended. Texts and shades
// carry the page they arrived on; lines do not.
struct Recorded : PageSink {
  struct Text {
    int page;
    double x, baseline, size;
    StdFont font;
    std::string text;
  };
  struct Box {
    int page;
    double x, y, w, h;
    int percent;
  };
  int pages = 0;
  int open = 0;
  std::vector<Text> texts;
  std::vector<Box> shades;
  std::vector<std::vector<double>> lines;
  double width = 0, height = 0;
  void beginPage(double w, double h) override {
    ++pages;
    ++open;
    width = w;
    height = h;
  }
  void text(double x, double b, StdFont f, double s, std::string_view t) override {
    texts.push_back({pages, x, b, s, f, std::string(t)});
  }
  void shade(double x, double y, double w, double h, int p) override { shades.push_back({pages, x, y, w, h, p}); }
  void line(double x1, double y1, double x2, double y2) override { lines.push_back({x1, y1, x2, y2}); }
  void endPage() override { --open; }
};

// Portrait is 8.5 inches wide and 792 points tall; landscape is 11 inches wide and 612 points
// tall. Lines fit as whole lines only: at size 7, 540 / 8.4 = 64.3, so the page holds 64.
TEST(PageModel, PaperAndLinesFollowTheFixedGeometry) {
  struct Case {
    Orientation orientation;
    double fontSize;
    double widthInches;
    double heightPoints;
    int linesOnEmptyPage;  // (height - 1 inch of margins) / (1.2 x size), whole lines
  };
  const Case cases[] = {
      {Orientation::Portrait, 10, 8.5, 792, 60},  // 720 / 12
      {Orientation::Landscape, 10, 11, 612, 45},  // 540 / 12
      {Orientation::Landscape, 7, 11, 612, 64},   // 540 / 8.4 = 64.3
      {Orientation::Landscape, 6, 11, 612, 75},   // 540 / 7.2
  };
  for (const auto& c : cases) {
    Recorded sink;
    Report r(sink, c.orientation);
    r.setFont("times roman", c.fontSize);
    r.start();
    EXPECT_DOUBLE_EQ(r.pageWidth(), c.widthInches);
    EXPECT_DOUBLE_EQ(sink.height, c.heightPoints);
    EXPECT_EQ(r.lineNumber(), 1);
    EXPECT_EQ(r.linesLeft(), c.linesOnEmptyPage) << c.fontSize;
    for (int i = 1; i < c.linesOnEmptyPage; ++i) r.newLine();
    EXPECT_EQ(r.lineNumber(), c.linesOnEmptyPage);
    EXPECT_EQ(r.linesLeft(), 1);
    r.newLine();
    EXPECT_EQ(r.linesLeft(), 0);
    r.finish();
  }
}

// The header runs at the top of each page with lineNumber still 1, and it may advance lines
// itself. The footer runs at the end of every page, including the page that finish closes. A
// second finish adds no call and no page, as the four entries, two pages and zero open pages show.
TEST(PageModel, HeaderOnEveryPageFooterAtEveryEndAndNoPageAfterFinish) {
  Recorded sink;
  Report r(sink, Orientation::Portrait);
  std::vector<std::string> calls;
  r.onHeader = [&](Report& rep) {
    calls.push_back("header " + std::to_string(rep.pageNumber()) + " line " + std::to_string(rep.lineNumber()));
    rep.newLine();
  };
  r.onFooter = [&](Report& rep) { calls.push_back("footer " + std::to_string(rep.pageNumber())); };
  r.start();
  r.println("one");
  r.newPage();
  r.println("two");
  r.finish();
  r.finish();
  EXPECT_EQ(calls, (std::vector<std::string>{"header 1 line 1", "footer 1", "header 2 line 1", "footer 2"}));
  EXPECT_EQ(sink.pages, 2);
  EXPECT_EQ(sink.open, 0);
}

TEST(PageModel, AlignmentUsesTheFontWidths) {
  Recorded sink;
  Report r(sink, Orientation::Portrait);
  // Per the comment below, the name "Arial" is measured with Helvetica widths.
  r.setFont("Arial", 10);
  r.start();
  // Helvetica 10: "H" is 722/1000 of the size, "i" 222/1000.
  r.printLeft("Hi", 0.5);
  r.printRight("Hi", 8);
  r.printCenter("Hi", 4.25);
  r.finish();
  ASSERT_EQ(sink.texts.size(), 3u);
  // Width of "Hi" at 10 points: (722 + 222) / 1000 * 10 = 9.44 points.
  const double w = 9.44;
  // Positions are in inches from the page edge: 0.5 inch is 36 points. Right alignment at 8 inches
  // (576 points) starts the text at 566.56. Centring at 4.25 inches (306 points) starts it at
  // 301.28.
  EXPECT_NEAR(sink.texts[0].x, 36, 0.01);
  EXPECT_NEAR(sink.texts[1].x, 576 - w, 0.01);
  EXPECT_NEAR(sink.texts[2].x, 306 - w / 2, 0.01);
  // None of the three calls advances the line, so all share one baseline.
  for (const auto& t : sink.texts) EXPECT_EQ(t.baseline, sink.texts[0].baseline);
}

TEST(PageModel, TabCellsFollowEachOtherAndAlignInsideTheirMargins) {
  Recorded sink;
  Report r(sink, Orientation::Landscape);
  r.setFont("times roman", 10);
  r.start();
  // Reading the arguments from the checks below: a stop at 0.1 inch, right-justified, 1 inch wide,
  // with a margin of 5 hundredths of an inch, all four sides boxed and no shade.
  r.setTab(0.1, Justify::Right, 1.0, 5, kBoxAll, 0);
  // kAfterPrevious starts this stop where the previous cell ends: 0.1 + 1.0 = 1.1 inch, or 79.2
  // points.
  r.setTab(kAfterPrevious, Justify::Left, 2.0, 5, kBoxBottom, 20);
  r.printTab("a");
  r.printTab("b");
  // There is no third stop, so this text is dropped and only two texts reach the page.
  r.printTab("no third stop");
  r.finish();
  ASSERT_EQ(sink.texts.size(), 2u);
  // Right cell: 0.1 to 1.1 inch, margin 0.05: "a" (444) ends at 75.6 points.
  EXPECT_NEAR(sink.texts[0].x, 75.6 - 4.44, 0.01);
  // Left cell from 1.1 inch: text 0.05 inch inside.
  EXPECT_NEAR(sink.texts[1].x, 79.2 + 3.6, 0.01);
  ASSERT_EQ(sink.shades.size(), 1u);
  EXPECT_EQ(sink.shades[0].percent, 20);
  EXPECT_NEAR(sink.shades[0].x, 79.2, 0.01);
  EXPECT_NEAR(sink.shades[0].w, 144, 0.01);
  // The shade is one line tall: 1.2 x 10 = 12 points. It spans the 2-inch cell, which is 144
  // points.
  EXPECT_NEAR(sink.shades[0].h, 12, 0.01);
  EXPECT_EQ(sink.lines.size(), 5u);  // four sides, then the bottom only
}

TEST(PageModel, TabShadeOverridesAndLongTextIsCutAtTheCell) {
  Recorded sink;
  Report r(sink, Orientation::Portrait);
  r.setFont("times roman", 10);
  r.start();
  r.setTab(1, Justify::Left, 0.5, 5, kBoxNone, 0);
  // tabShade overrides the stop's own shade of 0 for the cells that follow. The single recorded
  // shade shows that tabShade(0) turns it off again.
  r.tabShade(10);
  r.printTab("WWWWWWWWWW");  // W is 944: three fit into 0.4 inch (28.8 points)
  // After newLine the tabs start again from the first stop, so "x" still has a cell to print into.
  r.newLine();
  r.tabShade(0);
  r.printTab("x");
  r.finish();
  ASSERT_EQ(sink.texts.size(), 2u);
  // The cell is 0.5 inch less two margins of 0.05, which is 28.8 points. Three W's at 9.44 each
  // take 28.32 and fit; a fourth would need 37.76.
  EXPECT_EQ(sink.texts[0].text, "WWW");
  EXPECT_EQ(sink.shades.size(), 1u);
}

TEST(PageModel, TabsInsideAPrintedLineFillTheCells) {
  Recorded sink;
  Report r(sink, Orientation::Portrait);
  r.start();
  r.setTab(1, Justify::Left, 1, 0, kBoxNone, 0);
  r.setTab(kAfterPrevious, Justify::Left, 1, 0, kBoxNone, 0);
  r.println("lead\tA\tB\tC");
  EXPECT_EQ(r.lineNumber(), 2);
  r.finish();
  ASSERT_EQ(sink.texts.size(), 3u);
  EXPECT_EQ(sink.texts[0].text, "lead");
  EXPECT_DOUBLE_EQ(sink.texts[0].x, 18);
  EXPECT_EQ(sink.texts[1].text, "A");
  // The cells have a margin of 0, so "A" starts exactly at the 1-inch stop (72 points) and "B" at
  // 2 inches (144 points).
  EXPECT_DOUBLE_EQ(sink.texts[1].x, 72);
  EXPECT_EQ(sink.texts[2].text, "B");
  EXPECT_DOUBLE_EQ(sink.texts[2].x, 144);
}

}  // namespace
}  // namespace shelvix::catalog::report
