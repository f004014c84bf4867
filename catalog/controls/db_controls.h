// The data-aware controls: thin wx views over FieldLink and the rules in
// edit_mask, char_case, date_text and lookup. Each control shows its field's
// value, follows the dataset (record moves, state changes, edits from other
// controls) and writes what the user changes back into the field.
//
// Lifetime: the DataSource must outlive the control (the screens own both for
// the whole run).
#pragma once

#include <wx/bitmap.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <functional>
#include <memory>
#include <string>

#include "catalog/controls/char_case.h"
#include "catalog/controls/data_source.h"
#include "catalog/controls/edit_mask.h"
#include "catalog/controls/lookup.h"

class wxButton;

namespace shelvix::catalog::controls {

struct EditOptions {
  int maxLength = 0;  // 0: the field's width
  CharCase charCase = CharCase::AsTyped;
  std::string mask;  // dBase-style, see edit_mask.h
};

// Text edit: maximum length, character case and mask; Enter stays in the edit.
class DbEdit : public wxTextCtrl {
 public:
  DbEdit(wxWindow* parent, DataSource& source, const std::string& field, EditOptions options = {});

 private:
  void showField();
  void onText(wxCommandEvent& e);

  FieldLink link_;
  EditOptions options_;
  EditMask mask_;
  wxString lastGood_;
  bool updating_ = false;
};

// Y/N drop-down list.
class DbYesNoBox : public wxChoice {
 public:
  DbYesNoBox(wxWindow* parent, DataSource& source, const std::string& field);

 private:
  void showField();
  FieldLink link_;
};

// Date edit: the text (ISO YYYY-MM-DD, or empty) plus a button that pops up a calendar.
class DbDateEdit : public wxPanel {
 public:
  DbDateEdit(wxWindow* parent, DataSource& source, const std::string& field);
  wxTextCtrl* text() { return text_; }

 private:
  void showField();
  void commitText();
  void popUpCalendar();

  FieldLink link_;
  wxTextCtrl* text_ = nullptr;
  wxButton* button_ = nullptr;
  bool updating_ = false;
};

// Lookup edit: a drop-down list (not editable) of another table's values plus
// the empty choice; choosing one stores that row's key, cut to the field's
// width. The list is read from the lookup table again whenever it may be about
// to show (focus, the pointer arriving, the drop-down) and after the lookup
// table changed, so a value added on a list screen is there at once.
class DbLookupEdit : public wxComboBox {
 public:
  DbLookupEdit(wxWindow* parent, DataSource& source, const std::string& field, storage::Dataset& lookupTable,
               LookupSpec spec, CharCase charCase = CharCase::AsTyped);
  ~DbLookupEdit() override;
  // Reads the lookup table again and shows the record's value in it.
  void refresh();

 private:
  void showField();
  void onChosen(wxCommandEvent& e);

  FieldLink link_;
  storage::Dataset& lookupTable_;
  LookupSpec spec_;
  CharCase charCase_;
  LookupChoices choices_;
  std::vector<std::string> values_;
  int subscription_ = 0;
  bool stale_ = true;
  bool updating_ = false;
};

// Picture of a memo: JPEG or BMP bytes, drawn to fit inside the control with
// its proportions kept. The bytes come from `loader`, asked on every record change.
class DbImage : public wxPanel {
 public:
  using Loader = std::function<std::string(storage::Field&)>;
  DbImage(wxWindow* parent, DataSource& source, const std::string& field, Loader loader, wxSize size);
  bool hasPicture() const { return bitmap_.IsOk(); }

 private:
  void reload();
  void onPaint(wxPaintEvent& e);

  FieldLink link_;
  Loader loader_;
  wxImage image_;
  wxBitmap bitmap_;
};

// "Record %d of %d total Records": record number and count of the source's table.
class RecNoLabel : public wxStaticText {
 public:
  RecNoLabel(wxWindow* parent, DataSource& source, std::string format);
  ~RecNoLabel() override;

 private:
  void update();
  DataSource& source_;
  std::string format_;
  int handle_ = 0;
};

}  // namespace shelvix::catalog::controls
