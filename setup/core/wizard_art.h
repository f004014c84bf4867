// The setup's own pictures, drawn in code: the wizard's left panel (2400 x 4692
// twips, 160 x 313 pixels) in two designs and its top-right corner picture (825 x
// 825 twips, 55 x 55 pixels) in two colourings. No image files are shipped.
#pragma once

#include <cstdint>
#include <vector>

#include "setup/core/form_model.h"

namespace shelvix::setup {

struct PixelImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // rows top to bottom, 3 bytes a pixel
};

// Empty for a picture that is not drawn here (the icons come from the system).
PixelImage drawPicture(Picture picture);

}  // namespace shelvix::setup
