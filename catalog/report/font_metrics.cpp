/*
 * Maps font names to the two standard fonts and measures text with per-byte width tables included
 * from font_widths.inc. A text's width is the sum of its bytes' widths, which are thousandths of
 * the font size, scaled to points.
 */
#include "catalog/report/font_metrics.h"

#include <cctype>
#include <string>

namespace shelvix::catalog::report {
namespace {
#include "font_widths.inc"
}  // namespace

// Keeps only letters, lowercased, so "Times-Roman" folds to "timesroman" and matches the "times"
// prefix.
StdFont fontFromName(std::string_view name) {
  std::string folded;
  for (char c : name)
    if (std::isalpha(static_cast<unsigned char>(c)))
      folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return folded.rfind("times", 0) == 0 ? StdFont::TimesRoman : StdFont::Helvetica;
}

const char* pdfBaseFont(StdFont font) {
  return font == StdFont::TimesRoman ? "Times-Roman" : "Helvetica";
}

int charWidth(StdFont font, unsigned char c) {
  return font == StdFont::TimesRoman ? kTimesRomanWidths[c] : kHelveticaWidths[c];
}

double textWidth(StdFont font, double size, std::string_view ansi) {
  long total = 0;
  for (char c : ansi) total += charWidth(font, static_cast<unsigned char>(c));
  // For example, widths totalling 1500 at size 8 give 12 points.
  return static_cast<double>(total) * size / 1000.0;
}

}  // namespace shelvix::catalog::report
