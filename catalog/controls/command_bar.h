// The rules of the command bar, the strip of titles at the top of the main
// window and the record screens. Some titles drop down a menu (File,
// Maintenance, Reports); the others are commands in their own right (Books,
// Pack, Search, ...). A command runs only when the person chooses it: a press
// and release on its title, or its access key with Alt. Moving the pointer
// over the bar, pressing on one title and letting go over another, or any key
// without Alt never runs anything; that is why the bar is ours and not the
// toolkit's menu bar, whose empty menus "open" whenever the bar is crossed.
#pragma once

#include <string>
#include <vector>

namespace shelvix::catalog::controls {

struct CommandBarTitle {
  std::string caption;     // "&" marks the access key, "&&" is a literal "&"
  bool dropsDown = false;  // a menu under the title, rather than a command
};

// What the bar does in answer to the person.
struct CommandBarAction {
  enum Kind { None, Run, DropDown } kind = None;
  int title = -1;
  bool operator==(const CommandBarAction&) const = default;
};

class CommandBarModel {
 public:
  explicit CommandBarModel(std::vector<CommandBarTitle> titles);

  const std::vector<CommandBarTitle>& titles() const { return titles_; }
  // The title's access letter, upper case (see accessLetter in message_text.h).
  char accessLetter(int title) const;

  // A key pressed anywhere in the window. `keyCode` is the key's letter or
  // digit as the toolkit reports it (either case). Only Alt with the title's
  // access letter, without Ctrl (AltGr on many keyboards), chooses a title;
  // when two titles share a letter, the first one has it.
  CommandBarAction key(int keyCode, bool alt, bool ctrl) const;

  // The pointer. `title` is the title under it, -1 for none.
  CommandBarAction pointerMoved(int title);
  CommandBarAction pointerPressed(int title);
  CommandBarAction pointerReleased(int title);
  CommandBarAction pointerLeft();

  // The title drawn highlighted (under the pointer or held down), or -1.
  int hot() const { return hot_; }
  // The title the pointer went down on and has not come up from, or -1.
  int pressed() const { return pressed_; }

 private:
  bool valid(int title) const { return title >= 0 && title < static_cast<int>(titles_.size()); }

  std::vector<CommandBarTitle> titles_;
  int hot_ = -1;
  int pressed_ = -1;
};

}  // namespace shelvix::catalog::controls
