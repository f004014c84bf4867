#include "catalog/controls/command_bar_view.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>

#include "catalog/controls/message_text.h"

namespace shelvix::catalog::controls {
namespace {

constexpr int kPadX = 8;  // around each title's text, as a menu bar spaces them
constexpr int kPadY = 4;

wxString plain(const std::string& caption) {
  return wxString::FromUTF8(plainCaption(caption).c_str());
}

// Where the access letter sits in the plain caption, or -1.
int accessIndex(const std::string& caption) {
  int shown = 0;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] != '&') {
      ++shown;
      continue;
    }
    if (i + 1 < caption.size() && caption[i + 1] == '&') {
      ++shown;
      ++i;
      continue;
    }
    return shown;
  }
  return -1;
}

}  // namespace

CommandBar::CommandBar(wxWindow* frame) : wxWindow(frame, wxID_ANY), frame_(frame) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
  rebuildModel();
  Bind(wxEVT_PAINT, [this](wxPaintEvent&) { paint(); });
  Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
    int before = model_->hot();
    act(model_->pointerMoved(titleAt(e.GetPosition())));
    if (model_->hot() != before) Refresh();
  });
  Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent&) {
    act(model_->pointerLeft());
    Refresh();
  });
  Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
    Refresh();
    act(model_->pointerPressed(titleAt(e.GetPosition())));
  });
  Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
    Refresh();
    act(model_->pointerReleased(titleAt(e.GetPosition())));
  });
  // Alt+letter anywhere in the frame; every other key goes on to the controls
  // (and to the toolkit's own mnemonics, such as a button's "&Close").
  frame_->Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
    CommandBarAction action = model_->key(e.GetKeyCode(), e.AltDown(), e.ControlDown());
    if (action.kind == CommandBarAction::None) {
      e.Skip();
      return;
    }
    act(action);
  });
}

CommandBar::~CommandBar() = default;

void CommandBar::addCommand(const std::string& caption, std::function<void()> run) {
  entries_.push_back({caption, std::move(run), nullptr});
  rebuildModel();
}

void CommandBar::addMenu(const std::string& caption, wxMenu* menu) {
  entries_.push_back({caption, nullptr, std::unique_ptr<wxMenu>(menu)});
  rebuildModel();
}

void CommandBar::rebuildModel() {
  std::vector<CommandBarTitle> titles;
  for (const auto& e : entries_) titles.push_back({e.caption, e.menu != nullptr});
  model_ = std::make_unique<CommandBarModel>(std::move(titles));
  InvalidateBestSize();
  Refresh();
}

wxRect CommandBar::titleRect(int title) const {
  wxClientDC dc(const_cast<CommandBar*>(this));
  dc.SetFont(GetFont());
  int x = 0;
  const int height = GetClientSize().y > 0 ? GetClientSize().y : DoGetBestClientSize().y;
  for (int i = 0; i < static_cast<int>(entries_.size()); ++i) {
    int width = dc.GetTextExtent(plain(entries_[static_cast<std::size_t>(i)].caption)).x + 2 * kPadX;
    if (i == title) return wxRect(x, 0, width, height);
    x += width;
  }
  return {};
}

int CommandBar::titleAt(const wxPoint& p) const {
  if (p.y < 0 || p.y >= GetClientSize().y) return -1;
  for (int i = 0; i < static_cast<int>(entries_.size()); ++i)
    if (titleRect(i).Contains(p)) return i;
  return -1;
}

wxSize CommandBar::DoGetBestClientSize() const {
  wxClientDC dc(const_cast<CommandBar*>(this));
  dc.SetFont(GetFont());
  return wxSize(-1, dc.GetCharHeight() + 2 * kPadY);
}

void CommandBar::choose(int title) {
  if (title < 0 || title >= titleCount()) return;
  act({entries_[static_cast<std::size_t>(title)].menu ? CommandBarAction::DropDown : CommandBarAction::Run, title});
}

void CommandBar::act(const CommandBarAction& action) {
  if (action.kind == CommandBarAction::None) return;
  Entry& entry = entries_[static_cast<std::size_t>(action.title)];
  if (action.kind == CommandBarAction::DropDown && entry.menu) {
    wxRect r = titleRect(action.title);
    // The menu runs its own loop; its items' events reach the frame from here.
    PopupMenu(entry.menu.get(), r.GetLeft(), r.GetBottom() + 1);
    model_->pointerLeft();
    Refresh();
    return;
  }
  if (action.kind == CommandBarAction::Run && entry.run) {
    // After the click or key is done with: the command may show a modal
    // screen or box, which must own the loop with no button held down.
    auto run = entry.run;
    // No title stays lit under the screen the command opens: the bar hears
    // no pointer while that screen is up.
    model_->pointerLeft();
    Refresh();
    CallAfter([run] { run(); });
  }
}

void CommandBar::paint() {
  wxAutoBufferedPaintDC dc(this);
  dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_MENUBAR)));
  dc.Clear();
  dc.SetFont(GetFont());
  const wxSize size = GetClientSize();
  for (int i = 0; i < static_cast<int>(entries_.size()); ++i) {
    const auto& caption = entries_[static_cast<std::size_t>(i)].caption;
    wxRect r = titleRect(i);
    bool hot = model_->hot() == i;
    if (hot) {
      dc.SetPen(*wxTRANSPARENT_PEN);
      dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT)));
      dc.DrawRectangle(r);
    }
    wxColour ink = wxSystemSettings::GetColour(hot ? wxSYS_COLOUR_HIGHLIGHTTEXT : wxSYS_COLOUR_MENUTEXT);
    dc.SetTextForeground(ink);
    wxString text = plain(caption);
    int y = (size.y - dc.GetCharHeight()) / 2;
    dc.DrawText(text, r.x + kPadX, y);
    // The access letter is always underlined: the person sees which key to use.
    int at = accessIndex(caption);
    if (at >= 0 && at < static_cast<int>(text.length())) {
      int left = dc.GetTextExtent(text.Left(static_cast<size_t>(at))).x;
      int right = dc.GetTextExtent(text.Left(static_cast<size_t>(at) + 1)).x;
      dc.SetPen(wxPen(ink));
      int line = y + dc.GetCharHeight() - 2;
      dc.DrawLine(r.x + kPadX + left, line, r.x + kPadX + right, line);
    }
  }
  // A thin line under the bar, as menu bars have.
  dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
  dc.DrawLine(0, size.y - 1, size.x, size.y - 1);
}

}  // namespace shelvix::catalog::controls
