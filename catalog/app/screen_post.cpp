#include "catalog/app/screen_post.h"

namespace shelvix::catalog {

using storage::DatasetState;

std::string editConflictQuestion() {
  return "This record was changed by another user since you began editing. Save your changes over theirs?";
}

std::string postFailedText(const std::string& why) {
  // ";" breaks the line in the control layer's boxes.
  return "This record was not saved:;" + why + ";It stays on the screen as you typed it: save it again, or cancel.";
}

ScreenPost::ScreenPost(storage::DbfTable& table, UserPrompts& prompts) : table_(table) {
  table_.events().onPostError = [&table, &prompts](storage::Dataset&, const std::string& why, bool&) {
    if (!table.postFailureShown()) prompts.messageBox("", "!", postFailedText(why), "&OK");
  };
  table_.events().onEditConflict = [&prompts](storage::Dataset&, bool& overwrite) {
    overwrite = prompts.messageBox("", "?", editConflictQuestion(), " Yes No") == 'Y';
  };
}

ScreenPost::~ScreenPost() {
  table_.events().onPostError = nullptr;
  table_.events().onEditConflict = nullptr;
}

bool ScreenPost::postPending() {
  if (table_.state() != DatasetState::Edit && table_.state() != DatasetState::Insert) return true;
  // An edit that changed nothing has nothing to save (nor to ask about when
  // another program changed the record meanwhile).
  if (table_.state() == DatasetState::Edit && !table_.modified()) {
    table_.cancel();
    return true;
  }
  return table_.post();
}

}  // namespace shelvix::catalog
