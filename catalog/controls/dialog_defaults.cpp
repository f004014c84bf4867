/*
 * Keeps one DialogDefaults for the whole program in a function-local static; readers get a copy,
 * and setDialogDefaults replaces it whole.
 */
#include "catalog/controls/dialog_defaults.h"

namespace shelvix::catalog::controls {
namespace {
DialogDefaults& current() {
  static DialogDefaults d;
  return d;
}
}  // namespace

DialogDefaults dialogDefaults() {
  return current();
}
void setDialogDefaults(const DialogDefaults& defaults) {
  current() = defaults;
}

}  // namespace shelvix::catalog::controls
