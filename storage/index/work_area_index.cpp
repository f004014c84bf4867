#include "storage/index/work_area_index.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "storage/engine/engine.h"
#include "storage/index/index_build.h"

namespace shelvix::storage {

WorkAreaIndex::WorkAreaIndex(Engine& engine, int workArea, std::unique_ptr<MdxFile> file, std::vector<Tag> tags,
                             std::unique_ptr<IndexSemaphore> semaphore)
    : engine_(engine),
      workArea_(workArea),
      file_(std::move(file)),
      tags_(std::move(tags)),
      semaphore_(std::move(semaphore)) {
  file_->setWorkArea(workArea);
}

void WorkAreaIndex::begin(bool change) {
  change ? semaphore_->lock() : semaphore_->incRead();
  if (semaphore_->takeChanged()) {
    // Nobody ends a step that failed to begin: a reload that fails gives the
    // semaphore back here, or every other program would wait for it in vain.
    auto release = [&] {
      semaphore_->keepChanged();
      try {
        end(change);
      } catch (...) {
        // The reload's failure is the one reported.
      }
    };
    try {
      file_->reload();
    } catch (...) {
      release();
      throw;
    }
    cursorRec_ = 0;
  }
}

void WorkAreaIndex::end(bool change) {
  change ? semaphore_->unlock() : semaphore_->decRead();
}

WorkAreaIndex::~WorkAreaIndex() = default;

const WorkArea& WorkAreaIndex::area() const {
  return *engine_.area(workArea_);
}

std::string WorkAreaIndex::keyOf(Tag& tag) {
  return computeKey(engine_, area(), *tag.key, tag.tree->definition(), tag.decimals);
}

bool WorkAreaIndex::belongs(Tag& tag) {
  return !tag.condition || tag.condition->evaluate().logical;
}

std::int32_t WorkAreaIndex::first() {
  return reading([&] { return cursorRec_ = control().first(); });
}

std::int32_t WorkAreaIndex::last() {
  return reading([&] { return cursorRec_ = control().last(); });
}

bool WorkAreaIndex::placeOn(std::int32_t recNo) {
  if (cursorRec_ == recNo && recNo != 0) return true;
  const WorkArea& wa = area();
  if (wa.recNo != recNo || recNo < 1 || recNo > wa.recCount) return false;
  Tag& t = tags_[static_cast<std::size_t>(controlling_)];
  if (!belongs(t)) return false;
  if (!control().seekEntry(keyOf(t), recNo)) return false;
  cursorRec_ = recNo;
  return true;
}

std::int32_t WorkAreaIndex::next(std::int32_t recNo) {
  return reading([&] {
    if (!placeOn(recNo)) return cursorRec_ = 0;
    return cursorRec_ = control().next();
  });
}

std::int32_t WorkAreaIndex::entriesBefore(std::int32_t recNo) {
  return reading([&] {
    if (controlling_ < 0 || !placeOn(recNo)) return std::int32_t{-1};
    cursorRec_ = 0;  // the count leaves the cursor off the tag
    return control().entriesBefore();
  });
}

std::int32_t WorkAreaIndex::entryFrom(std::int32_t recNo, std::int32_t count) {
  return reading([&] {
    if (controlling_ < 0 || !placeOn(recNo)) return std::int32_t{0};
    cursorRec_ = 0;  // the cursor moves on from the work area's record
    return control().skip(count);
  });
}

std::int32_t WorkAreaIndex::upcoming(bool forward) const {
  // Only the cached leaf is looked at, so no semaphore is needed: a node
  // another program changed meanwhile only makes the guess wrong.
  return controlling_ >= 0 ? tags_[static_cast<std::size_t>(controlling_)].tree->peek(forward) : 0;
}

std::int32_t WorkAreaIndex::prior(std::int32_t recNo) {
  return reading([&] {
    // From the end of file (or a record off the tag) the walk back starts at the last key.
    if (!placeOn(recNo)) return cursorRec_ = control().last();
    return cursorRec_ = control().prior();
  });
}

template <class Body>
void WorkAreaIndex::updateTags(std::int32_t recNo, Body&& body) {
  // The tags change first and the file header (its page counter) is written once
  // after all of them. A change that fails part way is taken back in every tag
  // it reached, from the file as it is on the disk, so that the record's
  // failed write leaves the index as it found it. However the change ends,
  // blocks it already added at the end of the file are counted before the
  // semaphore goes: other programs put their new blocks at the page the header
  // names.
  std::vector<TagChange> done;
  auto takeBack = [&] {
    // Each step on its own: a tag that cannot be read (the one that failed)
    // does not keep the others from being put right. What cannot be taken
    // back leaves a tag out of step with the record: check finds it and
    // reindex mends it. The change's own failure is the one reported.
    auto quietly = [](auto&& step) {
      try {
        step();
      } catch (const EngineFailure&) {
      }
    };
    quietly([&] {
      file_->reload();
      file_->countEveryPage();
    });
    for (auto c = done.rbegin(); c != done.rend(); ++c) {
      quietly([&] {
        MdxTag& tree = *tags_[c->tag].tree;
        if (c->inserted)
          tree.remove(c->key, recNo);
        else if (!tree.seekEntry(c->key, recNo))
          tree.insert(c->key, recNo);
      });
    }
    quietly([&] { file_->flush(); });
    cursorRec_ = 0;
  };
  try {
    body(done);
    file_->flush();
  } catch (const EngineFailure& f) {
    takeBack();
    // The file's own failure names the file and the step; the engine's ones
    // (the record's keys) pass as they are.
    if (f.source == FailureSource::IndexFile)
      throw EngineFailure{errc::kInternal, "Index file corrupted. " + f.context + " [AppendNewKey]"};
    throw;
  } catch (...) {
    takeBack();
    throw;
  }
}

void WorkAreaIndex::afterAppend(std::int32_t recNo) {
  changing([&] {
    updateTags(recNo, [&](std::vector<TagChange>& done) {
      for (std::size_t i = 0; i < tags_.size(); ++i) {
        Tag& t = tags_[i];
        if (!belongs(t)) continue;
        done.push_back({i, true, keyOf(t)});
        t.tree->insert(done.back().key, recNo);
      }
    });
  });
  cursorRec_ = 0;
}

void WorkAreaIndex::beforeReplace(std::int32_t recNo, const std::string& stored) {
  (void)recNo;
  const WorkArea& wa = area();
  // Keys of the stored version: evaluate the expressions on it, then put the new values back.
  const std::vector<char> fresh(wa.record);
  engine_.putRecord(workArea_, stored);
  oldKeys_.clear();
  oldBelongs_.clear();
  for (Tag& t : tags_) {
    oldKeys_.push_back(keyOf(t));
    oldBelongs_.push_back(belongs(t));
  }
  engine_.putRecord(workArea_, std::string_view(fresh.data(), fresh.size()));
}

void WorkAreaIndex::afterReplace(std::int32_t recNo) {
  changing([&] { replaceKeys(recNo); });
  cursorRec_ = 0;
}

void WorkAreaIndex::replaceKeys(std::int32_t recNo) {
  updateTags(recNo, [&](std::vector<TagChange>& done) {
    for (std::size_t i = 0; i < tags_.size() && i < oldKeys_.size(); ++i) {
      Tag& t = tags_[i];
      const std::string key = keyOf(t);
      const bool in = belongs(t);
      if (in == oldBelongs_[i] && key == oldKeys_[i]) continue;  // unchanged: the tag stays as it is
      if (oldBelongs_[i]) {
        done.push_back({i, false, oldKeys_[i]});
        t.tree->remove(oldKeys_[i], recNo);
      }
      if (in) {
        done.push_back({i, true, key});
        t.tree->insert(key, recNo);
      }
    }
  });
}

void WorkAreaIndex::sync(std::int32_t recNo) {
  if (controlling_ < 0) return;
  // Waiting helps only when this GO is the outermost reader: inside a walk that
  // already reads the tree (FIND stepping through its entries) the semaphore
  // stays held between looks, so the writer could not finish meanwhile.
  const bool canWait = semaphore_ && !semaphore_->held();
  reading([&] {
    // In a shared table another program may have written this record and be
    // waiting to change its keys while we read: give it time to finish, read the
    // record again and look once more. Only an entry that stays missing is an
    // index out of step with its table.
    for (int attempt = 0; canWait && attempt < 50; ++attempt) {
      if (syncTo(recNo, false)) return;
      end(false);
      semaphore_->giveBackWalkShare();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      begin(false);
      rereadRecord(recNo);
    }
    syncTo(recNo, true);
  });
}

void WorkAreaIndex::rereadRecord(std::int32_t recNo) {
  if (!engine_.rereadRecord(workArea_, recNo))
    throw EngineFailure{errc::kUnexpectedEnd, fileContext(area().fileName, "GetDbfRecord", FileUse::RecordRead)};
}

bool WorkAreaIndex::syncTo(std::int32_t recNo, bool strict) {
  Tag& t = tags_[static_cast<std::size_t>(controlling_)];
  if (!belongs(t)) {
    cursorRec_ = 0;  // a record outside the tag's condition has no entry to stand on
    return true;
  }
  const std::string key = keyOf(t);
  MdxTag& c = control();
  // A walk or a FIND that just stepped onto this entry leaves the cursor there.
  if (c.current() == recNo && c.compare(c.currentKey(), key) == 0) {
    cursorRec_ = recNo;
    return true;
  }
  std::int32_t r = c.seek(key);
  if (r == 0 || c.compare(c.currentKey(), key) != 0) {
    if (!strict) return false;
    throw EngineFailure{errc::kBeyondRange, "Key: \"" + key + "\" not in index: " + tagText(*file_, *t.tree) +
                                                ". [SyncIndex-1] Record: " + std::to_string(recNo)};
  }
  while (r != 0 && r != recNo && c.compare(c.currentKey(), key) == 0) r = c.next();
  if (r != recNo || c.compare(c.currentKey(), key) != 0) {
    // A unique tag holds one record per key: the others are reachable by GO
    // only, and the cursor stays off the tag.
    if (c.definition().unique) {
      cursorRec_ = 0;
      return true;
    }
    if (!strict) return false;
    throw EngineFailure{errc::kBeyondRange, "Record with key: \"" + key +
                                                "\" not in index: " + tagText(*file_, *t.tree) + ". [SyncIndex-2]"};
  }
  cursorRec_ = recNo;
  return true;
}

std::string WorkAreaIndex::buildPacked() {
  std::vector<TagSpec> specs;
  for (Tag& t : tags_) {
    const TagDefinition& d = t.tree->definition();
    specs.push_back({d.name, d.keyExpression, d.forCondition, d.descending, d.unique});
  }
  const std::string fresh = platform::rebuiltName(file_->path());
  std::vector<Tag> built;
  try {
    buildIndexFile(engine_, area(), fresh, specs, built, {});
  } catch (...) {
    if (platform::fileExists(fresh)) platform::removeFile(fresh, engine_.faultPlan());
    throw;
  }
  return fresh;
}

void WorkAreaIndex::detachFile() {
  // From here on no tag may be used until attachFile gives them their trees.
  if (!file_) return;
  try {
    file_->flush();
  } catch (const EngineFailure&) {
    // The file is either replaced or was flushed by the last change.
  }
  detachedPath_ = file_->path();
  for (Tag& t : tags_) t.tree = nullptr;
  file_.reset();
  cursorRec_ = 0;
}

void WorkAreaIndex::attachFile() {
  if (file_ || detachedPath_.empty()) return;
  // Pack holds a shared table exclusively while it runs, but the table goes
  // back to shared afterwards: the index keeps the mode it was opened with (a
  // shared one is the one with a semaphore), or other programs could no longer
  // open it.
  file_ = MdxFile::open(detachedPath_, semaphore_ ? platform::ShareMode::DenyNone : platform::ShareMode::Exclusive,
                        engine_.faultPlan());
  file_->setWorkArea(workArea_);
  if (file_->tagCount() != static_cast<int>(tags_.size()))
    throw EngineFailure{errc::kCorruptIndex, "Invalid dBASE key expression or corrupted index file " + detachedPath_};
  for (std::size_t i = 0; i < tags_.size(); ++i) tags_[i].tree = &file_->tag(static_cast<int>(i));
  detachedPath_.clear();
  cursorRec_ = 0;
}

void WorkAreaIndex::close() {
  try {
    if (file_) file_->flush();
  } catch (const EngineFailure&) {
    // Closing: the header stays as the last flush wrote it.
  }
  file_.reset();
  semaphore_.reset();  // LOGOUT, while the table file is still open
}

}  // namespace shelvix::storage
