// A read-only walk over a table from one end to the other in the order of its
// index (the catalog's reports). In a shared table every step reads the index
// trees as a reader of the semaphore file, which costs a lock and an unlock
// of its record per step; during a ReadWalk the index keeps that lock from
// one step to the next, a slice of time at a time (see
// IndexSemaphore::beginWalk for what other programs see meanwhile). The
// records themselves are read as before, fresh from the table file at every
// step. Nothing changes for a table open exclusively or without an index.
//
// The walk must not change the table, nor may the program change it through
// another work area until the walk ends; a change through the walk's own work
// area gives the kept share back first.
#pragma once

#include "storage/engine/engine.h"

namespace shelvix::storage {

class IndexSemaphore;

class ReadWalk {
 public:
  // The walk over the table open in work area `workArea` of `engine`.
  ReadWalk(Engine& engine, int workArea);
  ~ReadWalk();
  ReadWalk(const ReadWalk&) = delete;
  ReadWalk& operator=(const ReadWalk&) = delete;

 private:
  Engine& engine_;
  int workArea_;
  IndexSemaphore* semaphore_ = nullptr;  // null: nothing kept
};

}  // namespace shelvix::storage
