// Where a report page puts things. The reports were laid out for a report
// system that chose paper, margins and line spacing itself, so those are fixed
// here, once, for the printer, the preview and the PDF file alike:
//   - paper: US Letter, 8.5 x 11 inches, turned for landscape reports;
//   - horizontal positions are measured from the paper's left edge (the header
//     puts the date at 0.5 and the page number's right edge at 8); a whole
//     line of text starts 0.25 inch in, where every printer still prints;
//   - the first line of a page starts 0.5 inch below the top edge, and no line
//     may reach into the last 0.5 inch;
//   - a line is 1.2 times the current font size high (7-point lines are 8.4
//     points, 10-point lines 12 points); the line number counts the lines
//     started on the page, whatever their height;
//   - "lines left" is the number of whole lines of the current height that
//     still fit from the top of the current line down to the bottom margin,
//     the current line included;
//   - the font of a report that sets none (the value reports, the single-record
//     reports, the one-column lists, and every first page header) is Helvetica
//     8 points: the size at which the longest date ("Wednesday, September 30th")
//     still ends before the longest centred title of a portrait header begins,
//     and the 200 dashes above and below it fit the paper's width. "times
//     roman" is Times-Roman. Both are PDF standard fonts.
// Lengths inside the page model are whole hundredths of a point, so that line
// arithmetic, and with it every page break, is exact.
#pragma once

#include <cstdint>

namespace shelvix::catalog::report {

enum class Orientation { Portrait, Landscape };

// Hundredths of a point: 7200 to the inch.
using Units = std::int64_t;
inline constexpr Units kUnitsPerInch = 7200;
inline constexpr Units kUnitsPerPoint = 100;

inline constexpr Units kPaperShortSide = 8 * kUnitsPerInch + kUnitsPerInch / 2;  // 8.5 in
inline constexpr Units kPaperLongSide = 11 * kUnitsPerInch;
inline constexpr Units kTopMargin = kUnitsPerInch / 2;
inline constexpr Units kBottomMargin = kUnitsPerInch / 2;
inline constexpr Units kLeftMargin = kUnitsPerInch / 4;

inline constexpr const char* kDefaultFontName = "Helvetica";
inline constexpr double kDefaultFontSize = 8;

inline constexpr Units paperWidth(Orientation o) {
  return o == Orientation::Portrait ? kPaperShortSide : kPaperLongSide;
}
inline constexpr Units paperHeight(Orientation o) {
  return o == Orientation::Portrait ? kPaperLongSide : kPaperShortSide;
}
// 1.2 times the font size, rounded to whole units.
inline constexpr Units lineHeightFor(double fontSize) {
  return static_cast<Units>(fontSize * 120.0 + 0.5);
}
inline constexpr Units inchesToUnits(double inches) {
  return static_cast<Units>(inches * kUnitsPerInch + (inches < 0 ? -0.5 : 0.5));
}

}  // namespace shelvix::catalog::report
