// The about box: the maker's name, a drawing (a click on it credits the maker),
// contact lines and the program title; "&Return" closes it.
#pragma once

#include <wx/dialog.h>

namespace shelvix::catalog::screens {

inline constexpr const char* kMakerName = "Quillmoor";

class AboutBox : public wxDialog {
 public:
  explicit AboutBox(wxWindow* parent);
};

}  // namespace shelvix::catalog::screens
