/*
 * Turns print calls into text, shade and line calls on the sink, converting the internal Units to
 * points on the way out. A cursor is shared by all calls: top_ of the current line, the line and
 * page numbers, and the next tab stop. beginPage resets the cursor and then runs the header;
 * endPage runs the footer and then ends the sink page; newPage does the two in that order. A tab
 * cell draws its shading first, then its box lines, then its text cut to the room between its
 * margins. Drawing calls need a page begun by start().
 */
#include "catalog/report/report.h"

#include <algorithm>

namespace shelvix::catalog::report {
namespace {

// kUnitsPerPoint units make one point.
double points(Units u) {
  return static_cast<double>(u) / kUnitsPerPoint;
}

// Adding 0.5 before the truncating cast rounds a non-negative point value to the nearest unit,
// halves upward.
Units unitsOfPoints(double pt) {
  return static_cast<Units>(pt * kUnitsPerPoint + 0.5);
}

}  // namespace

Report::Report(PageSink& sink, Orientation orientation) : sink_(sink), orientation_(orientation) {}

void Report::start() {
  beginPage();
}

void Report::finish() {
  // Without start(), or on a second call, open_ is false and neither the footer nor the sink's
  // endPage runs.
  if (open_) endPage();
}

void Report::beginPage() {
  ++page_;
  line_ = 1;
  top_ = kTopMargin;
  nextTab_ = 0;
  open_ = true;
  sink_.beginPage(points(paperWidth(orientation_)), points(paperHeight(orientation_)));
  if (onHeader) onHeader(*this);
}

void Report::endPage() {
  // The footer runs before the sink closes the page, at the cursor where the body left it.
  if (onFooter) onFooter(*this);
  sink_.endPage();
  open_ = false;
}

void Report::newPage() {
  endPage();
  beginPage();
}

double Report::pageWidth() const {
  return static_cast<double>(paperWidth(orientation_)) / kUnitsPerInch;
}

int Report::linesLeft() const {
  const Units room = paperHeight(orientation_) - kBottomMargin - top_;
  // The count of whole lines of the current font that still fit above the bottom margin, rounded
  // down; 0 once the cursor has reached the margin.
  return room <= 0 ? 0 : static_cast<int>(room / lineHeight());
}

Units Report::baseline() const {
  // The text sits on the line with a fifth of the font size below it for descenders.
  return top_ + lineHeight() - unitsOfPoints(fontSize_ * 0.25);
}

void Report::drawText(std::string_view text, Units x) {
  // Empty text sends nothing, so empty pieces between adjacent tabs add no items to the page.
  if (text.empty()) return;
  sink_.text(points(x), points(baseline()), font_, fontSize_, text);
}

void Report::printLeft(std::string_view text, double x) {
  drawText(text, inchesToUnits(x));
}

void Report::printRight(std::string_view text, double x) {
  // The measured width is subtracted, so the text ends at x.
  drawText(text, inchesToUnits(x) - unitsOfPoints(textWidth(font_, fontSize_, text)));
}

void Report::printCenter(std::string_view text, double x) {
  // Half of the rounded width is subtracted, so the text's middle falls at x.
  drawText(text, inchesToUnits(x) - unitsOfPoints(textWidth(font_, fontSize_, text)) / 2);
}

void Report::newLine() {
  top_ += lineHeight();
  ++line_;
  nextTab_ = 0;
}

void Report::println(std::string_view text) {
  std::size_t tab = text.find('\t');
  drawText(text.substr(0, tab), kLeftMargin);
  // Each pass takes the piece after one tab, up to the next tab or the end of the text; end is
  // npos after the last piece, which ends the loop.
  while (tab != std::string_view::npos) {
    std::size_t end = text.find('\t', tab + 1);
    std::string_view piece =
        text.substr(tab + 1, end == std::string_view::npos ? std::string_view::npos : end - tab - 1);
    // A tab with no stop left goes nowhere, as on a typewriter.
    if (nextTab_ < tabs_.size()) cell(tabs_[nextTab_++], piece);
    tab = end;
  }
  // newLine also resets nextTab_, so the next line starts again at the first stop.
  newLine();
}

void Report::setFont(std::string name, double size) {
  font_ = fontFromName(name);
  fontName_ = std::move(name);
  fontSize_ = size;
}

void Report::clearTabs() {
  tabs_.clear();
  nextTab_ = 0;
}

void Report::setTab(double position, Justify justify, double width, int margin, unsigned boxLines, int shadePercent) {
  // kAfterPrevious starts the stop at the right edge of the last one, or at 0 when there is none.
  // A stop at 1 inch and 2 inches wide puts the next one at 3 inches.
  Units left = position == kAfterPrevious ? (tabs_.empty() ? 0 : tabs_.back().left + tabs_.back().width)
                                          : inchesToUnits(position);
  // Multiplying by kUnitsPerInch before dividing by 100 keeps the hundredths that dividing first
  // would drop in integer arithmetic.
  tabs_.push_back(Tab{left, inchesToUnits(width), margin * kUnitsPerInch / 100, justify, boxLines, shadePercent});
}

void Report::printTab(std::string_view text) {
  // Once the stops run out, the text is dropped, as in println.
  if (nextTab_ >= tabs_.size()) return;
  cell(tabs_[nextTab_++], text);
}

void Report::cell(const Tab& tab, std::string_view text) {
  const Units top = top_;
  const Units height = lineHeight();
  // Any override of 0 or more replaces each stop's own shading, so tabShade(0) turns all shading
  // off; a negative value gives every stop its own shading back.
  const int shade = shadeOverride_ >= 0 ? shadeOverride_ : tab.shade;
  // Shading goes first so that the box lines and the text are drawn over it.
  if (shade > 0) sink_.shade(points(tab.left), points(top), points(tab.width), points(height), shade);
  const double l = points(tab.left), r = points(tab.left + tab.width);
  const double t = points(top), b = points(top + height);
  if (tab.box & kBoxTop) sink_.line(l, t, r, t);
  if (tab.box & kBoxBottom) sink_.line(l, b, r, b);
  if (tab.box & kBoxLeft) sink_.line(l, t, l, b);
  if (tab.box & kBoxRight) sink_.line(r, t, r, b);
  // What does not fit between the margins is cut off at its end.
  const double room = points(tab.width - 2 * tab.margin);
  double used = 0;
  std::size_t fits = 0;
  // Character widths are in thousandths of the font size. The loop stops at the first character
  // that would overflow the room, and the 1e-9 lets an exact fit through. With 20 pt of room and 5
  // pt characters, four are kept and a fifth is cut.
  for (; fits < text.size(); ++fits) {
    double w = charWidth(font_, static_cast<unsigned char>(text[fits])) * fontSize_ / 1000.0;
    if (used + w > room + 1e-9) break;
    used += w;
  }
  text = text.substr(0, fits);
  const Units x =
      tab.justify == Justify::Left ? tab.left + tab.margin : tab.left + tab.width - tab.margin - unitsOfPoints(used);
  drawText(text, x);
}

}  // namespace shelvix::catalog::report
