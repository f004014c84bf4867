// A window host for tests that only build forms: every question is answered
// yes or left unanswered, and time does not pass.
#pragma once

#include <optional>
#include <string>

#include "setup/core/window_install.h"

namespace shelvix::setup::testing {

class QuietHost final : public InterfaceHost {
 public:
  bool askCreateFolder() override { return true; }
  std::optional<std::string> browseFolder(const std::string&) override { return std::nullopt; }
  void wait(int) override {}
  double seconds() override { return 0; }
  void refresh() override {}
  void showDialog(FormLogic&) override {}
};

}  // namespace shelvix::setup::testing
