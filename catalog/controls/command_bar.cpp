#include "catalog/controls/command_bar.h"

#include <cctype>

#include "catalog/controls/message_text.h"

namespace shelvix::catalog::controls {

CommandBarModel::CommandBarModel(std::vector<CommandBarTitle> titles) : titles_(std::move(titles)) {}

char CommandBarModel::accessLetter(int title) const {
  return valid(title) ? controls::accessLetter(titles_[static_cast<std::size_t>(title)].caption) : 0;
}

CommandBarAction CommandBarModel::key(int keyCode, bool alt, bool ctrl) const {
  if (!alt || ctrl || keyCode <= 0 || keyCode > 0x7F || !std::isalnum(keyCode)) return {};
  const char letter = static_cast<char>(std::toupper(keyCode));
  for (int i = 0; i < static_cast<int>(titles_.size()); ++i)
    if (accessLetter(i) == letter)
      return {titles_[static_cast<std::size_t>(i)].dropsDown ? CommandBarAction::DropDown : CommandBarAction::Run, i};
  return {};
}

CommandBarAction CommandBarModel::pointerMoved(int title) {
  hot_ = valid(title) ? title : -1;
  return {};
}

CommandBarAction CommandBarModel::pointerPressed(int title) {
  if (!valid(title)) return {};
  hot_ = title;
  // A menu opens as the button goes down, as menu bars do; a command waits for
  // the release, so the person can still slide off the title and let go.
  if (titles_[static_cast<std::size_t>(title)].dropsDown) {
    pressed_ = -1;
    return {CommandBarAction::DropDown, title};
  }
  pressed_ = title;
  return {};
}

CommandBarAction CommandBarModel::pointerReleased(int title) {
  const int was = pressed_;
  pressed_ = -1;
  hot_ = valid(title) ? title : -1;
  if (was >= 0 && was == title) return {CommandBarAction::Run, title};
  return {};
}

CommandBarAction CommandBarModel::pointerLeft() {
  hot_ = -1;
  return {};
}

}  // namespace shelvix::catalog::controls
