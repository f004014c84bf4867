// Posting the record a screen shows, with the person in front of it. Every
// path that stores the record (the navigator's Post and its moves, Close, the
// commands that post before they act) goes through the table's post; this
// class answers the table's two questions for the screen: a post that stored
// nothing is explained, unless the table has just shown why ("Lock failed"),
// and a record that another program changed while it was on the screen is
// written over that change only when the person says so.
#pragma once

#include <string>

#include "catalog/app/user_prompts.h"
#include "storage/component/dbf_table.h"

namespace shelvix::catalog {

class ScreenPost {
 public:
  // Installs the table's onPostError and onEditConflict for its lifetime; the
  // table and the prompts must outlive it, and nothing else may set them.
  ScreenPost(storage::DbfTable& table, UserPrompts& prompts);
  ~ScreenPost();
  ScreenPost(const ScreenPost&) = delete;
  ScreenPost& operator=(const ScreenPost&) = delete;

  // Posts a pending edit or insert. True when nothing is pending any more: it
  // was stored, or there was none. False when nothing was stored: the post
  // failed (the edit goes on with what was typed, and the person knows why),
  // or the person kept another program's version (the edit ended and the
  // table shows that version). Either way the caller stops what it was doing.
  bool postPending();

 private:
  storage::DbfTable& table_;
};

// The texts ScreenPost shows.
std::string editConflictQuestion();
std::string postFailedText(const std::string& why);

}  // namespace shelvix::catalog
