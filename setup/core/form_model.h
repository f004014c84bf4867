// A window described as data: what the interface logic wants on the screen
// (controls, texts, states, positions in pixels at 96 dpi) and the events it
// takes back. The wizard, the classic window and every dialog are such models;
// the Win32 layer only creates and updates controls from a Form and forwards
// clicks and edits, so everything a person sees can be checked on `sim`.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace shelvix::setup {

enum class ControlKind {
  Label,      // plain text, word-wrapped
  Title,      // bold heading
  Link,       // underlined, clickable text
  PathLabel,  // the folder on a light background
  Check,
  Option,  // radio button
  Button,
  TextView,  // read-only multi-line text with a vertical scroll bar
  Edit,      // single-line text box
  Picture,   // one of the setup's own pictures (see Picture)
  Progress,  // the drawn progress bar; value in `value`
  DropList,  // drive list
  List,      // folder list
  Icon,      // information or question-mark icon
};

enum class Picture { None, Modern05, ModernSmall25, Wizard2Image, ModernSmall16, InfoIcon, QuestionIcon };

enum class ButtonLook { Standard, Flat, Text };

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Rect&) const = default;
};

struct Control {
  int id = 0;
  ControlKind kind = ControlKind::Label;
  Rect rect;
  std::string text;
  bool visible = true;
  bool enabled = true;
  bool checked = false;
  bool isDefault = false;  // the default push button (Enter)
  bool isCancel = false;   // Escape presses it
  int fontPoints = 0;      // 0: the dialog font
  bool bold = false;
  bool underline = false;
  ButtonLook look = ButtonLook::Standard;
  Picture picture = Picture::None;
  int value = 0;  // progress value 0..100
  std::vector<std::string> items;
  int selected = -1;
};

// A control with the fields every form sets; the rest keep their defaults.
inline Control makeControl(int id, ControlKind kind, Rect r, std::string text, bool visible = true) {
  Control c;
  c.id = id;
  c.kind = kind;
  c.rect = r;
  c.text = std::move(text);
  c.visible = visible;
  return c;
}

struct Form {
  std::string title;
  int width = 0;  // client area, pixels
  int height = 0;
  std::vector<Control> controls;
  int focus = 0;  // id of the control with the keyboard focus; 0 = none
  bool closeBox = true;
  bool busy = false;  // hourglass cursor
  // The language font every control of the window takes: its character set and
  // UTF-8 face name (empty: the usual face). 0: the default character set.
  int fontCharset = 0;
  std::string fontFace;

  const Control* find(int id) const {
    for (const auto& c : controls)
      if (c.id == id) return &c;
    return nullptr;
  }
  bool shows(int id) const {
    const Control* c = find(id);
    return c && c->visible;
  }
};

// The events a rendered form hands back to its logic.
class FormLogic {
 public:
  virtual ~FormLogic() = default;
  virtual Form form() const = 0;
  virtual void click(int id) = 0;                                  // buttons, links, check boxes, options
  virtual void edited(int /*id*/, const std::string& /*text*/) {}  // text boxes
  virtual void chosen(int /*id*/, int /*index*/) {}                // lists
  virtual void closeBox() = 0;                                     // the window's close box or Alt+F4
  virtual void hiddenKey(int /*functionKey*/) {}                   // Alt+F11, Alt+F12
  virtual bool finished() const = 0;                               // the window is to go
};

// Twips of the designed forms to pixels at 96 dpi.
constexpr int px(int twips) {
  return twips / 15;
}

}  // namespace shelvix::setup
