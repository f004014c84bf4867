// Colours as the catalog stores them: Windows colour values $00BBGGRR (red in the
// low byte), the form the settings file holds. ScaleColor derives every screen's
// background from the main window's colour.
#pragma once

#include <cstdint>

namespace shelvix::catalog {

using ColorValue = std::uint32_t;

// The main window's colour when the settings file has none: red 128, green 255, blue 255.
inline constexpr ColorValue kDefaultMainColor = 0xFFFF80;
// Every screen and dialog is painted with ScaleColor(main colour, this).
inline constexpr double kScreenColorFactor = 1.1;

inline constexpr int redOf(ColorValue c) {
  return static_cast<int>(c & 0xFF);
}
inline constexpr int greenOf(ColorValue c) {
  return static_cast<int>((c >> 8) & 0xFF);
}
inline constexpr int blueOf(ColorValue c) {
  return static_cast<int>((c >> 16) & 0xFF);
}
inline constexpr ColorValue colorOf(int red, int green, int blue) {
  return static_cast<ColorValue>(blue) << 16 | static_cast<ColorValue>(green) << 8 | static_cast<ColorValue>(red);
}

// Each channel times `factor` in double precision, capped at 255 per channel and
// truncated; bits 24-31 of the input are ignored and 0 in the result.
ColorValue scaleColor(ColorValue color, double factor);

}  // namespace shelvix::catalog
