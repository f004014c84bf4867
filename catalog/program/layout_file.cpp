#include "catalog/program/layout_file.h"

#include <wx/toplevel.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <utility>

#include "catalog/controls/command_bar_view.h"
#include "catalog/controls/message_text.h"
#include "storage/platform/file.h"

namespace shelvix::catalog {

std::string describeLayout() {
  std::string out;
  auto line = [&out](const wxString& top, const wxString& key, const wxRect& r) {
    out += std::string(top.utf8_str()) + "\t" + std::string(key.utf8_str()) + "\t" + std::to_string(r.x) + "\t" +
           std::to_string(r.y) + "\t" + std::to_string(r.width) + "\t" + std::to_string(r.height) + "\n";
  };
  std::function<void(const wxString&, wxWindow*)> walk = [&](const wxString& top, wxWindow* w) {
    for (wxWindow* child : w->GetChildren()) {
      if (!child->IsShown() || child->IsTopLevel()) continue;
      if (auto* bar = dynamic_cast<controls::CommandBar*>(child)) {
        for (int i = 0; i < bar->titleCount(); ++i) {
          wxRect r = bar->titleRect(i);
          r.SetPosition(bar->ClientToScreen(r.GetPosition()));
          line(top, "bar:" + wxString::FromUTF8(controls::plainCaption(bar->caption(i)).c_str()), r);
        }
        continue;
      }
      wxString key = child->GetName();
      static const wxString generic[] = {"panel", "button", "text", "staticText", "comboBox", "choice", "frame"};
      if (std::find(std::begin(generic), std::end(generic), key) != std::end(generic))
        key = wxStripMenuCodes(child->GetLabel());
      if (!key.empty()) line(top, key, child->GetScreenRect());
      walk(top, child);
    }
  };
  for (wxWindow* top : wxTopLevelWindows)
    if (top->IsShown()) {
      line(static_cast<wxTopLevelWindow*>(top)->GetTitle(), "window", top->GetScreenRect());
      walk(static_cast<wxTopLevelWindow*>(top)->GetTitle(), top);
    }
  // The window the program sends typed keys to. Under Wine this is Windows' own
  // notion, which the X window manager's active window need not follow.
  if (wxWindow* focus = wxWindow::FindFocus())
    if (auto* focusTop = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(focus)))
      line(focusTop->GetTitle(), "keyboard", focusTop->GetScreenRect());
  return out;
}

LayoutFile::LayoutFile(std::string file) : file_(std::move(file)) {
  // A timer, not idle events: it also runs while a box or menu has its own loop.
  timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { update(); });
  timer_.Start(200);
}

void LayoutFile::update() {
  std::string now = describeLayout();
  if (now == written_) return;
  written_ = now;
  std::string temp = file_ + ".new";
  if (FILE* f = std::fopen(temp.c_str(), "wb")) {
    std::fwrite(now.data(), 1, now.size(), f);
    std::fclose(f);
    // Over the last one: the C library's rename will not replace a file on Windows.
    storage::platform::renameFile(temp, file_);
  }
}

}  // namespace shelvix::catalog
