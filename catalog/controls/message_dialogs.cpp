#include "catalog/controls/message_dialogs.h"

#include <algorithm>

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/evtloop.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "catalog/controls/dialog_defaults.h"
#include "catalog/controls/message_text.h"
#include "catalog/controls/wx_support.h"
#include "catalog/platform/desktop.h"

namespace shelvix::catalog::controls {
namespace {

// A caption bar without close icon or system menu: the box ends only through its buttons.
constexpr long kBoxStyle = wxCAPTION;

wxString ui(const std::string& s) {
  return wxString::FromUTF8(s.c_str());
}

wxStaticBitmap* iconFor(wxWindow* parent, MessageIcon icon) {
  wxArtID id;
  switch (icon) {
    case MessageIcon::Question: id = wxART_QUESTION; break;
    case MessageIcon::Information: id = wxART_INFORMATION; break;
    case MessageIcon::Warning: id = wxART_WARNING; break;
    case MessageIcon::Error: id = wxART_ERROR; break;
    case MessageIcon::None: return nullptr;
  }
  return new wxStaticBitmap(parent, wxID_ANY, wxArtProvider::GetBitmap(id, wxART_MESSAGE_BOX));
}

// Wide enough for the whole caption ("Found " and a 30-character title): the
// caption bar's font is larger than the box's, and window managers centre the
// title between the icon on one side and up to three buttons on the other.
int captionWidth(wxWindow& box, const std::string& caption) {
  std::string shown = caption;
  while (!shown.empty() && shown.back() == ' ') shown.pop_back();
  if (shown.empty()) return 0;
  wxClientDC dc(&box);
  dc.SetFont(box.GetFont().Bold().Scaled(1.25f));
  return dc.GetTextExtent(ui(shown)).x + 170;
}

}  // namespace

void applyDialogDefaults(wxDialog& dialog) {
  DialogDefaults d = dialogDefaults();
  dialog.SetBackgroundColour(toWxColour(d.color));
  wxRect area;
  if (d.placeWidth > 0 && d.placeHeight > 0) {
    area = wxRect(d.placeX, d.placeY, d.placeWidth, d.placeHeight);
  } else {
    int display = wxDisplay::GetFromWindow(dialog.GetParent() ? dialog.GetParent() : &dialog);
    area = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
  }
  wxSize size = dialog.GetSize();
  dialog.Move(area.x + (area.width - size.x) / 2, area.y + (area.height - size.y) / 2);
}

char messageBox(wxWindow* parent, const std::string& caption, const std::string& iconCode, const std::string& text,
                const std::string& buttonList) {
  MessageIcon icon = iconFromCode(iconCode);
  wxDialog box(parent, wxID_ANY, ui(caption), wxDefaultPosition, wxDefaultSize, kBoxStyle);
  auto* body = new wxBoxSizer(wxHORIZONTAL);
  if (auto* bmp = iconFor(&box, icon)) body->Add(bmp, 0, wxALL, 12);
  auto* message = new wxStaticText(&box, wxID_ANY, ui(messageLines(text)));
  message->SetForegroundColour(*wxBLACK);
  body->Add(message, 1, wxALL | wxALIGN_CENTER_VERTICAL, 12);

  auto buttons = parseButtons(buttonList);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  char answer = buttons.front().letter;
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    auto* b = new wxButton(&box, wxID_HIGHEST + 1 + static_cast<int>(i), ui(buttons[i].caption));
    char letter = buttons[i].letter;
    b->Bind(wxEVT_BUTTON, [&box, &answer, letter](wxCommandEvent&) {
      answer = letter;
      box.EndModal(wxID_OK);
    });
    if (i == 0) b->SetDefault();
    row->Add(b, 0, wxLEFT | wxRIGHT, 4);
  }
  auto* col = new wxBoxSizer(wxVERTICAL);
  col->Add(body, 1, wxEXPAND);
  col->Add(row, 0, wxALIGN_CENTER | wxBOTTOM, 12);
  box.SetSizerAndFit(col);
  // Wide enough for its caption too: the title bar would cut a long one.
  const int width = std::max({box.GetSize().x, 260, captionWidth(box, caption)});
  box.SetMinSize(wxSize(width, -1));
  box.SetSize(wxSize(width, box.GetSize().y));
  // Escape has no button to stand for: only the buttons end the box.
  box.SetEscapeId(wxID_NONE);
  applyDialogDefaults(box);
  if (!platform::playMessageSound(static_cast<int>(icon))) wxBell();
  showModalGivingFocusBack(box);
  return answer;
}

