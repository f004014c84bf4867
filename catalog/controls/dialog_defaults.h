// The control layer's global defaults for its message and input boxes: the
// colour they are painted in and the area they are centred in. The main window
// sets the colour (read the defaults, change the colour, write them back); every
// other field stays as the program left it. One user-interface thread: no locking.
#pragma once

#include <cstdint>

namespace shelvix::catalog::controls {

struct DialogDefaults {
  std::uint32_t color = 0xFFFFFF;  // Windows colour value $00BBGGRR
  // Area to centre in, in screen pixels; width 0 means the whole screen.
  int placeX = 0, placeY = 0, placeWidth = 0, placeHeight = 0;
};

DialogDefaults dialogDefaults();
void setDialogDefaults(const DialogDefaults& defaults);

}  // namespace shelvix::catalog::controls
