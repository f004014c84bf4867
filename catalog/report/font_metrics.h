// The two PDF standard fonts the reports use and their character widths, in
// WinAnsiEncoding (Windows-1252, the code page the tables' text arrives in),
// taken from the fonts' AFM metrics at build time. The page model centres and
// right-aligns with these widths; every output draws with the same fonts (or
// their metric twins), so positions agree between printer, preview and PDF.
#pragma once

#include <string_view>

namespace shelvix::catalog::report {

enum class StdFont { Helvetica, TimesRoman };

// "times roman" (any letter case, "Times New Roman" and "Times-Roman" too) is
// Times-Roman; every other name is Helvetica, the reports' default.
StdFont fontFromName(std::string_view name);
// The PDF base font name ("Helvetica", "Times-Roman").
const char* pdfBaseFont(StdFont font);
// Width of one byte of Windows-1252 text in thousandths of the font size.
int charWidth(StdFont font, unsigned char c);
// Width of the text in points at `size`.
double textWidth(StdFont font, double size, std::string_view ansi);

}  // namespace shelvix::catalog::report
