// Small helpers shared by the wx controls: table text (ANSI, Windows-1252) to
// and from wx strings, and Windows colour values to wxColour.
#pragma once

#include <wx/colour.h>
#include <wx/string.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace shelvix::catalog::controls {

wxString fromAnsi(std::string_view ansi);
// Characters that Windows-1252 cannot hold become "?", as the tables would store them.
std::string toAnsi(const wxString& text);
inline wxColour toWxColour(std::uint32_t bgr) {
  return wxColour(static_cast<unsigned char>(bgr & 0xFF), static_cast<unsigned char>(bgr >> 8 & 0xFF),
                  static_cast<unsigned char>(bgr >> 16 & 0xFF));
}
inline std::uint32_t fromWxColour(const wxColour& c) {
  return static_cast<std::uint32_t>(c.Blue()) << 16 | static_cast<std::uint32_t>(c.Green()) << 8 | c.Red();
}

}  // namespace shelvix::catalog::controls
