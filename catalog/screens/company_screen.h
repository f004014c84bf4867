// The report name screen: the one name of the company table, which heads every
// report. It never moves between records (its navigator only edits), so the
// name is the first record's, or the one just inserted.
#pragma once

#include <memory>

#include "catalog/controls/data_source.h"
#include "catalog/controls/db_navigator.h"
#include "catalog/screens/modal_frame.h"
#include "catalog/tables/collection_tables.h"

class wxButton;

namespace shelvix::catalog::screens {

class CompanyScreen : public ModalFrame {
 public:
  CompanyScreen(wxWindow* parent, CollectionTables& tables);
  ~CompanyScreen() override;

  wxWindow* nameEdit() { return nameEdit_; }
  controls::DbNavigator* navigator() { return navigator_; }
  // The close button: posts a pending edit or insert, then closes.
  void close();

 protected:
  void onCloseBox() override { close(); }
  void onShowing() override;

 private:
  storage::DbfTable& table_;
  std::unique_ptr<controls::DataSource> source_;
  wxWindow* nameEdit_ = nullptr;
  controls::DbNavigator* navigator_ = nullptr;
};

}  // namespace shelvix::catalog::screens
