// The dataset protocol that screens, grids and reports bind to: a cursor over
// records with the states inactive, browse, edit and insert, typed fields,
// navigation with begin/end flags, editing with post and cancel, bookmarks
// (record numbers), Locate/Lookup, events around every step, and change
// notifications so that controls can follow the cursor and the state.
//
// A subclass supplies the record source through the cursor*/write* hooks; the
// protocol (state checks, events, notifications, buffers) lives here. The record
// buffer holds one record in dBase layout, ANSI text, deletion flag first.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "storage/component/field.h"

namespace shelvix::storage {

enum class DatasetState { Inactive, Browse, Edit, Insert };

// What changed, for observers.
enum class DatasetChange {
  State,   // state() changed (open, close, edit, insert, post, cancel)
  Record,  // the cursor moved to another record or the record was re-read
  Field,   // one field's value changed in the edit buffer (see the Field argument)
  Layout,  // the field list changed (open, close)
};

// Misuse of a dataset or a failed open; the text is what the user sees.
class DatasetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct LocateOptions {
  bool caseInsensitive = false;
  bool partialKey = false;  // a value matches every field value that starts with it
};

using DatasetNotify = std::function<void(class Dataset&)>;
// A post that could not store the record: `error` says why; set `retry` to try
// the write again. Without a retry the dataset stays in its edit or insert
// state with the values as typed, and post() returns false.
using PostErrorEvent = std::function<void(class Dataset&, const std::string& error, bool& retry)>;
// Posting an edit found the record changed in the file (by another program)
// since the edit began. `overwrite` starts true: left so, the edit is stored
// over that change; set false, the edit ends unstored, the dataset shows the
// record as the file holds it and post() returns false.
using EditConflictEvent = std::function<void(class Dataset&, bool& overwrite)>;

struct DatasetEvents {
  DatasetNotify beforeOpen, afterOpen, beforeClose, afterClose;
  DatasetNotify beforeInsert, afterInsert, beforeEdit, afterEdit;
  DatasetNotify beforePost, afterPost, beforeCancel, afterCancel;
  DatasetNotify beforeDelete, afterDelete, beforeScroll, afterScroll;
  DatasetNotify onNewRecord, beforeRestore, afterRestore;
  PostErrorEvent onPostError;
  EditConflictEvent onEditConflict;
};

// What a source's write of an edited record came to.
enum class WriteOutcome {
  Stored,
  Refused,     // nothing stored (a refused lock, an error): the edit goes on
  Superseded,  // nothing stored: another program's change was kept (onEditConflict), the edit ends
};

class Dataset {
 public:
  using Observer = std::function<void(DatasetChange, const Field*)>;
  using Bookmark = std::int32_t;

  virtual ~Dataset();
  Dataset(const Dataset&) = delete;
  Dataset& operator=(const Dataset&) = delete;

  DatasetState state() const { return state_; }
  bool active() const { return state_ != DatasetState::Inactive; }
  void setActive(bool on);
  void open() { setActive(true); }
  void close() { setActive(false); }

  // --- navigation (pending edits are posted first, as a grid or navigator
  // expects; when that post fails the cursor stays where it is)
  void first();
  void last();
  void next();
  void prior();
  int moveBy(int distance);  // returns the distance actually moved
  bool bof() const { return bof_; }
  bool eof() const { return eof_; }
  bool isEmpty() const { return bof_ && eof_; }
  void refresh();  // re-reads the current record

  std::int32_t recNo();
  std::int32_t recordCount();
  Bookmark bookmark() { return recNo(); }
  // Moves to that record; when it cannot, the cursor goes to the end.
  void gotoBookmark(Bookmark b);

  // --- editing
  void insert();
  void append() { insert(); }  // dBase tables only grow at the end
  void edit();
  // Stores the record being edited or inserted; true when it was stored. A
  // refused lock or a failed write leaves the dataset in its edit or insert
  // state with the typed values kept and fires onPostError. An edit of a
  // record another program changed meanwhile asks onEditConflict first; when
  // the other version is kept, the edit ends unstored and the dataset browses
  // the record as the file holds it (false too).
  bool post();
  void cancel();
  void remove();  // Delete
  bool modified() const { return modified_; }
  // The deletion flag of the record in the buffer; setting it false recalls the
  // record, setting it true deletes it.
  bool deletedFlag() const;
  void setDeletedFlag(bool deleted);

  // --- fields
  const std::vector<std::unique_ptr<Field>>& fields() const { return fields_; }
  int fieldCount() const { return static_cast<int>(fields_.size()); }
  Field* findField(std::string_view name) const;    // case-insensitive; null when none
  Field& fieldByName(std::string_view name) const;  // throws "Field '<name>' not found"

