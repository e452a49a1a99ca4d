// Text and number helpers: 1-based column access that never overruns, and the number forms of
// the program's files and screens.
#include "core/text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>

std::string mid(std::string_view s, int col, int len) { return std::string(midView(s, col, len)); }

std::string mid(std::string_view s, int col) { return std::string(midView(s, col)); }

std::string left(std::string_view s, int n) { return std::string(leftView(s, n)); }

std::string right(std::string_view s, int n) { return std::string(rightView(s, n)); }

void setMid(std::string& s, int col, std::string_view text, int len) {
  if (col < 1 || col > static_cast<int>(s.size())) return;
  size_t count = text.size();
  if (len >= 0 && static_cast<size_t>(len) < count) count = static_cast<size_t>(len);
  size_t room = s.size() - static_cast<size_t>(col - 1);
  if (count > room) count = room;
  s.replace(static_cast<size_t>(col - 1), count, text.substr(0, count));
}

std::string rtrim(std::string_view s) { return std::string(rtrimView(s)); }

std::string ltrim(std::string_view s) {
  size_t begin = 0;
  while (begin < s.size() && s[begin] == ' ') ++begin;
  return std::string(s.substr(begin));
}

std::string trim(std::string_view s) { return ltrim(rtrim(s)); }

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::string withoutControls(std::string_view s) {
  std::string out;
  for (char c : s) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u >= 32 && u != 127) out += c;
  }
  return out;
}

std::string padTo(std::string_view s, int n) {
  if (n <= 0) return {};
  std::string out(s.substr(0, static_cast<size_t>(n)));
  out.resize(static_cast<size_t>(n), ' ');
  return out;
}

void assignPadded(std::string& out, int n, std::initializer_list<std::string_view> parts) {
  if (n <= 0) {
    out.clear();
    return;
  }
  size_t width = static_cast<size_t>(n);
  auto fill = [&](char* buffer) {
    size_t at = 0;
    for (std::string_view part : parts) {
      size_t count = std::min(part.size(), width - at);
      if (count) std::memcpy(buffer + at, part.data(), count);
      at += count;
    }
    std::memset(buffer + at, ' ', width - at);
  };
  // Written straight into `out` unless a part is a view into it.
  std::less<const char*> before;
  const char* begin = out.data();
  const char* end = begin + out.size();
  bool inside = false;
  for (std::string_view part : parts) {
    if (!part.empty() && before(part.data(), end) && before(begin, part.data() + part.size())) inside = true;
  }
  if (!inside) {
    out.resize(width);
    fill(out.data());
    return;
  }
  // Otherwise put together aside first.
  char local[256];
  std::string longer;
  char* buffer = local;
  if (width > sizeof local) {
    longer.resize(width);
    buffer = longer.data();
  }
  fill(buffer);
  out.assign(buffer, width);
}

std::string padLeft(std::string_view s, int n) {
  if (n <= 0) return {};
  if (static_cast<int>(s.size()) >= n) return right(s, n);
  return std::string(static_cast<size_t>(n) - s.size(), ' ') + std::string(s);
}

std::string zeroPad(long value, int width) {
  unsigned long magnitude = value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  char digits[24];  // the last digit first
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude);
  std::string text;
  if (value < 0) text.push_back('-');
  if (width > count) text.append(static_cast<size_t>(width - count), '0');
  while (count) text.push_back(digits[--count]);
  return text;
}

namespace {

constexpr uint64_t kPowersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};

