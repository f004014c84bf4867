// What the main window does, without the window: its colour from the settings
// file at creation, the colour given to the dialog defaults, and the colour
// command, which writes the settings file whether or not the user confirmed.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "catalog/app/colors.h"

namespace shelvix::catalog {

class MainWindowModel {
 public:
  // `iniPath`: the settings file; `newFileEol`: line ending for a new file.
  MainWindowModel(std::string iniPath, std::string newFileEol);

  // The creation handler: reads the colour (nothing is written) and sets the
  // dialog defaults' colour to the screen colour.
  void formCreate();

  ColorValue color() const { return color_; }
  // The colour every screen and dialog opened from here is painted with.
  ColorValue screenColor() const { return scaleColor(color_, kScreenColorFactor); }

  // The colour command. `chooser` runs the colour dialog preset to the current
  // colour and returns the chosen one, or nullopt when cancelled. Returns
  // whether the settings file was written.
  bool chooseColor(const std::function<std::optional<ColorValue>(ColorValue current)>& chooser);

  const std::string& iniPath() const { return iniPath_; }

 private:
  void updateDialogDefaults();

  std::string iniPath_;
  std::string newFileEol_;
  ColorValue color_ = kDefaultMainColor;
};

}  // namespace shelvix::catalog
