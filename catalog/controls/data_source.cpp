/*
 * Relays a dataset's change notices to the controls bound to it. DataSource holds the single
 * dataset subscription and forwards each notice to its registered listeners unless controls are
 * disabled. FieldLink registers one such listener per control and reads or writes one named field,
 * looking the field up afresh on each call. FieldLink's own writes are not echoed back to its
 * control.
 */
#include "catalog/controls/data_source.h"

namespace shelvix::catalog::controls {

using storage::DatasetChange;
using storage::DatasetState;

DataSource::DataSource(storage::Dataset& dataset) : dataset_(dataset) {
  subscription_ = dataset_.subscribe([this](DatasetChange change, const storage::Field* field) {
    if (disabled_ == 0) fanOut(change, field);
  });
}

void DataSource::fanOut(DatasetChange change, const storage::Field* field) {
  // Copy: a listener may add or remove listeners.
  auto listeners = listeners_;
  // A listener removed by an earlier listener during this pass is skipped, since the copy still
  // holds it.
  for (auto& [handle, listener] : listeners)
    if (listeners_.count(handle)) listener(change, field);
}

void DataSource::enableControls() {
  // Unbalanced enables do nothing; only the call that brings the count back to zero sends notices.
  if (disabled_ == 0 || --disabled_ > 0) return;
  fanOut(DatasetChange::Layout, nullptr);
  fanOut(DatasetChange::Record, nullptr);
}

DataSource::~DataSource() {
  dataset_.unsubscribe(subscription_);
}

int DataSource::listen(Listener listener) {
  listeners_[next_] = std::move(listener);
  // Handles start at 1 and only grow, so a removed handle is never handed out again.
  return next_++;
}

void DataSource::unlisten(int handle) {
  listeners_.erase(handle);
}

FieldLink::FieldLink(DataSource& source, std::string fieldName, std::function<void()> onChange)
    : source_(source), fieldName_(std::move(fieldName)), onChange_(std::move(onChange)) {
  handle_ = source_.listen([this](DatasetChange change, const storage::Field* f) {
    if (writing_ || !onChange_) return;
    // Field-level notices for other fields are ignored; layout and record notices always reach the
    // control.
    if (change == DatasetChange::Field && f != field()) return;
    onChange_();
  });
}

FieldLink::~FieldLink() {
  source_.unlisten(handle_);
}

storage::Field* FieldLink::field() const {
  auto& ds = source_.dataset();
  return ds.active() ? ds.findField(fieldName_) : nullptr;
}

int FieldLink::width() const {
  auto* f = field();
  return f ? f->width() : 0;
}

std::string FieldLink::text() const {
  auto* f = field();
  if (!f) return {};
  auto& ds = source_.dataset();
  // A browsing empty table has no current record to read.
  if (ds.state() == DatasetState::Browse && ds.isEmpty()) return {};
  std::string t = f->asString();
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

bool FieldLink::canModify() const {
  auto& ds = source_.dataset();
  if (!field()) return false;
  if (ds.state() == DatasetState::Edit || ds.state() == DatasetState::Insert) return true;
  return ds.state() == DatasetState::Browse && source_.autoEdit();
}

bool FieldLink::beginEdit() {
  auto& ds = source_.dataset();
  if (ds.state() == DatasetState::Edit || ds.state() == DatasetState::Insert) return true;
  if (ds.state() != DatasetState::Browse || !source_.autoEdit() || !field()) return false;
  // An empty table has no record to change: typing starts a new one.
  if (ds.isEmpty())
    ds.insert();
  else
    ds.edit();
  return ds.state() == DatasetState::Edit || ds.state() == DatasetState::Insert;
}

bool FieldLink::setText(std::string_view ansiText) {
  if (!beginEdit()) return false;
  auto* f = field();
  if (!f) return false;
  writing_ = true;
  try {
    f->setAsString(ansiText);
  } catch (...) {
    writing_ = false;
    throw;
  }
  writing_ = false;
  return true;
}

}  // namespace shelvix::catalog::controls