// The seven significant digits of `magnitude`, a single-precision value of at least 1 and below
// 10^7, in the display form: rounded to nearest (a tie to even) from the value's exact binary
// form, as printf rounds, then the trailing zeros after the point cut. A float is m * 2^e with m
// below 2^24, so the scaled value m * 10^k and its rounding are exact in 64-bit integers. False
// when the rounding carries into the next power of ten, which is left to the general form.
bool sevenDigits(double magnitude, char* out, size_t& length) {
  int exponent = 0;
  double fraction = std::frexp(magnitude, &exponent);
  uint64_t m = static_cast<uint64_t>(std::ldexp(fraction, 24));
  int shift = 24 - exponent;  // 0..23 in this range
  int wholeDigits = 1;
  while (wholeDigits < 7 && magnitude >= static_cast<double>(kPowersOfTen[wholeDigits])) ++wholeDigits;
  int decimals = 7 - wholeDigits;
  uint64_t scaled = m * kPowersOfTen[decimals];
  uint64_t q = scaled >> shift;
  if (shift > 0) {
    uint64_t rest = scaled & ((uint64_t{1} << shift) - 1);
    uint64_t half = uint64_t{1} << (shift - 1);
    if (rest > half || (rest == half && (q & 1))) ++q;
  }
  if (q >= kPowersOfTen[7]) return false;
  uint64_t whole = q / kPowersOfTen[decimals];
  uint64_t part = q % kPowersOfTen[decimals];
  char* at = out;
  for (int i = wholeDigits - 1; i >= 0; --i) {
    at[i] = static_cast<char>('0' + whole % 10);
    whole /= 10;
  }
  at += wholeDigits;
  if (part != 0) {
    while (part % 10 == 0) {
      part /= 10;
      --decimals;
    }
    *at++ = '.';
    for (int i = decimals - 1; i >= 0; --i) {
      at[i] = static_cast<char>('0' + part % 10);
      part /= 10;
    }
    at += decimals;
  }
  length = static_cast<size_t>(at - out);
  return true;
}

}  // namespace

std::string numberText(double value) {
  float single = static_cast<float>(value);
  if (!std::isfinite(single)) return single < 0 ? "-0" : " 0";
  double magnitude = std::fabs(static_cast<double>(single));
  if (magnitude >= 1 && magnitude < 1e7) {
    // The common case (minutes, degrees, intervals) without the general formatting below.
    char text[16];
    text[0] = single < 0 ? '-' : ' ';
    size_t length = 0;
    if (sevenDigits(magnitude, text + 1, length)) return std::string(text, length + 1);
  }
  std::string sign = single < 0 ? "-" : " ";
  // Seven significant digits as printf's "%.7G" writes them.
  char buffer[48];
  auto written = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(static_cast<double>(single)),
                               std::chars_format::general, 7);
  std::string digits(buffer, written.ptr);
  std::replace(digits.begin(), digits.end(), 'e', 'E');
  size_t e = digits.find('E');
  std::string mantissa = digits.substr(0, e);
  std::string exponent = e == std::string::npos ? "" : digits.substr(e);
  if (mantissa.find('.') != std::string::npos) {
    while (!mantissa.empty() && mantissa.back() == '0') mantissa.pop_back();
    if (!mantissa.empty() && mantissa.back() == '.') mantissa.pop_back();
  }
  if (mantissa.size() > 1 && mantissa[0] == '0' && mantissa[1] == '.') mantissa.erase(0, 1);
  if (!exponent.empty()) {
    // "E+07" stays as written; the value is then out of the ordinary range.
  }
  if (mantissa.empty()) mantissa = "0";
  if (mantissa == "0") sign = " ";
  return sign + mantissa + exponent;
}

double val(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  size_t first = i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  bool digits = false;
  bool point = false;
  // The digits as a whole number and how many stand after the point, for the common short field.
  uint64_t whole = 0;
  int significant = 0, decimals = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c >= '0' && c <= '9') {
      digits = true;
      if (whole || c != '0') ++significant;
      whole = whole * 10 + static_cast<uint64_t>(c - '0');
      decimals += point;
      if (significant > 15) whole = 0;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
    ++i;
  }
  if (!digits) return 0;
  bool exponentFollows = i + 1 < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd');
  if (!exponentFollows && significant <= 15 && decimals <= 15) {
    // Both numbers are exact in a double, so one division rounds as reading the text would.
    static constexpr double kTens[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    double value = static_cast<double>(whole) / kTens[decimals];
    return negative ? -value : value;
  }
  std::string number(text.substr(first, i - first));
  if (exponentFollows) {
    size_t j = i + 1;
    std::string exponent = "e";
    if (j < text.size() && (text[j] == '-' || text[j] == '+')) exponent += text[j++];
    size_t from = j;
    while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j])) && j - from < 4) exponent += text[j++];
    if (j > from) number += exponent;
  }
  double result = std::strtod(number.c_str(), nullptr);
  if (!std::isfinite(result)) return 0;
  return result;
}

bool plainNumber(std::string_view text, double& value) {
  std::string_view digits = text;
  if (!digits.empty() && digits[0] == '-') digits.remove_prefix(1);
  if (digits.empty() || digits == ".") return false;
  int points = 0;
  for (char c : digits) {
    if (c == '.') {
      if (++points > 1) return false;
    } else if (c < '0' || c > '9') {
      return false;
    }
  }
  value = val(text);
  return true;
}
