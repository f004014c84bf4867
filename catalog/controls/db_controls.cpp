#include "catalog/controls/db_controls.h"

#include <wx/button.h>
#include <wx/calctrl.h>
#include <wx/dcbuffer.h>
#include <wx/dialog.h>
#include <wx/generic/calctrlg.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/sizer.h>

#include "catalog/controls/date_text.h"
#include "catalog/controls/message_text.h"
#include "catalog/controls/wx_support.h"
#include "catalog/platform/desktop.h"

namespace shelvix::catalog::controls {

// --- DbEdit -------------------------------------------------------------------------

DbEdit::DbEdit(wxWindow* parent, DataSource& source, const std::string& field, EditOptions options)
    : wxTextCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_LEFT),
      link_(source, field, [this] { showField(); }),
      options_(std::move(options)),
      mask_(options_.mask) {
  Bind(wxEVT_TEXT, &DbEdit::onText, this);
  showField();
}

void DbEdit::showField() {
  // While the edit writes what was typed, the dataset's own notices (the
  // insert or edit that the first key starts) must not put the old text back.
  if (updating_) return;
  updating_ = true;
  int width = options_.maxLength > 0 ? options_.maxLength : link_.width();
  if (width > 0) SetMaxLength(static_cast<unsigned long>(width));
  lastGood_ = fromAnsi(link_.text());
  if (GetValue() != lastGood_) ChangeValue(lastGood_);
  updating_ = false;
}

void DbEdit::onText(wxCommandEvent&) {
  if (updating_) return;
  long caret = GetInsertionPoint();
  std::string typed = applyCase(toAnsi(GetValue()), options_.charCase);
  auto accepted = mask_.accept(typed);
  if (!accepted || !link_.canModify()) {
    // Refused: the edit keeps what it had, the caret where the user was.
    updating_ = true;
    ChangeValue(lastGood_);
    SetInsertionPoint(std::min<long>(caret > 0 ? caret - 1 : 0, static_cast<long>(lastGood_.length())));
    updating_ = false;
    wxBell();
    return;
  }
  wxString shown = fromAnsi(*accepted);
  if (shown != GetValue()) {
    updating_ = true;
    ChangeValue(shown);
    SetInsertionPoint(
        std::min<long>(caret + static_cast<long>(shown.length() - typed.size()), static_cast<long>(shown.length())));
    updating_ = false;
  }
  lastGood_ = shown;
  updating_ = true;
  link_.setText(*accepted);
  updating_ = false;
}

// --- DbYesNoBox ---------------------------------------------------------------------

DbYesNoBox::DbYesNoBox(wxWindow* parent, DataSource& source, const std::string& field)
    : wxChoice(parent, wxID_ANY), link_(source, field, [this] { showField(); }) {
  Append("Y");
  Append("N");
  Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
    if (GetSelection() == wxNOT_FOUND) return;
    if (!link_.setText(GetSelection() == 0 ? "Y" : "N")) showField();
  });
  showField();
}

void DbYesNoBox::showField() {
  std::string v = applyCase(link_.text(), CharCase::Upper);
  SetSelection(v == "Y" ? 0 : v == "N" ? 1 : wxNOT_FOUND);
}

// --- DbDateEdit ---------------------------------------------------------------------

DbDateEdit::DbDateEdit(wxWindow* parent, DataSource& source, const std::string& field)
    : wxPanel(parent, wxID_ANY), link_(source, field, [this] { showField(); }) {
  text_ = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
  text_->SetMaxLength(10);
  button_ = new wxButton(this, wxID_ANY, "...", wxDefaultPosition, wxSize(40, -1), wxBU_EXACTFIT);
  button_->SetToolTip("Choose a date (Alt+Down or F4)");
  text_->SetToolTip("Alt+Down or F4 opens the calendar");
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(text_, 1, wxEXPAND);
  row->Add(button_, 0, wxEXPAND | wxLEFT, 2);
  SetSizer(row);
  text_->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
    commitText();
    e.Skip();
  });
  text_->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { commitText(); });
  // The keys of a date picker: Alt+Down or F4 drops the calendar down.
  text_->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
    const bool down = e.GetKeyCode() == WXK_DOWN || e.GetKeyCode() == WXK_NUMPAD_DOWN;
    if ((down && e.GetModifiers() == wxMOD_ALT) || (e.GetKeyCode() == WXK_F4 && e.GetModifiers() == wxMOD_NONE)) {
      commitText();
      popUpCalendar();
      return;
    }
    e.Skip();
  });
  button_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { popUpCalendar(); });
  showField();
}

