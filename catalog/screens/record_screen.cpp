#include "catalog/screens/record_screen.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/utils.h>

#include "catalog/controls/command_bar_view.h"
#include "catalog/controls/message_dialogs.h"
#include "catalog/controls/message_text.h"
#include "catalog/controls/wx_support.h"
#include "catalog/screens/fonts.h"

namespace shelvix::catalog::screens {

using controls::fromAnsi;
using controls::toAnsi;

namespace {

constexpr const char* kDeletedText = "This record has been marked for deletion";

// The boxes take UTF-8; the commands speak ANSI, as the tables do.
std::string utf8(const std::string& ansi) {
  return std::string(fromAnsi(ansi).utf8_str());
}

}  // namespace

DeletedLabel::DeletedLabel(wxWindow* parent) : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxSize(-1, 24)) {
  SetMinSize(wxSize(-1, 24));
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  SetFont(pickFont({"MS Sans Serif", "Microsoft Sans Serif", "Liberation Sans", "DejaVu Sans"}, 19, wxFONTSTYLE_NORMAL,
                   wxFONTWEIGHT_BOLD));
  Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
    wxPaintDC dc(this);
    wxSize size = GetClientSize();
    if (!shown_) {
      // Hidden: the screen's colour, as if the label were not there.
      dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
      dc.Clear();
      return;
    }
    dc.SetBrush(wxBrush(*wxRED));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(0, 0, size.x, size.y);
    dc.SetFont(GetFont());
    dc.SetTextForeground(*wxYELLOW);
    wxSize text = dc.GetTextExtent(kDeletedText);
    dc.DrawText(kDeletedText, (size.x - text.x) / 2, (size.y - text.y) / 2);
  });
}

void DeletedLabel::setShown(bool shown) {
  shown_ = shown;
  Refresh();
}

RecordScreen::RecordScreen(wxWindow* parent, const wxString& caption, long style, RecordScreenKind kind,
                           storage::DbfTable& table, ScreenServices services)
    : ModalFrame(parent, caption, style), kind_(kind), table_(table), services_(std::move(services)) {
  source_ = std::make_unique<controls::DataSource>(table_);
  commands_ = std::make_unique<RecordCommands>(table_, *source_, recordScreenSpec(kind_), *this);
  buildMenu();
}

RecordScreen::~RecordScreen() {
  // Controls go before the data source they listen to.
  DestroyChildren();
}

void RecordScreen::buildMenu() {
  // The commands are titles of a bar of our own: each runs only when chosen
  // (a click on it, or Alt and its access letter), never when the bar is
  // merely crossed; see command_bar.h.
  auto* bar = new controls::CommandBar(this);
  for (const auto& [command, caption] : recordScreenSpec(kind_).menu)
    bar->addCommand(caption, [this, command = command] { runCommand(command); });
  setCommandBar(bar);
}

void RecordScreen::guarded(const std::function<void()>& action) {
  // What the dataset refuses (a misuse, a failed open) is told, as the
  // navigator does; the screen stays usable.
  try {
    action();
  } catch (const storage::DatasetError& e) {
    controls::messageBox(this, "", "!", e.what(), "&OK");
  }
}

void RecordScreen::runCommand(ScreenCommand command) {
  guarded([this, command] { doCommand(command); });
}

void RecordScreen::doCommand(ScreenCommand command) {
  switch (command) {
    case ScreenCommand::Pack: commands_->pack(); break;
    case ScreenCommand::Recall: commands_->recall(); break;
    case ScreenCommand::Search: commands_->search(); break;
    case ScreenCommand::Grid: commands_->grid(); break;
    case ScreenCommand::PrintRecord:
    case ScreenCommand::PrintListing:
      if (services_.runReport) commands_->runReport([this, command] { services_.runReport(this, kind_, command); });
      break;
  }
}

DeletedLabel* RecordScreen::makeDeletedLabel() {
  deletedLabel_ = new DeletedLabel(body());
  return deletedLabel_;
}

controls::DbNavigator* RecordScreen::makeNavigator(controls::NavButtonSet buttons, bool hints) {
  navigator_ = new controls::DbNavigator(body(), *source_, buttons, hints);
  navigator_->setOnClick([this](controls::NavButton b) { guarded([this, b] { commands_->navigatorClicked(b); }); });
  return navigator_;
}

wxButton* RecordScreen::makeCloseButton() {
  closeButton_ = new wxButton(body(), wxID_CLOSE, "&Close");
  closeButton_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { guarded([this] { commands_->close(); }); });
  return closeButton_;
}

void RecordScreen::onCloseBox() {
  // The caption bar's close box leaves the screen like the close button does,
  // so a record being typed is never lost with the screen out of sight.
  guarded([this] { commands_->close(); });
}

void RecordScreen::onShowing() {
  focusFirstEdit();
}

char RecordScreen::messageBox(const std::string& caption, const std::string& iconCode, const std::string& text,
                              const std::string& buttons) {
  return controls::messageBox(this, utf8(caption), iconCode, utf8(text), buttons);
}

std::optional<std::string> RecordScreen::inputBox(const std::string& caption, const std::string& iconCode,
                                                  const std::string& prompt, const std::string& initial) {
  auto typed = controls::inputBox(this, utf8(caption), iconCode, utf8(prompt), utf8(initial));
  if (!typed) return std::nullopt;
  return toAnsi(wxString::FromUTF8(typed->c_str()));
}

void RecordScreen::setBusyCursor(bool busy) {
  if (busy) {
    ++busy_;
    wxBeginBusyCursor();
  } else if (busy_ > 0) {
    --busy_;
    wxEndBusyCursor();
  }
}

void RecordScreen::letMessagesRun() {
  if (wxTheApp) wxTheApp->Yield(true);
}

void RecordScreen::showDeletedLabel(bool shown) {
  if (deletedLabel_) deletedLabel_->setShown(shown);
}

void RecordScreen::focusFirstEdit() {
  if (!firstEdit_) return;
  firstEdit_->SetFocus();
  // Once more after the click that asked for it: a navigator button takes the
  // focus as it is released on some desktops, and the typing would go to it.
  // Only then, though: anything the person (or the program) focused since stays.
  CallAfter([this] {
    wxWindow* now = wxWindow::FindFocus();
    const bool onNavigator = now && navigator_ && (now == navigator_ || now->GetParent() == navigator_);
    if (firstEdit_ && IsShown() && (onNavigator || !now || wxGetTopLevelParent(now) != this)) firstEdit_->SetFocus();
  });
}

void RecordScreen::showGrid() {
  if (services_.showGrid) services_.showGrid();
  // The grid view changed the file through a table component of its own:
  // the record shown here, and the count, are read again.
  guarded([this] {
    if (table_.active() && table_.state() == storage::DatasetState::Browse) table_.refresh();
  });
}

void RecordScreen::closeScreen() {
  EndModal(wxID_OK);
}

}  // namespace shelvix::catalog::screens
