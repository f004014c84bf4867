// The report name screen: the one name of the company table, which heads every
// report. It never moves between records (its navigator only edits), so the
// name is the first record's, or the one just inserted.
#pragma once

#include <memory>

#include "catalog/app/screen_post.h"
#include "catalog/app/user_prompts.h"
#include "catalog/controls/data_source.h"
#include "catalog/screens/modal_frame.h"
#include "catalog/tables/collection_tables.h"

class wxButton;

namespace shelvix::catalog::screens {

class CompanyScreen : public ModalFrame, public UserPrompts {
 public:
  CompanyScreen(wxWindow* parent, CollectionTables& tables);
  ~CompanyScreen() override;

  wxWindow* nameEdit() { return nameEdit_; }
  // The close button: posts a pending edit or insert, then closes. A name
  // that was not stored keeps the screen open, showing it.
  void close();

  // UserPrompts: the post's questions and failures.
  char messageBox(const std::string& caption, const std::string& iconCode, const std::string& text,
                  const std::string& buttons) override;

 protected:
  void onCloseBox() override { close(); }
  void onShowing() override;

 private:
  storage::DbfTable& table_;
  std::unique_ptr<controls::DataSource> source_;
  std::unique_ptr<ScreenPost> post_;
  wxWindow* nameEdit_ = nullptr;
};

}  // namespace shelvix::catalog::screens
