// Shelves of books on a gradient: the left panel; a single box: the corner.
#include "setup/core/wizard_art.h"

#include <algorithm>
#include <cmath>

namespace shelvix::setup {

namespace {

struct Rgb {
  int r, g, b;
};

// A linear blend, truncated toward zero: t of 0 gives a and t of 1 gives b, so black to white at
// 0.5 gives 127.
Rgb mix(Rgb a, Rgb b, double t) {
  return {static_cast<int>(a.r + (b.r - a.r) * t), static_cast<int>(a.g + (b.g - a.g) * t),
          static_cast<int>(a.b + (b.b - a.b) * t)};
}

class Canvas {
 public:
  // The buffer starts zeroed, so an unpainted pixel is black.
  Canvas(int w, int h) : image_{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 3)} {}
  void set(int x, int y, Rgb c) {
    // Pixels outside the canvas are dropped, so shapes may overhang the edges. Each channel is
    // clamped to 0..255.
    if (x < 0 || y < 0 || x >= image_.width || y >= image_.height) return;
    // Example: pixel (2, 1) on a 160-wide canvas starts at byte (160 + 2) * 3 = 486.
    auto* p = &image_.rgb[(static_cast<std::size_t>(y) * image_.width + x) * 3];
    p[0] = static_cast<std::uint8_t>(std::clamp(c.r, 0, 255));
    p[1] = static_cast<std::uint8_t>(std::clamp(c.g, 0, 255));
    p[2] = static_cast<std::uint8_t>(std::clamp(c.b, 0, 255));
  }
  void fill(int x, int y, int w, int h, Rgb c) {
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) set(i, j, c);
  }
  void gradient(Rgb top, Rgb bottom) {
    // t runs from 0 to (height - 1) / height, so the last row stops just short of the bottom
    // colour.
    for (int y = 0; y < image_.height; ++y)
      fill(0, y, image_.width, 1, mix(top, bottom, static_cast<double>(y) / image_.height));
  }
  // Moves the image out, so take is called once, when drawing is finished.
  PixelImage take() { return std::move(image_); }
  int width() const { return image_.width; }

 private:
  PixelImage image_;
};

// A row of books standing on a shelf board whose top is at `shelf`.
void books(Canvas& c, int shelf, int seed, const Rgb* palette, int colours) {
  int x = 14;
  int i = seed;
  // Books are laid left to right from x 14 until x reaches width - 18, which is 142 on the panel.
  // The seed varies the sizes and colours from shelf to shelf.
  while (x < c.width() - 18) {
    // Example: i of 0 gives an 8 x 30 book and i of 1 a 15 x 43 one. Widths stay within 8..16 and
    // heights within 30..51.
    const int w = 8 + (i * 7) % 9;
    const int h = 30 + (i * 13) % 22;
    const Rgb col = palette[i % colours];
    c.fill(x, shelf - h, w, h, col);
    // A pale band 5 px below each book's top and a darker right edge give the spine some shape.
    c.fill(x, shelf - h + 5, w, 2, mix(col, {255, 255, 255}, 0.5));
    c.fill(x + w - 1, shelf - h, 1, h, mix(col, {0, 0, 0}, 0.35));
    x += w + 1;
    ++i;
  }
  // The board, 6 px thick with a 2 px shadow below it, is drawn after the books and spans from x 8
  // to width - 8.
  c.fill(8, shelf, c.width() - 16, 6, {120, 84, 48});
  c.fill(8, shelf + 6, c.width() - 16, 2, {80, 54, 30});
}

PixelImage leftPanel(bool second) {
  Canvas c(160, 313);
  if (second) {
    c.gradient({18, 92, 84}, {196, 228, 214});
  } else {
    c.gradient({16, 48, 128}, {150, 186, 236});
  }
  static const Rgb warm[] = {{196, 64, 48}, {232, 176, 56}, {64, 128, 72}, {60, 84, 160}, {150, 70, 140}};
  static const Rgb cool[] = {{36, 110, 160}, {230, 230, 220}, {200, 120, 40}, {90, 60, 120}, {40, 140, 110}};
  // Shelves sit at y 90, 154, 218 and 282, so the last board ends at 290, inside the 313-pixel
  // height. Seeds are 0, 3, 6 and 9, plus 1 for the second design.
  for (int k = 0; k < 4; ++k) books(c, 90 + k * 64, k * 3 + (second ? 1 : 0), second ? cool : warm, 5);
  return c.take();
}

PixelImage corner(bool second) {
  Canvas c(55, 55);
  c.gradient(second ? Rgb{232, 246, 240} : Rgb{236, 242, 252}, {255, 255, 255});
  const Rgb box = second ? Rgb{26, 120, 104} : Rgb{40, 80, 170};
  // A box with an open lid, seen a little from above.
  c.fill(12, 24, 32, 22, box);
  c.fill(12, 24, 32, 3, mix(box, {255, 255, 255}, 0.4));
  // Two slanted strips rise from the box's top edge, light on the left and dark on the right, to
  // form the open flaps.
  for (int i = 0; i < 10; ++i) c.fill(12 + i, 14 + i, 12, 1, mix(box, {255, 255, 255}, 0.25));
  for (int i = 0; i < 10; ++i) c.fill(32 - i, 14 + i, 12, 1, mix(box, {0, 0, 0}, 0.2));
  c.fill(44, 27, 2, 21, mix(box, {0, 0, 0}, 0.4));
  c.fill(14, 46, 32, 2, mix(box, {0, 0, 0}, 0.4));
  return c.take();
}

}  // namespace

PixelImage drawPicture(Picture picture) {
  switch (picture) {
    case Picture::Modern05: return leftPanel(false);
    case Picture::Wizard2Image: return leftPanel(true);
    case Picture::ModernSmall25: return corner(false);
    case Picture::ModernSmall16: return corner(true);
    // Any other picture gives an image of zero size.
    default: return {};
  }
}

}  // namespace shelvix::setup
