/*
 * Builds a dialog of two multi-selection list boxes with a column of four move buttons between
 * them and OK below. Each move button calls moveChosen or moveAll with the direction given by its
 * row of the moves table. setLists turns ANSI strings into list entries, and left and right read
 * them back through toAnsi. button finds a button among the dialog's direct children by its label.
 */
#include "catalog/controls/dual_list_dialog.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "catalog/controls/wx_support.h"

namespace shelvix::catalog::controls {

namespace {

// Reads every entry of a list box in display order, converted back to ANSI.
std::vector<std::string> entries(const wxListBox& list) {
  std::vector<std::string> out;
  for (unsigned i = 0; i < list.GetCount(); ++i) out.push_back(toAnsi(list.GetString(i)));
  return out;
}

}  // namespace

DualListDialog::DualListDialog(wxWindow* parent, const wxString& caption, const wxString& leftTitle,
                               const wxString& rightTitle)
    : wxDialog(parent, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize, wxCAPTION | wxSYSTEM_MENU) {
  // wxLB_EXTENDED lets the user select several entries with Shift and Ctrl, so moveChosen may get
  // many positions.
  left_ = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(160, 220), 0, nullptr, wxLB_EXTENDED);
  right_ = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(160, 220), 0, nullptr, wxLB_EXTENDED);
  auto* middle = new wxBoxSizer(wxVERTICAL);
  middle->AddStretchSpacer();
  const struct {
    const char* caption;
    bool all;
    bool toRight;
  } moves[] = {{">", false, true}, {">>", true, true}, {"<", false, false}, {"<<", true, false}};
  for (const auto& m : moves) {
    auto* b = new wxButton(this, wxID_ANY, m.caption, wxDefaultPosition, wxSize(40, -1));
    // The row is captured by value because the moves array ends with the constructor, while the
    // handler runs later.
    b->Bind(wxEVT_BUTTON, [this, m](wxCommandEvent&) { m.all ? moveAll(m.toRight) : moveChosen(m.toRight); });
    middle->Add(b, 0, wxALL, 4);
  }
  middle->AddStretchSpacer();

  auto column = [this](const wxString& title, wxListBox* list) {
    auto* col = new wxBoxSizer(wxVERTICAL);
    col->Add(new wxStaticText(this, wxID_ANY, title), 0, wxBOTTOM, 4);
    col->Add(list, 1, wxEXPAND);
    return col;
  };
  auto* lists = new wxBoxSizer(wxHORIZONTAL);
  lists->Add(column(leftTitle, left_), 1, wxEXPAND);
  lists->Add(middle, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
  lists->Add(column(rightTitle, right_), 1, wxEXPAND);

  auto* all = new wxBoxSizer(wxVERTICAL);
  all->Add(lists, 1, wxEXPAND | wxALL, 10);
  // A button with wxID_OK ends the modal dialog with wxID_OK through wxDialog's standard handling;
  // no handler is bound to it.
  auto* ok = new wxButton(this, wxID_OK, "OK");
  ok->SetDefault();
  all->Add(ok, 0, wxALIGN_RIGHT | wxRIGHT | wxBOTTOM, 10);
  SetSizerAndFit(all);
  CentreOnParent();
}

void DualListDialog::setLists(const std::vector<std::string>& left, const std::vector<std::string>& right) {
  left_->Clear();
  right_->Clear();
  for (const auto& e : left) left_->Append(fromAnsi(e));
  for (const auto& e : right) right_->Append(fromAnsi(e));
}

std::vector<std::string> DualListDialog::left() const {
  return entries(*left_);
}

std::vector<std::string> DualListDialog::right() const {
  return entries(*right_);
}

wxButton* DualListDialog::button(const wxString& caption) {
  // Only the dialog's direct children are searched, where all five buttons sit; the first with a
  // matching label wins.
  for (wxWindow* child : GetChildren())
    if (auto* b = dynamic_cast<wxButton*>(child); b && b->GetLabel() == caption) return b;
  return nullptr;
}

void DualListDialog::moveChosen(bool toRight) {
  wxListBox* from = toRight ? left_ : right_;
  wxListBox* to = toRight ? right_ : left_;
  wxArrayInt chosen;
  from->GetSelections(chosen);
  // From the last, so that the earlier positions stay valid.
  std::vector<wxString> moved;
  // Example: with positions 1 and 3 selected, 3 is deleted first and then 1, and inserting at the
  // front keeps moved as [entry 1, entry 3].
  for (auto it = chosen.rbegin(); it != chosen.rend(); ++it) {
    moved.insert(moved.begin(), from->GetString(static_cast<unsigned>(*it)));
    from->Delete(static_cast<unsigned>(*it));
  }
  for (const auto& e : moved) to->Append(e);
}

void DualListDialog::moveAll(bool toRight) {
  wxListBox* from = toRight ? left_ : right_;
  wxListBox* to = toRight ? right_ : left_;
  // Entries are appended in their order to the end of the other list before the source is emptied.
  for (unsigned i = 0; i < from->GetCount(); ++i) to->Append(from->GetString(i));
  from->Clear();
}

}  // namespace shelvix::catalog::controls
