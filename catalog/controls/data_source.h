// The link between a dataset and the controls bound to it. A DataSource
// subscribes to the dataset once and passes every change on to its links; a
// FieldLink is one control's view of one field: the text to show, whether it
// may be changed, and writing a new value (which puts a browsing dataset into
// edit state first, as a data-aware edit does when the user starts typing).
//
// Lifetime: the dataset must outlive its DataSource, the DataSource its links.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "storage/component/dataset.h"

namespace shelvix::catalog::controls {

class DataSource {
 public:
  using Listener = std::function<void(storage::DatasetChange, const storage::Field*)>;

  explicit DataSource(storage::Dataset& dataset);
  ~DataSource();
  DataSource(const DataSource&) = delete;
  DataSource& operator=(const DataSource&) = delete;

  storage::Dataset& dataset() { return dataset_; }
  // Whether controls may start editing by themselves (default: yes).
  bool autoEdit() const { return autoEdit_; }
  void setAutoEdit(bool on) { autoEdit_ = on; }

  int listen(Listener listener);
  void unlisten(int handle);

  // While disabled (calls nest), the controls hear nothing of the dataset, so a
  // long walk over the table (a search) does not repaint them at every record.
  // The last enable tells them the layout and the record may have changed.
  void disableControls() { ++disabled_; }
  void enableControls();
  bool controlsDisabled() const { return disabled_ > 0; }

 private:
  void fanOut(storage::DatasetChange change, const storage::Field* field);

  storage::Dataset& dataset_;
  int subscription_ = 0;
  bool autoEdit_ = true;
  int disabled_ = 0;
  std::map<int, Listener> listeners_;
  int next_ = 1;
};

class FieldLink {
 public:
  // `onChange` is called whenever what the control shows may have changed.
  FieldLink(DataSource& source, std::string fieldName, std::function<void()> onChange);
  ~FieldLink();
  FieldLink(const FieldLink&) = delete;
  FieldLink& operator=(const FieldLink&) = delete;

  DataSource& source() { return source_; }
  const std::string& fieldName() const { return fieldName_; }
  // The field, or null while the dataset is closed or has no such field.
  storage::Field* field() const;
  // The field's width in characters (0 when there is no field).
  int width() const;
  // The value as text without trailing blanks (ANSI); empty without a field or record.
  std::string text() const;
  // Whether the control should accept changes now.
  bool canModify() const;
  // Writes `ansiText` into the field, entering edit state when allowed.
  // False when the dataset cannot be edited now.
  bool setText(std::string_view ansiText);
  // Enters edit state if the dataset is browsing and auto-edit is on.
  bool beginEdit();

 private:
  DataSource& source_;
  std::string fieldName_;
  std::function<void()> onChange_;
  int handle_ = 0;
  bool writing_ = false;
};

}  // namespace shelvix::catalog::controls
