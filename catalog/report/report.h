// The page model the reports print through: a cursor on lines of the current
// font, text placed centred, left- or right-aligned at positions in inches,
// tab stops that make boxed and shaded cells, and the page header and footer
// called as each page begins and ends. Page size, margins and line height are
// those of page_geometry.h. The finished pages go to a PageSink one by one, so
// a report of any length needs the memory of one page.
//
// Use: set onHeader/onFooter, start(), print, finish(). The sink must outlive
// the report. Text is Windows-1252.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/report/font_metrics.h"
#include "catalog/report/page_geometry.h"
#include "catalog/report/page_sink.h"

namespace shelvix::catalog::report {

enum class Justify { Left, Right };

// Box lines of a tab cell.
enum BoxLines : unsigned { kBoxNone = 0, kBoxLeft = 1, kBoxRight = 2, kBoxTop = 4, kBoxBottom = 8, kBoxAll = 15 };

// A tab stop position meaning "right after the previous stop".
inline constexpr double kAfterPrevious = -32768;

class Report {
 public:
  Report(PageSink& sink, Orientation orientation);

  // Called at the top of every page (the cursor on its first line) and at its
  // end (the cursor where the body left it).
  std::function<void(Report&)> onHeader;
  std::function<void(Report&)> onFooter;

  // Begins the first page; finish() ends the last one. Nothing is printed
  // outside the two.
  void start();
  void finish();

  double pageWidth() const;  // inches
  int pageNumber() const { return page_; }
  int lineNumber() const { return line_; }
  int linesLeft() const;

  // On the current line, which stays current.
  void printCenter(std::string_view text, double x);
  void printLeft(std::string_view text, double x);
  void printRight(std::string_view text, double x);
  // The text as a whole line from the left margin, each tab character moving to
  // the next tab stop (the text after it goes into that stop's cell); then the
  // next line.
  void println(std::string_view text);
  void newLine();
  // Ends this page (footer) and begins the next (header).
  void newPage();

  const std::string& fontName() const { return fontName_; }
  double fontSize() const { return fontSize_; }
  void setFont(std::string name, double size);

  void clearTabs();
  // `position` in inches or kAfterPrevious; `margin` in hundredths of an inch
  // kept free inside the cell on the side the text is aligned to (and on the
  // other, so that long text is cut short of the border).
  void setTab(double position, Justify justify, double width, int margin, unsigned boxLines, int shadePercent);
  // The text into the next tab cell of this line.
  void printTab(std::string_view text);
  // Shading of the cells printed from now on (instead of each stop's own).
  void tabShade(int percent) { shadeOverride_ = percent; }

 private:
  struct Tab {
    Units left;
    Units width;
    Units margin;
    Justify justify;
    unsigned box;
    int shade;
  };
  void beginPage();
  void endPage();
  void drawText(std::string_view text, Units x);
  void cell(const Tab& tab, std::string_view text);
  Units baseline() const;
  Units lineHeight() const { return lineHeightFor(fontSize_); }

  PageSink& sink_;
  Orientation orientation_;
  StdFont font_ = StdFont::Helvetica;
  std::string fontName_ = kDefaultFontName;
  double fontSize_ = kDefaultFontSize;
  std::vector<Tab> tabs_;
  std::size_t nextTab_ = 0;
  int shadeOverride_ = -1;
  int page_ = 0;
  int line_ = 1;
  Units top_ = 0;  // of the current line
  bool open_ = false;
};

}  // namespace shelvix::catalog::report
