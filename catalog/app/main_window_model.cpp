/*
 * Holds the main window's colour. formCreate loads it from the settings file and pushes the scaled
 * screen colour into the control layer's dialog defaults. chooseColor takes the chooser's answer
 * and saves the colour.
 */
#include "catalog/app/main_window_model.h"

#include "catalog/app/settings.h"
#include "catalog/controls/dialog_defaults.h"

namespace shelvix::catalog {

MainWindowModel::MainWindowModel(std::string iniPath, std::string newFileEol)
    : iniPath_(std::move(iniPath)), newFileEol_(std::move(newFileEol)) {}

void MainWindowModel::formCreate() {
  color_ = readMainColor(iniPath_);
  updateDialogDefaults();
}

void MainWindowModel::updateDialogDefaults() {
  auto defaults = controls::dialogDefaults();
  defaults.color = screenColor();
  controls::setDialogDefaults(defaults);
}

bool MainWindowModel::chooseColor(const std::function<std::optional<ColorValue>(ColorValue)>& chooser) {
  if (auto chosen = chooser(color_)) {
    // Only the low 24 bits are kept, so a chosen 0x12345678 is stored as 0x345678.
    color_ = *chosen & 0xFFFFFF;
    updateDialogDefaults();
  }
  return writeMainColor(iniPath_, color_, newFileEol_);
}

}  // namespace shelvix::catalog
