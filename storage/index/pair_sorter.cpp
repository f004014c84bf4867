#include "storage/index/pair_sorter.h"

#include <algorithm>
#include <cstring>
#include <queue>

#include "storage/platform/file.h"

namespace shelvix::storage {

namespace {

constexpr std::size_t kIoBytes = 64 * 1024;

std::int32_t recNoAt(const char* pair, std::size_t keyLength) {
  std::uint32_t r = 0;
  for (int i = 3; i >= 0; --i) r = (r << 8) | static_cast<unsigned char>(pair[keyLength + static_cast<std::size_t>(i)]);
  return static_cast<std::int32_t>(r);
}

void putRecNo(char* at, std::int32_t recNo) {
  const auto r = static_cast<std::uint32_t>(recNo);
  for (int i = 0; i < 4; ++i) at[i] = static_cast<char>((r >> (8 * i)) & 0xFF);
}

// Eight bytes of a character key from `from` on as one number that orders as
// the bytes do (memcmp compares unsigned bytes, the first most significant).
std::uint64_t prefixOf(const char* key, std::size_t keyLength, std::size_t from) {
  std::uint64_t p = 0;
  for (std::size_t i = from; i < from + 8; ++i)
    p = (p << 8) | (i < keyLength ? static_cast<unsigned char>(key[i]) : 0u);
  return p;
}

// A pair in memory as the sort moves it: the first sixteen bytes of its key
// (titles and names share their first word often, rarely their first two).
struct SortItem {
  std::uint64_t high;
  std::uint64_t low;
  std::uint32_t pair;
};

// The sorted pairs in memory, handed out where they lie.
class MemorySource : public EntrySource {
 public:
  MemorySource(const std::vector<char>& pairs, const std::vector<std::uint32_t>& sorted, std::size_t keyLength)
      : pairs_(pairs), sorted_(sorted), keyLength_(keyLength) {}
  bool next(std::string_view& key, std::int32_t& recNo) override {
    if (at_ == sorted_.size()) return false;
    const char* pair = pairs_.data() + std::size_t{sorted_[at_++]} * (keyLength_ + 4);
    key = {pair, keyLength_};
    recNo = recNoAt(pair, keyLength_);
    return true;
  }

 private:
  const std::vector<char>& pairs_;
  const std::vector<std::uint32_t>& sorted_;
  std::size_t keyLength_;
  std::size_t at_ = 0;
};

}  // namespace

bool PairOrder::operator()(const char* a, const char* b, std::size_t keyLength) const {
  const std::string_view x(a, keyLength), y(b, keyLength);
  int c = type == KeyType::Character ? compareCharacterKeys(x, y) : compareKeys(type, x, y);
  if (descending) c = -c;
  return c != 0 ? c < 0 : recNoAt(a, keyLength) < recNoAt(b, keyLength);
}

// One sorted run on disk, read back in large blocks.
class PairSorter::Run {
 public:
  Run(const std::string& path, int keyLength, platform::FaultPlan* faults)
      : keyLength_(static_cast<std::size_t>(keyLength)) {
    if (platform::File::open(path, platform::Access::ReadOnly, platform::ShareMode::Exclusive, file_, faults) != 0)
      throw indexFailure(errc::kDiskRead, "Error reading index file: " + path + " [MakeIndex]");
    path_ = path;
  }
  // The next stored pair, valid until the next call; null at the end.
  const char* next() {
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
      if (buffer_.size() < pair) return nullptr;
    }
    const char* out = buffer_.data() + at_;
    at_ += pair;
    return out;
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
    bool operator()(std::size_t a, std::size_t b) const { return m->order_(m->heads_[b], m->heads_[a], m->keyLength_); }
  };
  Later later() { return Later{this}; }

 public:
  Merge(const std::vector<std::string>& paths, int keyLength, PairOrder order, platform::FaultPlan* faults)
      : order_(order), keyLength_(static_cast<std::size_t>(keyLength)), current_(keyLength_ + 4, '\0') {
    for (const auto& p : paths) runs_.push_back(std::make_unique<Run>(p, keyLength, faults));
    heads_.resize(runs_.size());
    for (std::size_t i = 0; i < runs_.size(); ++i)
      if ((heads_[i] = runs_[i]->next())) heap_.push_back(i);
    std::make_heap(heap_.begin(), heap_.end(), later());
  }
  bool next(std::string_view& key, std::int32_t& recNo) override {
    if (heap_.empty()) return false;
    std::pop_heap(heap_.begin(), heap_.end(), later());
    const std::size_t i = heap_.back();
    // The run's buffer moves on below: the pair handed out is a copy.
    std::copy_n(heads_[i], current_.size(), current_.begin());
    key = {current_.data(), keyLength_};
    recNo = recNoAt(current_.data(), keyLength_);
    if ((heads_[i] = runs_[i]->next()))
      std::push_heap(heap_.begin(), heap_.end(), later());
    else
      heap_.pop_back();
    return true;
  }

