#pragma once
// One of the big station tables (positions, latest reports, headers, the ALL list): rows
// 0..kTableRows-1 of fixed-width text records, read and written like an array of strings, with an
// index from a record's lookup key (columns 1-10) to its row and a cheap way to move records down.
//
// Rows 1..80 are kept as a ring: moving records down by one near the end of the table turns the
// ring instead of moving every record. Row 0, the own record, never moves.
//
// The index. Every non-const access to a row (the row operator, a non-const iterator) marks the
// row stale; a lookup reads the stale rows' keys again before it answers, so any write made
// through a reference before the lookup is seen. A reference taken for writing is a write path
// until the table's next lookup: a writer that keeps one past a lookup takes it again before it
// writes. Checked builds (NDEBUG not defined) compare the whole index with the records at every
// lookup and stop the program when a write went unseen.
//
// Invariants:
// - the rows, read in order, are what an array of strings given the same writes and moves would
//   hold;
// - a row's cached key is the blank-padded first ten characters of its record unless the row is
//   stale, and each row is in exactly the bucket of its cached key;
// - a lookup answers the first row 0..last whose key matches, as a scan of the rows would.

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

constexpr int kTableRows = 81;  // rows 0..80 of the position, latest, header and ALL lists

class RecordTable {
 public:
  using Rows = std::array<std::string, kTableRows>;

  template <bool Const>
  class Iterator {
   public:
    using Table = std::conditional_t<Const, const RecordTable, RecordTable>;
    using iterator_category = std::random_access_iterator_tag;
    using value_type = std::string;
    using difference_type = std::ptrdiff_t;
    using reference = std::conditional_t<Const, const std::string&, std::string&>;
    using pointer = std::conditional_t<Const, const std::string*, std::string*>;

    Iterator() = default;
    Iterator(Table* table, difference_type row) : table_(table), row_(row) {}
    operator Iterator<true>() const { return Iterator<true>(table_, row_); }

    reference operator*() const { return (*table_)[static_cast<size_t>(row_)]; }
    pointer operator->() const { return &**this; }
    reference operator[](difference_type n) const { return *(*this + n); }
    Iterator& operator++() { return ++row_, *this; }
    Iterator& operator--() { return --row_, *this; }
    Iterator operator++(int) { return Iterator(table_, row_++); }
    Iterator operator--(int) { return Iterator(table_, row_--); }
    Iterator& operator+=(difference_type n) { return row_ += n, *this; }
    Iterator& operator-=(difference_type n) { return row_ -= n, *this; }
    friend Iterator operator+(Iterator it, difference_type n) { return it += n; }
    friend Iterator operator+(difference_type n, Iterator it) { return it += n; }
    friend Iterator operator-(Iterator it, difference_type n) { return it -= n; }
    friend difference_type operator-(const Iterator& a, const Iterator& b) { return a.row_ - b.row_; }
    friend bool operator==(const Iterator& a, const Iterator& b) { return a.row_ == b.row_; }
    friend auto operator<=>(const Iterator& a, const Iterator& b) { return a.row_ <=> b.row_; }

   private:
    Table* table_ = nullptr;
    difference_type row_ = 0;
  };
  using iterator = Iterator<false>;
  using const_iterator = Iterator<true>;
  using value_type = std::string;
  using size_type = size_t;
  using reference = std::string&;
  using const_reference = const std::string&;

  RecordTable();

  std::string& operator[](size_t row) {
    assert(row < size());
    int s = slotOf(row);
    markStale(s);
    return slots_[static_cast<size_t>(s)];
  }
  const std::string& operator[](size_t row) const {
    assert(row < size());
    return slots_[static_cast<size_t>(slotOf(row))];
  }
  static constexpr size_t size() { return kTableRows; }

  iterator begin() { return iterator(this, 0); }
  iterator end() { return iterator(this, kTableRows); }
  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, kTableRows); }
  const_iterator cbegin() const { return begin(); }
  const_iterator cend() const { return end(); }

  // The rows in order, as a plain array.
  operator Rows() const;
  friend bool operator==(const RecordTable& a, const RecordTable& b);
  friend bool operator==(const RecordTable& a, const Rows& b);

  // The first row 0..last whose columns 1-10 equal `key` (cut or blank-padded to ten characters; a
  // short record compares as if blank-padded), or -1.
  int find(std::string_view key, int last);
  // The first row first..last that reads `text` once its trailing blanks are cut (`text` itself
  // ends in no blank), or -1.
  int findUnpadded(std::string_view text, int first, int last);

  // Rows from+1..to move down to from..to-1 and row `to` keeps its text, as moving the strings
  // one by one would leave them. Rows outside from..to stay as they are.
  void shiftDown(int from, int to);

 private:
  static constexpr int kRingRows = kTableRows - 1;  // rows 1..80
  static constexpr int kBuckets = 256;

  struct Key {
    uint64_t start = 0;  // columns 1-8
    uint16_t end = 0;    // columns 9-10
    bool operator==(const Key&) const = default;
  };
  // A set of slots, one bit each.
  struct SlotSet {
    uint64_t words[2] = {0, 0};
    void add(int s) { words[s >> 6] |= uint64_t{1} << (s & 63); }
    void remove(int s) { words[s >> 6] &= ~(uint64_t{1} << (s & 63)); }
    bool has(int s) const { return (words[s >> 6] >> (s & 63)) & 1; }
  };

  // The slot that holds `row`: row 0 is slot 0, rows 1..80 go round the ring from ringStart_.
  int slotOf(size_t row) const {
    if (row == 0) return 0;
    int s = static_cast<int>(row) + ringStart_;
    return s > kRingRows ? s - kRingRows : s;
  }
  int rowOf(int slot) const {
    if (slot == 0) return 0;
    int r = slot - ringStart_;
    return r < 1 ? r + kRingRows : r;
  }
  void markStale(int s) { stale_.add(s); }

  static Key keyOf(std::string_view record);
  static int bucketOf(const Key& key);
  void setKey(int slot, const Key& key);
  void refresh();
  // The first row first..last whose key is `wanted` and whose record `accept` takes, or -1.
  template <typename Accept>
  int firstWithKey(const Key& wanted, int first, int last, Accept accept);
  // The text of row `from` goes to row `to`: moved, or copied when `copy`.
  void moveRow(int from, int to, bool copy);
  void checkIndex(const Key& key, int last, int found) const;
  void checkUnpadded(std::string_view text, int first, int last, int found) const;

  std::array<std::string, kTableRows> slots_{};
  int ringStart_ = 0;  // 0..79: slot 1 holds row 1 when it is 0
  std::array<Key, kTableRows> keys_{};
  std::array<SlotSet, kBuckets> buckets_{};
  SlotSet stale_;
};
