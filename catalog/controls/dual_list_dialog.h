// The platform's dual-list dialog: two lists side by side with buttons that
// move the chosen entries (">" and "<") or all of them (">>" and "<<") from
// one list to the other, and "OK". Entries keep their order within a list;
// moved ones go to its end.
#pragma once

#include <wx/dialog.h>

#include <string>
#include <vector>

class wxButton;
class wxListBox;

namespace shelvix::catalog::controls {

class DualListDialog : public wxDialog {
 public:
  DualListDialog(wxWindow* parent, const wxString& caption, const wxString& leftTitle, const wxString& rightTitle);

  // Entries are ANSI, as the tables' field names are.
  void setLists(const std::vector<std::string>& left, const std::vector<std::string>& right);
  std::vector<std::string> left() const;
  std::vector<std::string> right() const;

  wxListBox* leftList() { return left_; }
  wxListBox* rightList() { return right_; }
  // The button with that caption (">", ">>", "<", "<<", "OK"), or null.
  wxButton* button(const wxString& caption);

  // What the buttons do.
  void moveChosen(bool toRight);
  void moveAll(bool toRight);

 private:
  wxListBox* left_ = nullptr;
  wxListBox* right_ = nullptr;
};

}  // namespace shelvix::catalog::controls
