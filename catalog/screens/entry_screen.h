// The book and DVD entry screens: the record's fields in data-aware controls
// in tab order (caption, width limit, letter case and mask per field), the
// navigator and record-number label, the cover picture with its import through
// a hidden file name edit, and the shop link. Commands come from RecordScreen.
#pragma once

#include <optional>

#include "catalog/screens/record_screen.h"
#include "catalog/tables/collection_tables.h"

class wxBoxSizer;
class wxSizer;
class wxStaticText;
class wxTextCtrl;

namespace shelvix::catalog::controls {
class DbImage;
}

namespace shelvix::catalog::screens {

class FileNameEdit;

class EntryScreen : public RecordScreen {
 public:
  // `kind` is Book or Dvd.
  EntryScreen(wxWindow* parent, RecordScreenKind kind, CollectionTables& tables, ScreenServices services);

  // The "Import Graphic" button: shows the file name edit and its hints.
  void startImport();
  // Leaving the file name edit: hides it and stores the named file as the picture.
  void finishImport();

  FileNameEdit* fileNameEdit() { return fileName_; }
  wxButton* importButton() { return importButton_; }
  controls::DbImage* picture() { return picture_; }
  // The field's control, by field name (upper case), or null.
  wxWindow* control(const std::string& field) const;

 protected:
  void onShowing() override;

 private:
  // The constructor's parts, in the order it calls them: windows are made in
  // tab order, so each part makes its own in the order the Tab key visits them.
  // The field rows; `pagesRow` gets the book's page count row.
  wxSizer* makeFieldGrid(RecordScreenKind kind, CollectionTables& tables, wxBoxSizer*& pagesRow);
  // The shop link, the cover picture, the import button and `close`.
  wxSizer* makeCoverRow(RecordScreenKind kind, wxButton*& close);
  // The file name edit with its hints, hidden until an import starts.
  wxSizer* makeImportRow();
  // The book's second view of the page count, last in tab order after `after`.
  void addPagesMask(wxBoxSizer* pagesRow, wxWindow* after);
  void setFirstSize(bool book);

  std::vector<std::pair<std::string, wxWindow*>> controls_;
  controls::DbImage* picture_ = nullptr;
  FileNameEdit* fileName_ = nullptr;
  wxStaticText* hints_[2] = {};
  wxButton* importButton_ = nullptr;
  bool importing_ = false;
};

// The file name edit: a text and a browse button ("..."), whose leaving (focus
// to anything but its own button) is reported once.
class FileNameEdit : public wxPanel {
 public:
  FileNameEdit(wxWindow* parent, const wxString& wildcard, std::function<void()> onExit);
  wxTextCtrl* text() { return text_; }
  wxButton* browseButton() { return browse_; }
  // What the browse button asks with: by default the system's file dialog.
  // Returns the chosen path, or nothing when the person cancelled.
  using Chooser = std::function<std::optional<wxString>(wxWindow* parent, const wxString& wildcard)>;
  void setChooser(Chooser chooser) { chooser_ = std::move(chooser); }

 private:
  void browse();
  wxTextCtrl* text_ = nullptr;
  wxButton* browse_ = nullptr;
  wxString wildcard_;
  std::function<void()> onExit_;
  Chooser chooser_;
  // While the file dialog is up the edit has lost the focus to it, which is
  // not leaving the edit: the chosen name comes back into it.
  bool browsing_ = false;
};

}  // namespace shelvix::catalog::screens