void DbDateEdit::showField() {
  if (updating_) return;
  text_->ChangeValue(fromAnsi(link_.text()));
}

void DbDateEdit::commitText() {
  std::string typed = toAnsi(text_->GetValue());
  std::string current = link_.text();
  if (typed == current) return;
  std::string store;
  if (typed.find_first_not_of(' ') != std::string::npos) {
    auto date = parseDateText(typed);
    if (!date) {
      // Not a date: the edit goes back to what the record holds.
      wxBell();
      showField();
      return;
    }
    store = isoDateText(*date);
  }
  updating_ = true;
  bool ok = link_.setText(store);
  updating_ = false;
  if (!ok) store = link_.text();
  text_->ChangeValue(fromAnsi(store));
}

void DbDateEdit::popUpCalendar() {
  if (!link_.canModify()) return;
  wxDialog popup(this, wxID_ANY, "Calendar", wxDefaultPosition, wxDefaultSize, wxCAPTION | wxCLOSE_BOX);
  // The generic calendar on every system: the arrow keys move the chosen day
  // (GTK's own only moves a cursor), and it looks the same under Wine.
  auto* cal = new wxGenericCalendarCtrl(&popup, wxID_ANY);
  if (auto d = parseDateText(toAnsi(text_->GetValue())))
    cal->SetDate(wxDateTime(static_cast<wxDateTime::wxDateTime_t>(d->day), static_cast<wxDateTime::Month>(d->month - 1),
                            d->year));
  auto* clear = new wxButton(&popup, wxID_CLEAR, "&Empty");
  auto* ok = new wxButton(&popup, wxID_OK, "&OK");
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(clear, 0, wxRIGHT, 6);
  buttons->Add(ok);
  auto* col = new wxBoxSizer(wxVERTICAL);
  col->Add(cal, 0, wxALL, 6);
  col->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 6);
  popup.SetSizerAndFit(col);
  cal->Bind(wxEVT_CALENDAR_DOUBLECLICKED, [&](wxCalendarEvent&) { popup.EndModal(wxID_OK); });
  clear->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { popup.EndModal(wxID_CLEAR); });
  // Enter takes the date shown, wherever the focus is in the calendar (the
  // calendar itself would swallow it); Escape leaves the field as it was.
  ok->SetDefault();
  popup.Bind(wxEVT_CHAR_HOOK, [&](wxKeyEvent& e) {
    const int k = e.GetKeyCode();
    if ((k == WXK_RETURN || k == WXK_NUMPAD_ENTER) && wxWindow::FindFocus() != clear) {
      popup.EndModal(wxID_OK);
      return;
    }
    e.Skip();
  });
  popup.Move(ClientToScreen(wxPoint(0, GetSize().y)));
  // The days have the keyboard (the dialog would give it to its OK button).
  popup.CallAfter([cal] { cal->SetFocus(); });
  // Back to the date's text afterwards, so the person types on from there.
  int answer = showModalGivingFocusBack(popup, text_);
  if (answer == wxID_OK) {
    wxDateTime dt = cal->GetDate();
    text_->ChangeValue(fromAnsi(isoDateText({dt.GetYear(), dt.GetMonth() + 1, dt.GetDay()})));
    commitText();
  } else if (answer == wxID_CLEAR) {
    text_->ChangeValue(wxEmptyString);
    commitText();
  }
}

// --- DbLookupEdit -------------------------------------------------------------------

DbLookupEdit::DbLookupEdit(wxWindow* parent, DataSource& source, const std::string& field,
                           storage::Dataset& lookupTable, LookupSpec spec, CharCase charCase)
    : wxComboBox(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_READONLY),
      link_(source, field, [this] { showField(); }),
      lookupTable_(lookupTable),
      spec_(std::move(spec)),
      charCase_(charCase) {
  // Any change of the lookup table (a post on its list screen) makes the list
  // old; reading it walks that table, whose own notices are then ignored.
  subscription_ = lookupTable_.subscribe([this](storage::DatasetChange, const storage::Field*) {
    if (!updating_) stale_ = true;
  });
  // Read afresh before the list can show: the toolkit may not drop down a
  // list that was empty, nor show items added while it is down.
  Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
    refresh();
    e.Skip();
  });
  Bind(wxEVT_ENTER_WINDOW, [this](wxMouseEvent& e) {
    if (stale_) refresh();
    e.Skip();
  });
  Bind(wxEVT_COMBOBOX_DROPDOWN, [this](wxCommandEvent&) {
    if (stale_) refresh();
  });
  Bind(wxEVT_COMBOBOX, &DbLookupEdit::onChosen, this);
  // Up to eight genres at a glance, not one or two rows with scroll arrows.
  platform::setDropDownRows(GetHandle(), 8);
  refresh();
}

