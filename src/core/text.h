#pragma once
// Text and number helpers shared by the whole program.
//
// Records are fixed-column text addressed by 1-based columns, so these helpers count from 1 too.
// Invariants: a read past the end of a text gives an empty text (or the part that exists); a write
// into a text never changes its length, so a record keeps its width whatever is written into it.
// Nothing here throws or reads outside a string, whatever the input.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

// The `len` characters of `s` starting at column `col` (1-based); fewer when `s` ends sooner.
std::string mid(std::string_view s, int col, int len);
// Everything of `s` from column `col` on.
std::string mid(std::string_view s, int col);
std::string left(std::string_view s, int n);
std::string right(std::string_view s, int n);

// The same reads as views into `s`, for text that is only compared, searched or copied on: no copy
// is made, and the view is valid as long as `s` is.
inline std::string_view midView(std::string_view s, int col, int len) {
  if (col < 1 || len <= 0 || col > static_cast<int>(s.size())) return {};
  return s.substr(static_cast<size_t>(col - 1), static_cast<size_t>(len));
}

inline std::string_view midView(std::string_view s, int col) {
  if (col < 1 || col > static_cast<int>(s.size())) return {};
  return s.substr(static_cast<size_t>(col - 1));
}

inline std::string_view leftView(std::string_view s, int n) {
  if (n <= 0) return {};
  return s.substr(0, static_cast<size_t>(n));
}

inline std::string_view rightView(std::string_view s, int n) {
  if (n <= 0) return {};
  if (n >= static_cast<int>(s.size())) return s;
  return s.substr(s.size() - static_cast<size_t>(n));
}
inline std::string_view rtrimView(std::string_view s) {
  size_t end = s.size();
  // A record's padding is passed over eight blanks at a time.
  constexpr uint64_t kEightBlanks = 0x2020202020202020ull;
  while (end >= 8) {
    uint64_t word;
    std::memcpy(&word, s.data() + end - 8, sizeof word);
    if (word != kEightBlanks) break;
    end -= 8;
  }
  while (end > 0 && s[end - 1] == ' ') --end;
  return s.substr(0, end);
}

// Whether `padded` reads `text` once its trailing blanks are cut, for a `text` that ends in no
// blank: `padded` starts with it and only blanks follow. A differing text is told from its first
// characters, not after a walk back over its padding.
inline bool sameUnpadded(std::string_view padded, std::string_view text) {
  return padded.starts_with(text) && padded.find_first_not_of(' ', text.size()) == std::string_view::npos;
}

// The character at column `col` (1-based) of `s`, 0 outside it.
inline char columnChar(std::string_view s, int col) {
  return col >= 1 && static_cast<size_t>(col) <= s.size() ? s[static_cast<size_t>(col - 1)] : 0;
}
// `c` made a capital when it is a letter a-z, as upper() does.
inline char upperChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Whether `s` with its letters a-z made capitals reads `upperText`: upper(s) == upperText,
// without the copy.
inline bool sameUpper(std::string_view s, std::string_view upperText) {
  if (s.size() != upperText.size()) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    if (upperChar(s[i]) != upperText[i]) return false;
  }
  return true;
}

// `s` becomes `text`, which must not be a part of `s` (a literal, a view of another text): what
// s = text gives, written into the buffer `s` already has when it is large enough.
inline void setText(std::string& s, std::string_view text) {
  s.clear();
  s.append(text.data(), text.size());
}

// Overwrites `s` from column `col` with `text` (at most `len` characters of it when len >= 0),
// clipped at the end of `s`: the length of `s` never changes.
void setMid(std::string& s, int col, std::string_view text, int len = -1);

// 1-based column of the first `pattern` in `s` at or after column `start`, or 0.
inline int instr(int start, std::string_view s, std::string_view pattern) {
  if (start < 1) start = 1;
  if (start > static_cast<int>(s.size())) return 0;
  if (pattern.empty()) return start;
  size_t from = static_cast<size_t>(start - 1);
  size_t at = pattern.size() == 1 ? s.find(pattern[0], from) : s.find(pattern, from);
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}
inline int instr(std::string_view s, std::string_view pattern) { return instr(1, s, pattern); }

std::string rtrim(std::string_view s);
std::string ltrim(std::string_view s);
std::string trim(std::string_view s);
std::string upper(std::string_view s);
// `s` without control characters (codes below 32 and DEL), as text may go on the air or into a
// record.
std::string withoutControls(std::string_view s);
// `s` cut or blank-padded to exactly `n` characters.
std::string padTo(std::string_view s, int n);
// A text of exactly N characters built in place, without a heap copy: blank at first, then
// written into by column (clipped at its end), read as a view. Screen rows and records that are
// only printed or compared are put together this way.
template <int N>
struct PaddedText {
  char chars[N];
  PaddedText() { std::memset(chars, ' ', N); }
  // `s` cut or blank-padded to N characters, as padTo gives it.
  explicit PaddedText(std::string_view s) : PaddedText() { put(1, s); }
  // Writes `s` from column `col` (1-based) on; the length never changes.
  PaddedText& put(int col, std::string_view s) {
    if (col < 1 || col > N) return *this;
    size_t n = std::min(s.size(), static_cast<size_t>(N - col + 1));
    if (n) std::memcpy(chars + col - 1, s.data(), n);
    return *this;
  }
  std::string_view view() const { return std::string_view(chars, N); }
  operator std::string_view() const { return view(); }
};

// `out` becomes the parts one after another, cut or blank-padded to `n` characters: what
// padTo(a + b + ..., n) gives, built in `out`'s own buffer. A part may be a view into `out`.
void assignPadded(std::string& out, int n, std::initializer_list<std::string_view> parts);

// `s` blank-padded on the left (right-aligned) or cut to its last `n` characters.
std::string padLeft(std::string_view s, int n);
// `value` as a zero-padded digit string of `width` digits ("045"); negative values keep their sign.
std::string zeroPad(long value, int width);

// The number display form: "-" for a negative value or a blank otherwise, then up to seven
// significant digits, no leading zero before the decimal point (" .5"), no exponent for ordinary
// values. No trailing blank: the callers that write files and lists add it.
std::string numberText(double value);

// Reads a number the way the program's files and answers are read: leading blanks skipped, an
// optional sign, digits with at most one decimal point and an optional exponent; stops at the first
// character that cannot continue the number. An empty or unreadable text gives 0.
double val(std::string_view text);
// `text` as a plain number: digits with at most one decimal point, a leading minus allowed, nothing
// else. False (and `value` untouched) for an empty or any other text.
bool plainNumber(std::string_view text, double& value);