 private:
  PairOrder order_;
  std::size_t keyLength_;
  std::string current_;
  std::vector<std::unique_ptr<Run>> runs_;
  std::vector<const char*> heads_;
  std::vector<std::size_t> heap_;
};

PairSorter::PairSorter(std::string tempStem, int keyLength, std::size_t memoryBytes, PairOrder order,
                       platform::FaultPlan* faults)
    : stem_(std::move(tempStem)), keyLength_(keyLength), order_(order), faults_(faults) {
  // Sorting needs room for at least 256 pairs, whatever the budget says. A
  // pair is counted at what a pair of its own used to cost, the key and a
  // heap string, so that a budget keeps meaning as many pairs per run.
  const std::size_t perPair = sizeof(KeyEntry) + static_cast<std::size_t>(keyLength);
  capacity_ = std::max<std::size_t>(256, memoryBytes / perPair);
}

PairSorter::~PairSorter() {
  source_.reset();  // closes the runs before they are deleted
  for (const auto& r : runs_) platform::removeFile(r, faults_);
}

void PairSorter::reserve(std::size_t pairs) {
  pairs_.reserve(std::min(pairs, capacity_) * pairBytes());
}

void PairSorter::add(std::string_view key, std::int32_t recNo) {
  if (count_ == capacity_) spill();
  const std::size_t length = static_cast<std::size_t>(keyLength_);
  const std::size_t copied = std::min(key.size(), length);
  pairs_.insert(pairs_.end(), key.data(), key.data() + copied);
  pairs_.insert(pairs_.end(), length - copied, '\0');
  char number[4];
  putRecNo(number, recNo);
  pairs_.insert(pairs_.end(), number, number + 4);
  ++count_;
}

void PairSorter::sortPairs() {
  const std::size_t length = static_cast<std::size_t>(keyLength_);
  const std::size_t stride = pairBytes();
  const char* base = pairs_.data();
  std::vector<SortItem> items(count_);
  // Character keys compare as bytes: the prefix decides most comparisons. Other
  // keys are compared whole (their prefixes are all equal).
  const bool bytes = order_.type == KeyType::Character;
  for (std::size_t i = 0; i < count_; ++i) {
    const char* key = base + i * stride;
    items[i] = {bytes ? prefixOf(key, length, 0) : 0, bytes ? prefixOf(key, length, 8) : 0,
                static_cast<std::uint32_t>(i)};
  }
  const bool down = order_.descending;
  std::sort(items.begin(), items.end(), [&](const SortItem& a, const SortItem& b) {
    if (a.high != b.high) return (a.high < b.high) != down;
    if (a.low != b.low) return (a.low < b.low) != down;
    return order_(base + std::size_t{a.pair} * stride, base + std::size_t{b.pair} * stride, length);
  });
  sorted_.clear();
  sorted_.reserve(count_);
  for (const SortItem& item : items) sorted_.push_back(item.pair);
}

void PairSorter::spill() {
  sortPairs();
  const std::string path = stem_ + ".run" + std::to_string(runs_.size());
  std::unique_ptr<platform::File> file;
  const std::string failed = "Error writing index file: " + path + " [MakeIndex]";
  if (int code = platform::File::create(path, file, faults_)) throw indexFailure(code, failed);
  runs_.push_back(path);
  const std::size_t pair = pairBytes();
  std::vector<char> buffer;
  buffer.reserve(kIoBytes + pair);
  std::uint64_t offset = 0;
  auto write = [&] {
    if (int code = file->writeAt(offset, buffer.data(), buffer.size())) throw indexFailure(code, failed);
    offset += buffer.size();
    buffer.clear();
  };
  for (const std::uint32_t p : sorted_) {
    const char* stored = pairs_.data() + std::size_t{p} * pair;
    buffer.insert(buffer.end(), stored, stored + pair);
    if (buffer.size() >= kIoBytes) write();
  }
  if (!buffer.empty()) write();
  pairs_.clear();
  sorted_.clear();
  count_ = 0;
}

EntrySource& PairSorter::sorted() {
  if (runs_.empty()) {
    sortPairs();
    source_ = std::make_unique<MemorySource>(pairs_, sorted_, static_cast<std::size_t>(keyLength_));
  } else {
    if (count_ > 0) spill();
    source_ = std::make_unique<Merge>(runs_, keyLength_, order_, faults_);
  }
  return *source_;
}

}  // namespace shelvix::storage
