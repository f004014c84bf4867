#include "storage/index/pair_sorter.h"

#include <algorithm>
#include <cstring>
#include <queue>

#include "storage/platform/file.h"

namespace shelvix::storage {

namespace {

constexpr std::size_t kIoBytes = 64 * 1024;

class MemorySource : public EntrySource {
 public:
  explicit MemorySource(std::vector<KeyEntry>& pairs) : pairs_(pairs) {}
  bool next(KeyEntry& out) override {
    if (at_ == pairs_.size()) return false;
    out = std::move(pairs_[at_++]);
    return true;
  }

 private:
  std::vector<KeyEntry>& pairs_;
  std::size_t at_ = 0;
};

}  // namespace

// One sorted run on disk, read back in large blocks.
class PairSorter::Run {
 public:
  Run(const std::string& path, int keyLength, platform::FaultPlan* faults)
      : keyLength_(static_cast<std::size_t>(keyLength)) {
    if (platform::File::open(path, platform::Access::ReadOnly, platform::ShareMode::Exclusive, file_, faults) != 0)
      throw indexFailure(errc::kDiskRead, "Error reading index file: " + path + " [MakeIndex]");
    path_ = path;
  }
  bool next(KeyEntry& out) {
    const std::size_t pair = keyLength_ + 4;
    if (at_ + pair > buffer_.size()) {
      std::vector<char> fresh(buffer_.begin() + static_cast<std::ptrdiff_t>(at_), buffer_.end());
      const std::size_t keep = fresh.size();
      fresh.resize(keep + kIoBytes);
      std::size_t got = 0;
      if (file_->readAt(offset_, fresh.data() + keep, kIoBytes, got) != 0)
        throw indexFailure(errc::kDiskRead, "Error reading index file: " + path_ + " [MakeIndex]");
      offset_ += got;
      fresh.resize(keep + got);
      buffer_.swap(fresh);
      at_ = 0;
      if (buffer_.size() < pair) return false;
    }
    out.key.assign(buffer_.data() + at_, keyLength_);
    std::uint32_t r = 0;
    for (int i = 3; i >= 0; --i) r = (r << 8) | static_cast<unsigned char>(buffer_[at_ + keyLength_ + i]);
    out.recNo = static_cast<std::int32_t>(r);
    at_ += pair;
    return true;
  }

 private:
  std::size_t keyLength_;
  std::unique_ptr<platform::File> file_;
  std::string path_;
  std::vector<char> buffer_;
  std::size_t at_ = 0;
  std::uint64_t offset_ = 0;
};

// The k-way merge of the runs: a heap holds each run's next pair.
class PairSorter::Merge : public EntrySource {
  // The heap's top is the run whose pair comes first in tag order.
  struct Later {
    Merge* m;
    bool operator()(std::size_t a, std::size_t b) const { return m->order_(m->heads_[b], m->heads_[a]); }
  };
  Later later() { return Later{this}; }

 public:
  Merge(const std::vector<std::string>& paths, int keyLength, PairOrder order, platform::FaultPlan* faults)
      : order_(order) {
    for (const auto& p : paths) runs_.push_back(std::make_unique<Run>(p, keyLength, faults));
    heads_.resize(runs_.size());
    for (std::size_t i = 0; i < runs_.size(); ++i)
      if (runs_[i]->next(heads_[i])) heap_.push_back(i);
    std::make_heap(heap_.begin(), heap_.end(), later());
  }
  bool next(KeyEntry& out) override {
    if (heap_.empty()) return false;
    std::pop_heap(heap_.begin(), heap_.end(), later());
    const std::size_t i = heap_.back();
    out = heads_[i];
    if (runs_[i]->next(heads_[i]))
      std::push_heap(heap_.begin(), heap_.end(), later());
    else
      heap_.pop_back();
    return true;
  }

 private:
  PairOrder order_;
  std::vector<std::unique_ptr<Run>> runs_;
  std::vector<KeyEntry> heads_;
  std::vector<std::size_t> heap_;
};

PairSorter::PairSorter(std::string tempStem, int keyLength, std::size_t memoryBytes, PairOrder order,
                       platform::FaultPlan* faults)
    : stem_(std::move(tempStem)), keyLength_(keyLength), order_(order), faults_(faults) {
  // Sorting needs room for at least 256 pairs, whatever the budget says.
  const std::size_t perPair = sizeof(KeyEntry) + static_cast<std::size_t>(keyLength);
  capacity_ = std::max<std::size_t>(256, memoryBytes / perPair);
}

PairSorter::~PairSorter() {
  source_.reset();  // closes the runs before they are deleted
  for (const auto& r : runs_) platform::removeFile(r, faults_);
}

void PairSorter::add(std::string key, std::int32_t recNo) {
  if (pairs_.size() == capacity_) spill();
  pairs_.push_back({std::move(key), recNo});
}

void PairSorter::spill() {
  std::sort(pairs_.begin(), pairs_.end(), order_);
  const std::string path = stem_ + ".run" + std::to_string(runs_.size());
  std::unique_ptr<platform::File> file;
  const std::string failed = "Error writing index file: " + path + " [MakeIndex]";
  if (int code = platform::File::create(path, file, faults_)) throw indexFailure(code, failed);
  runs_.push_back(path);
  const std::size_t pair = static_cast<std::size_t>(keyLength_) + 4;
  std::vector<char> buffer;
  buffer.reserve(kIoBytes + pair);
  std::uint64_t offset = 0;
  auto write = [&] {
    if (int code = file->writeAt(offset, buffer.data(), buffer.size())) throw indexFailure(code, failed);
    offset += buffer.size();
    buffer.clear();
  };
  for (const KeyEntry& e : pairs_) {
    buffer.insert(buffer.end(), e.key.begin(), e.key.end());
    const auto r = static_cast<std::uint32_t>(e.recNo);
    for (int i = 0; i < 4; ++i) buffer.push_back(static_cast<char>((r >> (8 * i)) & 0xFF));
    if (buffer.size() >= kIoBytes) write();
  }
  if (!buffer.empty()) write();
  pairs_.clear();
}

EntrySource& PairSorter::sorted() {
  if (runs_.empty()) {
    std::sort(pairs_.begin(), pairs_.end(), order_);
    source_ = std::make_unique<MemorySource>(pairs_);
  } else {
    if (!pairs_.empty()) spill();
    source_ = std::make_unique<Merge>(runs_, keyLength_, order_, faults_);
  }
  return *source_;
}

}  // namespace shelvix::storage
