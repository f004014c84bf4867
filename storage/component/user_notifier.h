// How the table component talks to the person at the screen: warnings and
// lock-failure messages that need only an OK. The catalog shows a box; the
// table tool prints to standard error; tests record. A table without a notifier
// stays silent (the engine's quiet mode).
#pragma once

#include <string>

namespace shelvix::storage {

class UserNotifier {
 public:
  virtual ~UserNotifier() = default;
  virtual void warning(const std::string& text) = 0;
};

}  // namespace shelvix::storage
