// Small helpers shared by the wx controls: table text (ANSI, Windows-1252) to
// and from wx strings, Windows colour values to wxColour, and modal dialogs
// that give the keyboard back to the control that opened them.
#pragma once

#include <wx/colour.h>
#include <wx/dialog.h>
#include <wx/string.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace shelvix::catalog::controls {

wxString fromAnsi(std::string_view ansi);
// Characters that Windows-1252 cannot hold become "?", as the tables would store them.
std::string toAnsi(const wxString& text);
inline wxColour toWxColour(std::uint32_t bgr) {
  return wxColour(static_cast<unsigned char>(bgr & 0xFF), static_cast<unsigned char>(bgr >> 8 & 0xFF),
                  static_cast<unsigned char>(bgr >> 16 & 0xFF));
}
inline std::uint32_t fromWxColour(const wxColour& c) {
  return static_cast<std::uint32_t>(c.Blue()) << 16 | static_cast<std::uint32_t>(c.Green()) << 8 | c.Red();
}

// A window that remembers which of its controls had the keyboard last (the
// screens), so a box opened while the focus was elsewhere (another box that
// was just closing) still gives it back to the right control.
class FocusMemory {
 public:
  virtual ~FocusMemory() = default;
  virtual wxWindow* lastFocused() const = 0;
};

// Shows `dialog` modally, then gives the keyboard back to `focusBack` (by
// default the control of the dialog's window that had it before) and brings that window's screen to
// the front. Without this the window manager may activate the main window
// once a box closes, and the screen the person works in hears no keys.
int showModalGivingFocusBack(wxDialog& dialog, wxWindow* focusBack = nullptr);
// Raises `window`'s top-level window and focuses `window`, now and once more
// when the event loop is back (after the window manager has had its say).
void giveFocusBack(wxWindow* window);

}  // namespace shelvix::catalog::controls
