// The memo of the grid view's memo mode: one memo field of the current record
// in a multi-line edit that follows the record. Text memos are edited like any
// field (the edit is posted with the record); a memo that is not text (a
// picture) is shown as bytes and cannot be edited, since storing it back as
// text would destroy it.
#pragma once

#include <wx/textctrl.h>

#include <memory>
#include <string>

#include "catalog/controls/data_source.h"
#include "storage/component/dbf_table.h"

namespace shelvix::catalog::screens {

class GridMemo : public wxTextCtrl {
 public:
  GridMemo(wxWindow* parent, controls::DataSource& source, storage::DbfTable& table);
  // Shows `field` of the current record from now on; "" lets go of it.
  void bind(const std::string& field);
  const std::string& field() const { return field_; }
  // The memo shown is not text.
  bool binary() const { return binary_; }

 private:
  void show();

  controls::DataSource& source_;
  storage::DbfTable& table_;
  std::string field_;
  std::unique_ptr<controls::FieldLink> link_;
  bool binary_ = false;
  bool updating_ = false;
};

// How a memo that is not text is shown: its size, what it seems to be, and
// its first bytes in hexadecimal.
std::string describeBinaryMemo(std::string_view bytes);

}  // namespace shelvix::catalog::screens
