// The station tables' rows, their ring and their key index.

#include "stations/record_table.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "core/text.h"

namespace {

constexpr int keyWidth = 10;

}  // namespace

RecordTable::RecordTable() {
  Key blank = keyOf("");
  keys_.fill(blank);
  SlotSet& all = buckets_[static_cast<size_t>(bucketOf(blank))];
  for (int s = 0; s < kTableRows; ++s) all.add(s);
}

RecordTable::operator Rows() const {
  Rows rows;
  for (size_t r = 0; r < size(); ++r) rows[r] = (*this)[r];
  return rows;
}

bool operator==(const RecordTable& a, const RecordTable& b) { return std::equal(a.begin(), a.end(), b.begin()); }

bool operator==(const RecordTable& a, const RecordTable::Rows& b) { return std::equal(a.begin(), a.end(), b.begin()); }

RecordTable::Key RecordTable::keyOf(std::string_view record) {
  char chars[keyWidth];
  if (record.size() >= static_cast<size_t>(keyWidth)) {
    std::memcpy(chars, record.data(), keyWidth);
  } else {
    std::memset(chars, ' ', keyWidth);
    std::memcpy(chars, record.data(), record.size());
  }
  Key key;
  std::memcpy(&key.start, chars, sizeof key.start);
  std::memcpy(&key.end, chars + sizeof key.start, sizeof key.end);
  return key;
}

int RecordTable::bucketOf(const Key& key) {
  uint64_t h = (key.start ^ (uint64_t{key.end} << 24)) * 0x9E3779B97F4A7C15ull;
  return static_cast<int>(h >> 56);
}

void RecordTable::setKey(int slot, const Key& key) {
  size_t s = static_cast<size_t>(slot);
  if (keys_[s] == key) return;  // most rows read again kept their key
  buckets_[static_cast<size_t>(bucketOf(keys_[s]))].remove(slot);
  keys_[s] = key;
  buckets_[static_cast<size_t>(bucketOf(key))].add(slot);
}

void RecordTable::refresh() {
  for (int w = 0; w < 2; ++w) {
    uint64_t bits = stale_.words[w];
    while (bits) {
      int s = w * 64 + std::countr_zero(bits);
      bits &= bits - 1;
      setKey(s, keyOf(slots_[static_cast<size_t>(s)]));
    }
    stale_.words[w] = 0;
  }
}

template <typename Accept>
int RecordTable::firstWithKey(const Key& wanted, int first, int last, Accept accept) {
  first = std::max(first, 0);
  last = std::min(last, kTableRows - 1);
  if (first > last) return -1;
  refresh();
  const SlotSet& candidates = buckets_[static_cast<size_t>(bucketOf(wanted))];
  int found = -1;
  for (int w = 0; w < 2; ++w) {
    uint64_t bits = candidates.words[w];
    while (bits) {
      int s = w * 64 + std::countr_zero(bits);
      bits &= bits - 1;
      if (!(keys_[static_cast<size_t>(s)] == wanted)) continue;
      int r = rowOf(s);
      if (r < first || r > last || (found >= 0 && r > found)) continue;
      if (accept(slots_[static_cast<size_t>(s)])) found = r;
    }
  }
  return found;
}

int RecordTable::find(std::string_view key, int last) {
  if (last < 0) return -1;
  Key wanted = keyOf(key);
  int found = firstWithKey(wanted, 0, last, [](const std::string&) { return true; });
  checkIndex(wanted, std::min(last, kTableRows - 1), found);
  return found;
}

int RecordTable::findUnpadded(std::string_view text, int first, int last) {
  // A row that reads `text` starts with its first ten characters (blank-padded when shorter), so
  // it has the key of `text`.
  int found = firstWithKey(keyOf(text), first, last, [&](std::string_view row) {
    // The text and then only blanks, the padding passed over a word at a time.
    return row.starts_with(text) && rtrimView(row.substr(text.size())).empty();
  });
  checkUnpadded(text, first, last, found);
  return found;
}

void RecordTable::checkUnpadded(std::string_view text, int first, int last, int found) const {
#ifndef NDEBUG
  int scanned = -1;
  for (int r = first; r <= last && scanned < 0; ++r) {
    if (sameUnpadded((*this)[static_cast<size_t>(r)], text)) scanned = r;
  }
  if (scanned != found) {
    std::fprintf(stderr, "tarn: a station table's index is wrong: the search differs from a scan of the rows\n");
    std::abort();
  }
#else
  (void)text;
  (void)first;
  (void)last;
  (void)found;
#endif
}

void RecordTable::checkIndex(const Key& wanted, int last, int found) const {
#ifndef NDEBUG
  auto stop = [](const char* why) {
    std::fprintf(stderr, "tarn: a station table's index is wrong: %s\n", why);
    std::abort();
  };
  for (int s = 0; s < kTableRows; ++s) {
    const Key& cached = keys_[static_cast<size_t>(s)];
    if (!(cached == keyOf(slots_[static_cast<size_t>(s)])))
      stop("a row was written through a reference kept past a lookup");
    if (!buckets_[static_cast<size_t>(bucketOf(cached))].has(s)) stop("a row is missing from its bucket");
  }
  int members = 0;
  for (const SlotSet& bucket : buckets_) members += std::popcount(bucket.words[0]) + std::popcount(bucket.words[1]);
  if (members != kTableRows) stop("a row is in more than one bucket");
  int scanned = -1;
  for (int r = 0; r <= last && scanned < 0; ++r) {
    if (keyOf((*this)[static_cast<size_t>(r)]) == wanted) scanned = r;
  }
  if (scanned != found) stop("the lookup differs from a scan of the rows");
#else
  (void)wanted;
  (void)last;
  (void)found;
#endif
}

void RecordTable::moveRow(int from, int to, bool copy) {
  int source = slotOf(static_cast<size_t>(from));
  int target = slotOf(static_cast<size_t>(to));
  bool sourceStale = stale_.has(source);
  std::string& text = slots_[static_cast<size_t>(source)];
  if (copy) {
    slots_[static_cast<size_t>(target)] = text;
  } else {
    slots_[static_cast<size_t>(target)] = std::move(text);
  }
  // The record takes its key with it; a moved-from record is whatever the string left behind, and
  // is read again before it counts.
  setKey(target, keys_[static_cast<size_t>(source)]);
  if (sourceStale) {
    stale_.add(target);
  } else {
    stale_.remove(target);
  }
  if (!copy) stale_.add(source);
}

void RecordTable::shiftDown(int from, int to) {
  if (from >= to) return;
  // Turning the ring moves every row 1..80 down by one, row 1 going round to row 80; the rows
  // outside from..to-1 are then put back one by one. Whichever way moves fewer records is taken.
  int direct = to - from + 1;
  int aroundRing = kRingRows - to + from;
  if (from < 1 || to > kRingRows || direct <= aroundRing) {
    for (int r = from; r < to; ++r) moveRow(r + 1, r, false);
    moveRow(to - 1, to, true);
    return;
  }
  ringStart_ = ringStart_ + 1 == kRingRows ? 0 : ringStart_ + 1;
  // Rows to..80 and 1..from-1, in that order, each take the record of the row before them in that
  // order; row `to` takes a copy of row to-1.
  auto before = [](int r) { return r == 1 ? kRingRows : r - 1; };
  int last = from == 1 ? kRingRows : from - 1;
  for (int r = last; r != to; r = before(r)) moveRow(before(r), r, false);
  moveRow(to - 1, to, true);
}