std::optional<std::string> inputBox(wxWindow* parent, const std::string& caption, const std::string& iconCode,
                                    const std::string& prompt, const std::string& initial) {
  wxDialog box(parent, wxID_ANY, ui(caption), wxDefaultPosition, wxDefaultSize, kBoxStyle);
  std::string start = initial;
  while (!start.empty() && start.back() == ' ') start.pop_back();
  auto* edit = new wxTextCtrl(&box, wxID_ANY, ui(start), wxDefaultPosition, wxSize(280, -1), wxTE_PROCESS_ENTER);
  auto* body = new wxBoxSizer(wxHORIZONTAL);
  if (auto* bmp = iconFor(&box, iconFromCode(iconCode))) body->Add(bmp, 0, wxALL, 12);
  auto* fields = new wxBoxSizer(wxVERTICAL);
  auto* promptText = new wxStaticText(&box, wxID_ANY, ui(messageLines(prompt)));
  promptText->SetForegroundColour(*wxBLACK);
  fields->Add(promptText, 0, wxBOTTOM, 6);
  fields->Add(edit, 0, wxEXPAND);
  body->Add(fields, 1, wxALL, 12);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  auto* ok = new wxButton(&box, wxID_OK, "&OK");
  // Enter in the edit presses OK, as in any input box.
  ok->SetDefault();
  row->Add(ok, 0, wxRIGHT, 8);
  row->Add(new wxButton(&box, wxID_CANCEL, "&Cancel"));
  auto* col = new wxBoxSizer(wxVERTICAL);
  col->Add(body, 1, wxEXPAND);
  col->Add(row, 0, wxALIGN_CENTER | wxBOTTOM, 12);
  box.SetSizerAndFit(col);
  applyDialogDefaults(box);
  edit->SetFocus();
  edit->Bind(wxEVT_TEXT_ENTER, [&box](wxCommandEvent&) { box.EndModal(wxID_OK); });
  if (showModalGivingFocusBack(box) != wxID_OK) return std::nullopt;
  return std::string(edit->GetValue().utf8_str());
}

// The bar is drawn by us: GTK's own progress bar shows no fill under some
// themes, and ours looks the same on every system and in the screens' colour.
class ProgressWindow::Bar : public wxWindow {
 public:
  explicit Bar(wxWindow* parent) : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxSize(300, 18)) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) { paint(); });
  }
  // Returns whether the drawn bar changes.
  bool setPercent(int percent) {
    if (percent == percent_) return false;
    percent_ = percent;
    Refresh(false);
    return true;
  }

 private:
  void paint() {
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(0, 0, size.x, size.y);
    const int filled = (size.x - 4) * percent_ / 100;
    if (filled > 0) {
      dc.SetPen(*wxTRANSPARENT_PEN);
      dc.SetBrush(wxBrush(wxColour(0, 0, 128)));  // the classic indexing blue
      dc.DrawRectangle(2, 2, filled, size.y - 4);
    }
  }
  int percent_ = 0;
};

ProgressWindow::ProgressWindow(wxWindow* parent, const std::string& title)
    : wxDialog(parent, wxID_ANY, "Indexing", wxDefaultPosition, wxDefaultSize, wxCAPTION) {
  label_ = new wxStaticText(this, wxID_ANY, ui(title), wxDefaultPosition, wxSize(300, -1));
  label_->SetForegroundColour(*wxBLACK);
  bar_ = new Bar(this);
  auto* col = new wxBoxSizer(wxVERTICAL);
  col->Add(label_, 0, wxALL, 12);
  col->Add(bar_, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, 12);
  SetSizerAndFit(col);
  applyDialogDefaults(*this);
}

void ProgressWindow::update(long done, long total, const std::string& text) {
  if (!text.empty()) label_->SetLabel(ui(text));
  const int percent = total > 0 ? static_cast<int>(std::clamp(done * 100 / total, 0L, 100L)) : 0;
  if (!bar_->setPercent(percent) && text.empty()) return;
  // The work runs on this thread, and GTK draws only from its event loop: let
  // the loop paint (and nothing else, so no click lands in the middle of the work).
  Update();
  // While the tables open at start-up no event loop runs yet: lend one.
  wxEventLoopGuarantor loopForStartUp;
  if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) loop->YieldFor(wxEVT_CATEGORY_UI);
}

}  // namespace shelvix::catalog::controls
