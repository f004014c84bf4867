// ScaleColor: per-channel scaling, cap at 255 per channel, truncation, top byte ignored.
#include <gtest/gtest.h>

#include "catalog/app/colors.h"

namespace shelvix::catalog {
namespace {

TEST(ScaleColor, Examples) {
  struct Case {
    ColorValue in;
    double factor;
    ColorValue want;
  };
  const Case cases[] = {
      {0xFFFF80, 1.1, 0xFFFF8C},                                 // the default colour
      {0xC0C0C0, 1.1, 0xD3D3D3},                                 // 192 * 1.1 = 211.2
      {0x0A0A0A, 1.1, 0x0B0B0B},                                 // 10 * 1.1 = 11.000000000000002
      {0xFFFFFF, 1.1, 0xFFFFFF},                                 // every channel capped
      {0x00FF80, 1.1, 0x00FF8C},                                 // caps each channel on its own
      {0x000000, 1.1, 0x000000}, {0xFF123456, 1.1, 0x0013395E},  // bits 24-31 ignored and cleared
      {0x808080, 0.5, 0x404040}, {0x010203, 1.0, 0x010203},     {0xE8E8E8, 1.1, 0xFFFFFF},  // 232 * 1.1 = 255.2 -> 255
      {0xE7E7E7, 1.1, 0xFEFEFE},                                                            // 231 * 1.1 = 254.1 -> 254
  };
  for (const auto& c : cases) EXPECT_EQ(scaleColor(c.in, c.factor), c.want) << std::hex << c.in << " x " << c.factor;
}

TEST(ScaleColor, ChannelsAreWindowsOrder) {
  constexpr ColorValue c = colorOf(128, 255, 1);
  static_assert(c == 0x01FF80);
  static_assert(redOf(c) == 128 && greenOf(c) == 255 && blueOf(c) == 1);
  EXPECT_EQ(kDefaultMainColor, 16777088u);
}

}  // namespace
}  // namespace shelvix::catalog
