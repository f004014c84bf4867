// The record buffer of a work area kept aside while a layer above the engine
// loads other records into it to evaluate its expressions (index builds and
// checks, a key length tried on a blank record), and given back however that
// pass ends.
#pragma once

#include <string_view>
#include <vector>

#include "storage/engine/engine.h"

namespace shelvix::storage {

class SavedRecord {
 public:
  // `wa` is a work area of `engine` with a table open; both outlive this object.
  SavedRecord(Engine& engine, const WorkArea& wa) : engine_(engine), workArea_(wa.number), saved_(wa.record) {}
  ~SavedRecord() { restore(); }
  SavedRecord(const SavedRecord&) = delete;
  SavedRecord& operator=(const SavedRecord&) = delete;

  void restore() { engine_.putRecord(workArea_, std::string_view(saved_.data(), saved_.size())); }

 private:
  Engine& engine_;
  int workArea_;
  std::vector<char> saved_;
};

}  // namespace shelvix::storage
