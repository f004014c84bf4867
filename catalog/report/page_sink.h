// What a finished page is made of, as the page model hands it to an output
// (the PDF file, the recorded pages of the preview and the printer). Lengths
// are points from the page's top-left corner, y growing downwards; text is
// Windows-1252, drawn from its left end on the given baseline.
#pragma once

#include <string_view>

#include "catalog/report/font_metrics.h"

namespace shelvix::catalog::report {

class PageSink {
 public:
  virtual ~PageSink() = default;
  virtual void beginPage(double width, double height) = 0;
  virtual void text(double x, double baseline, StdFont font, double size, std::string_view ansi) = 0;
  // A rectangle filled with `percent` percent of black (10: light grey).
  virtual void shade(double x, double y, double width, double height, int percent) = 0;
  // A thin black line.
  virtual void line(double x1, double y1, double x2, double y2) = 0;
  virtual void endPage() = 0;
};

}  // namespace shelvix::catalog::report