  // --- search. The named fields (separated by ";" in one name, or one name
  // each) must hold the values, compared as locate_text.h says. Locate moves to
  // the first such record and returns true; otherwise the cursor stays.
  virtual bool locate(const std::vector<std::string>& fieldNames, const std::vector<std::string>& values,
                      LocateOptions options = {});
  // The values of `resultFields` in the first record (in record order) whose
  // fields hold the values exactly, case included; the cursor always stays.
  virtual std::optional<std::vector<std::string>> lookup(const std::vector<std::string>& fieldNames,
                                                         const std::vector<std::string>& values,
                                                         const std::vector<std::string>& resultFields);

  DatasetEvents& events() { return events_; }
  // Observers are told of every change; returns a handle for unsubscribe.
  int subscribe(Observer observer);
  void unsubscribe(int handle);

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  // The record buffer (fields read and write it).
  std::string_view buffer() const { return buffer_; }

 protected:
  Dataset() = default;

  // --- record source, supplied by the subclass. Positioning calls leave the
  // source's current record where the cursor is; read() copies it into `out`.
  virtual void sourceOpen() = 0;  // opens and calls addField for every field
  virtual void sourceClose() = 0;
  virtual bool cursorFirst() = 0;  // false when there is no visible record
  virtual bool cursorLast() = 0;
  virtual bool cursorNext() = 0;   // false (and no move) at the end
  virtual bool cursorPrior() = 0;  // false (and no move) at the beginning
  virtual bool cursorGoto(std::int32_t recNo) = 0;
  virtual std::int32_t cursorRecNo() = 0;
  // True when the source stands on a visible record (not on an end position).
  virtual bool cursorOnRecord() = 0;
  virtual std::int32_t cursorRecordCount() = 0;
  virtual void cursorRead(std::string& out) = 0;
  virtual std::string blankRecord() = 0;
  // Writes; false when the change could not be stored (the lock was refused).
  virtual bool writeInsert(const std::string& record) = 0;
  // May find that another program changed the record since editBase() and end
  // the edit (Superseded), leaving the source on the record as stored.
  virtual WriteOutcome writeEdit(const std::string& record) = 0;
  virtual bool writeDelete() = 0;
  virtual bool writeRestore() = 0;
  // Why the last write returned false, for onPostError.
  virtual std::string writeFailure() { return {}; }
  // The edit or insert ended without storing anything (cancel, close): what the
  // source kept for it goes.
  virtual void editDiscarded() {}
  virtual bool readOnly() const { return false; }
  // Services the fields need from the table.
  virtual std::string dateFormat() const { return "MM/DD/YYYY"; }
  virtual std::string memoText(const MemoField& field) {
    (void)field;
    return {};
  }
  virtual void setMemoText(const MemoField& field, std::string_view text) { (void)field, (void)text; }
  // A date that cannot be stored is replaced by an empty one after telling the user.
  virtual void invalidDate() {}

  void addField(std::unique_ptr<Field> field);
  // The field's bytes in the edit buffer, for writing (throws unless editing).
  char* editBufferFor(const Field& field);
  // Re-reads the source's current record and tells observers; sets the flags.
  void resync(bool bof, bool eof);
  // Reads the source's current record into the buffer without telling anyone,
  // for a pass over many records that ends with resync (CopyTo's condition).
  void readQuietly() {
    if (cursorOnRecord()) cursorRead(buffer_);
  }
  void notify(DatasetChange change, const Field* field = nullptr);
  // The record as it was read when the current edit began (what the person saw
  // and changed); empty outside an edit.
  const std::string& editBase() const { return editBase_; }
  // The source changed the deletion flag of the record being edited (a recall
  // while editing): the edit goes on, and neither the typed values nor the
  // post's comparison with the file take the flag for someone else's change.
  void editedRecordFlagChanged(char flag);
  void requireActive(const char* what) const;
  // Posts a modified edit or cancels an unmodified one; false when the post
  // failed and the dataset is still editing (the caller must not move).
  bool checkBrowseMode();

 private:
  friend class Field;
  friend class StringField;
  friend class IntegerField;
  friend class FloatField;
  friend class DateField;
  friend class BooleanField;
  friend class MemoField;
  char* editBuffer(const Field& field);  // throws unless editing
  void setState(DatasetState s);
  // Back to browse after a post that ended the edit, showing the stored record.
  void endEdit();
  void fire(const DatasetNotify& event) {
    if (event) event(*this);
  }
  // The fields named, each name possibly a list separated by ";".
  std::vector<Field*> keyFields(const std::vector<std::string>& names) const;
  bool matches(const std::vector<Field*>& fields, const std::vector<std::string>& values, LocateOptions o) const;

  std::string name_;
  DatasetState state_ = DatasetState::Inactive;
  std::string buffer_;
  std::string editBase_;
  std::vector<std::unique_ptr<Field>> fields_;
  bool bof_ = true;
  bool eof_ = true;
  bool modified_ = false;
  DatasetEvents events_;
  std::map<int, Observer> observers_;
  int nextObserver_ = 1;
};

}  // namespace shelvix::storage
