/*
 * Scales each channel of a $00BBGGRR colour, capping it at 255; red 128 times 1.1 gives 140.
 */
#include "catalog/app/colors.h"

#include <algorithm>

namespace shelvix::catalog {

ColorValue scaleColor(ColorValue color, double factor) {
  auto scale = [factor](int channel) { return static_cast<int>(std::min(255.0, channel * factor)); };
  return colorOf(scale(redOf(color)), scale(greenOf(color)), scale(blueOf(color)));
}

}  // namespace shelvix::catalog
