// What the setup shows the user while it reads its definition file: each message
// is a value handed to a UserNotices sink. The interface layer renders notices as
// dialogs (or, in the very silent mode, writes the report text to the error-report
// file); tests and `setupdef check` record them.
#pragma once

#include <string>
#include <vector>

namespace shelvix::setup {

enum class NoticeStyle {
  NoticeDialog,  // the setup's own notice dialog
  MessageBox,    // a plain system message box with a title
  Question,      // a question with Yes and No (ask)
};

struct Notice {
  NoticeStyle style = NoticeStyle::NoticeDialog;
  std::string title;       // message boxes only
  std::string text;        // what the user reads
  std::string reportText;  // the error-report text of the very silent mode; empty = text
  bool endsSetup = false;  // setup leaves through the common exit after this notice
};

class UserNotices {
 public:
  virtual ~UserNotices() = default;
  // Called in the order the setup would show the notices; returns when the user
  // has dismissed it.
  virtual void show(const Notice& notice) = 0;
  // A question with Yes and No; true for Yes. A sink that cannot ask shows it and
  // takes Yes, the answer the silent modes give.
  virtual bool ask(const Notice& question) {
    show(question);
    return true;
  }
};

// Records what was shown and asked; questions take the given answers in turn, and
// Yes once they run out.
class RecordedNotices final : public UserNotices {
 public:
  void show(const Notice& notice) override { shown.push_back(notice); }
  bool ask(const Notice& question) override {
    asked.push_back(question);
    return asked.size() > answers.size() || answers[asked.size() - 1];
  }
  std::vector<Notice> shown;
  std::vector<Notice> asked;
  std::vector<bool> answers;
};

}  // namespace shelvix::setup
