#pragma once
// Named fields of the fixed-width station records.
//
// A record is a blank-padded text row whose columns have fixed meanings. A `Field<W>` names a
// column range of a record `W` characters wide and a `Flag<W>` one column of it; both are checked
// when the program is compiled: a field that does not lie inside its record does not build. The
// tables of fields themselves are in station_records.h.
//
// Reading never goes outside the record: `field` gives a view of the columns that exist (empty
// past the end), `flag` gives the character, or a blank past the end. A view is only valid while
// its record is, so reading a field of a temporary text does not build.
//
// Writing keeps the record at its width: `setField` writes the text blank-padded or cut to the
// field's width (`overwriteField` leaves the rest of the field as it was); a record shorter than its width (a row never
// filled) is first blank-padded to the width, so a write is never dropped and never makes a record longer than its
// table's width. A record of width 0 is variable text (message entries): it is neither padded nor lengthened, and what
// does not fit is cut.

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

template <int RecordWidth>
struct Field {
  int column;  // 1-based
  int width;
  consteval Field(int c, int w) : column(c), width(w) {
    if (c < 1 || w < 1 || (RecordWidth > 0 && c + w - 1 > RecordWidth)) throw "a field lies outside its record";
  }
  // The column just past the field.
  constexpr int end() const { return column + width; }
};

template <int RecordWidth>
struct Flag {
  int column;  // 1-based
  consteval explicit Flag(int c) : column(c) {
    if (c < 1 || (RecordWidth > 0 && c > RecordWidth)) throw "a flag lies outside its record";
  }
};

// Field reads sit in the inner loops of the lookups and the commit, so they are kept inline.
template <int W>
[[gnu::always_inline]] inline std::string_view field(std::string_view record, Field<W> f) {
  size_t at = static_cast<size_t>(f.column - 1);
  if (at >= record.size()) return {};
  return std::string_view(record.data() + at, std::min(record.size() - at, static_cast<size_t>(f.width)));
}
// A view into a temporary text would dangle.
template <int W>
std::string_view field(std::string&& record, Field<W> f) = delete;

template <int W>
[[gnu::always_inline]] inline char flag(std::string_view record, Flag<W> f) {
  return static_cast<size_t>(f.column) <= record.size() ? record[static_cast<size_t>(f.column - 1)] : ' ';
}

namespace recordDetail {
inline void fitTo(std::string& record, int width) {
  if (width > 0 && record.size() < static_cast<size_t>(width)) record.resize(static_cast<size_t>(width), ' ');
}
}  // namespace recordDetail

template <int W>
void setField(std::string& record, Field<W> f, std::string_view text) {
  recordDetail::fitTo(record, W);
  size_t at = static_cast<size_t>(f.column - 1);
  if (at >= record.size()) return;
  size_t room = std::min(record.size() - at, static_cast<size_t>(f.width));
  size_t count = std::min(text.size(), room);
  // Written in place: the record keeps its length. The text may be a view into the record itself.
  char* out = record.data() + at;
  if (count) std::memmove(out, text.data(), count);
  std::memset(out + count, ' ', room - count);
}

template <int W>
void setFlag(std::string& record, Flag<W> f, char c) {
  recordDetail::fitTo(record, W);
  if (static_cast<size_t>(f.column) <= record.size()) record[static_cast<size_t>(f.column - 1)] = c;
}

// Writes `text` over the start of the field and leaves the rest of the field as it was; what does
// not fit in the field is cut.
template <int W>
void overwriteField(std::string& record, Field<W> f, std::string_view text) {
  recordDetail::fitTo(record, W);
  size_t at = static_cast<size_t>(f.column - 1);
  if (at >= record.size()) return;
  size_t count = std::min({text.size(), record.size() - at, static_cast<size_t>(f.width)});
  if (count) std::memmove(record.data() + at, text.data(), count);
}
