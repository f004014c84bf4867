// What the five one-table screens (books, DVDs, book genres, film genres, film
// ratings) share as windows: the red "marked for deletion" label across the
// top, the menu of the command family, the navigator wired to the label rule,
// the close button, and the boxes through which RecordCommands talks to the
// person. Each screen adds its own controls on body(); what the commands do
// lives in RecordCommands.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "catalog/app/record_commands.h"
#include "catalog/controls/data_source.h"
#include "catalog/controls/db_navigator.h"
#include "catalog/screens/modal_frame.h"

class wxButton;

namespace shelvix::catalog::screens {

// What a screen asks of the program around it.
struct ScreenServices {
  // Paints the grid view with the screen colour and shows it modally.
  std::function<void()> showGrid;
  // Prints the screen's report for the command (PrintRecord, PrintListing).
  std::function<void(wxWindow* parent, RecordScreenKind kind, ScreenCommand command)> runReport;
};

// The red label: 24 pixels high across the screen, painted only while shown,
// so that the controls below never move.
class DeletedLabel : public wxWindow {
 public:
  explicit DeletedLabel(wxWindow* parent);
  void setShown(bool shown);
  bool shown() const { return shown_; }

 private:
  bool shown_ = false;
};

class RecordScreen : public ModalFrame, public RecordScreenView {
 public:
  // `table` is one of the holder's tables; it and `services` outlive the screen.
  RecordScreen(wxWindow* parent, const wxString& caption, long style, RecordScreenKind kind, storage::DbfTable& table,
               ScreenServices services);
  ~RecordScreen() override;

  RecordScreenKind kind() const { return kind_; }
  RecordCommands& commands() { return *commands_; }
  controls::DataSource& source() { return *source_; }
  DeletedLabel* deletedLabel() { return deletedLabel_; }
  controls::DbNavigator* navigator() { return navigator_; }
  wxWindow* firstEdit() { return firstEdit_; }
  wxButton* closeButton() { return closeButton_; }
  // Runs a menu command as the menu does (also for scripted runs).
  void runCommand(ScreenCommand command);

  // RecordScreenView
  char messageBox(const std::string& caption, const std::string& iconCode, const std::string& text,
                  const std::string& buttons) override;
  std::optional<std::string> inputBox(const std::string& caption, const std::string& iconCode,
                                      const std::string& prompt, const std::string& initial) override;
  void setBusyCursor(bool busy) override;
  void letMessagesRun() override;
  void showDeletedLabel(bool shown) override;
  void focusFirstEdit() override;
  void showGrid() override;
  void closeScreen() override;

 protected:
  // Built by the screens, in tab order where they are focusable.
  DeletedLabel* makeDeletedLabel();
  controls::DbNavigator* makeNavigator(controls::NavButtonSet buttons, bool hints);
  wxButton* makeCloseButton();
  void setFirstEdit(wxWindow* edit) { firstEdit_ = edit; }
  storage::DbfTable& table() { return table_; }
  ScreenServices& services() { return services_; }

  void onCloseBox() override;
  void onShowing() override;

 private:
  void buildMenu();
  void doCommand(ScreenCommand command);
  void guarded(const std::function<void()>& action);

  RecordScreenKind kind_;
  storage::DbfTable& table_;
  ScreenServices services_;
  std::unique_ptr<controls::DataSource> source_;
  std::unique_ptr<RecordCommands> commands_;
  DeletedLabel* deletedLabel_ = nullptr;
  controls::DbNavigator* navigator_ = nullptr;
  wxButton* closeButton_ = nullptr;
  wxWindow* firstEdit_ = nullptr;
  int busy_ = 0;
};

}  // namespace shelvix::catalog::screens
