// A report's pages kept in memory, for outputs that need them more than once
// or out of order: the preview pages back and forth, the printer prints them
// after asking which. Each page is its list of drawing operations, replayed
// onto any other sink.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "catalog/report/page_sink.h"

namespace shelvix::catalog::report {

class RecordedPages : public PageSink {
 public:
  struct Text {
    double x, baseline;
    StdFont font;
    double size;
    std::string ansi;
  };
  struct Shade {
    double x, y, width, height;
    int percent;
  };
  struct Line {
    double x1, y1, x2, y2;
  };
  using Item = std::variant<Text, Shade, Line>;
  struct Page {
    double width = 0, height = 0;
    std::vector<Item> items;
  };

  int pageCount() const { return static_cast<int>(pages_.size()); }
  const Page& page(int index) const { return pages_.at(static_cast<std::size_t>(index)); }
  // Draws page `index` (from 0) onto `sink`, beginPage and endPage included.
  void replay(int index, PageSink& sink) const;

  void beginPage(double width, double height) override;
  void text(double x, double baseline, StdFont font, double size, std::string_view ansi) override;
  void shade(double x, double y, double width, double height, int percent) override;
  void line(double x1, double y1, double x2, double y2) override;
  void endPage() override {}

 private:
  std::vector<Page> pages_;
};

}  // namespace shelvix::catalog::report
