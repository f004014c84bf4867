// A PDF file of report pages, written as the pages come: the standard Type 1
// fonts Helvetica and Times-Roman in WinAnsiEncoding (so the Windows-1252 text
// of the tables goes in byte for byte and reads back as typed, "»" and
// accented letters included), grey fills and lines; each page's content is
// compressed. Nothing is embedded, so the file is small and any reader has the
// fonts. Holds one page at a time.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "catalog/report/page_sink.h"

namespace shelvix::catalog::report {

class PdfWriter : public PageSink {
 public:
  // Creates (or replaces) the file; `path` is UTF-8. ok() tells whether that worked.
  PdfWriter(const std::string& path, std::string title);
  PdfWriter(const PdfWriter&) = delete;
  PdfWriter& operator=(const PdfWriter&) = delete;

  bool ok() const { return file_.is_open() && !failed_; }
  // Writes the page tree, the cross-reference table and the trailer. False when
  // any write failed (the file is then incomplete).
  bool close();
  int pageCount() const { return static_cast<int>(pageObjects_.size()); }

  void beginPage(double width, double height) override;
  void text(double x, double baseline, StdFont font, double size, std::string_view ansi) override;
  void shade(double x, double y, double width, double height, int percent) override;
  void line(double x1, double y1, double x2, double y2) override;
  void endPage() override;

 private:
  int beginObject();
  void write(std::string_view bytes);
  void number(double v);

  std::ofstream file_;
  std::string title_;
  bool failed_ = false;
  std::uint64_t offset_ = 0;
  std::vector<std::uint64_t> objectOffsets_;  // [n - 1] for object n
  std::vector<int> pageObjects_;
  std::string content_;
  double width_ = 0;
  double height_ = 0;
  int grey_ = 0;  // fill colour set in this page's content
};

}  // namespace shelvix::catalog::report
