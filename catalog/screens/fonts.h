// Fonts by name with fallbacks: the named Windows fonts are often missing on
// Linux, so each request lists look-alikes and ends with one that is always there.
#pragma once

#include <wx/font.h>

#include <initializer_list>

namespace shelvix::catalog::screens {

// The first installed face of `faces`, `pixelHeight` high.
wxFont pickFont(std::initializer_list<const char*> faces, int pixelHeight, wxFontStyle style = wxFONTSTYLE_NORMAL,
                wxFontWeight weight = wxFONTWEIGHT_NORMAL);

}  // namespace shelvix::catalog::screens