DbLookupEdit::~DbLookupEdit() {
  lookupTable_.unsubscribe(subscription_);
}

void DbLookupEdit::refresh() {
  updating_ = true;
  values_ = lookupValues(lookupTable_, spec_.lookupList);
  stale_ = false;
  updating_ = false;
  showField();
}

void DbLookupEdit::showField() {
  if (updating_) return;
  updating_ = true;
  choices_ = lookupChoices(values_, link_.text(), link_.width(), charCase_);
  wxArrayString items;
  for (const auto& v : choices_.items) items.Add(fromAnsi(v));
  if (items != GetStrings()) Set(items);
  if (GetSelection() != choices_.selected) SetSelection(choices_.selected);
  updating_ = false;
}

void DbLookupEdit::onChosen(wxCommandEvent&) {
  if (updating_) return;
  const int chosen = GetSelection();
  std::optional<std::string> key;
  if (chosen == 0)
    key = std::string();
  else if (chosen > 0 && chosen < choices_.firstExtra)
    key = lookupKeyFor(lookupTable_, spec_, choices_.items[static_cast<std::size_t>(chosen)], link_.width());
  if (!key || chosen == choices_.selected) {
    showField();
    return;
  }
  updating_ = true;
  bool ok = link_.setText(applyCase(*key, charCase_));
  updating_ = false;
  if (!ok) wxBell();
  showField();
}

// --- DbImage ------------------------------------------------------------------------

DbImage::DbImage(wxWindow* parent, DataSource& source, const std::string& field, Loader loader, wxSize size)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, size, wxBORDER_SUNKEN | wxFULL_REPAINT_ON_RESIZE),
      link_(source, field, [this] { reload(); }),
      loader_(std::move(loader)) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &DbImage::onPaint, this);
  Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
    bitmap_ = wxBitmap();
    Refresh();
    e.Skip();
  });
  reload();
}

void DbImage::reload() {
  image_ = wxImage();
  bitmap_ = wxBitmap();
  if (auto* f = link_.field(); f && loader_) {
    std::string bytes = loader_(*f);
    if (!bytes.empty()) {
      wxLogNull quiet;  // a damaged picture shows as none, not as a log window
      wxMemoryInputStream in(bytes.data(), bytes.size());
      image_.LoadFile(in, wxBITMAP_TYPE_ANY);
    }
  }
  Refresh();
}

void DbImage::onPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  dc.SetBackground(wxBrush(GetBackgroundColour()));
  dc.Clear();
  if (!image_.IsOk()) return;
  wxSize area = GetClientSize();
  if (!bitmap_.IsOk() && area.x > 0 && area.y > 0) {
    double scale =
        std::min(static_cast<double>(area.x) / image_.GetWidth(), static_cast<double>(area.y) / image_.GetHeight());
    int w = std::max(1, static_cast<int>(image_.GetWidth() * scale));
    int h = std::max(1, static_cast<int>(image_.GetHeight() * scale));
    bitmap_ = wxBitmap(image_.Scale(w, h, wxIMAGE_QUALITY_HIGH));
  }
  if (bitmap_.IsOk()) dc.DrawBitmap(bitmap_, (area.x - bitmap_.GetWidth()) / 2, (area.y - bitmap_.GetHeight()) / 2);
}

// --- RecNoLabel ---------------------------------------------------------------------

RecNoLabel::RecNoLabel(wxWindow* parent, DataSource& source, std::string format)
    : wxStaticText(parent, wxID_ANY, wxEmptyString), source_(source), format_(std::move(format)) {
  handle_ = source_.listen([this](storage::DatasetChange change, const storage::Field*) {
    if (change != storage::DatasetChange::Field) update();
  });
  update();
}

RecNoLabel::~RecNoLabel() {
  source_.unlisten(handle_);
}

void RecNoLabel::update() {
  auto& ds = source_.dataset();
  long recNo = 0, count = 0;
  if (ds.active()) {
    count = ds.recordCount();
    recNo = ds.isEmpty() ? 0 : ds.recNo();
    if (recNo > count) recNo = count;
  }
  SetLabel(fromAnsi(formatRecordLabel(format_, recNo, count)));
}

}  // namespace shelvix::catalog::controls
