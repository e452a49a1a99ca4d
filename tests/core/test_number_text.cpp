// The number display form of ordinary values (1 up to 10^7) is written digit by digit; these hold
// it to what printf's "%.7G" gives, with the display form's sign in front.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/text.h"

namespace {

std::string printed(float value) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%.7G", std::fabs(static_cast<double>(value)));
  return std::string(value < 0 ? "-" : " ") + buffer;
}

float fromBits(uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

uint32_t bitsOf(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

TEST(NumberText, RoundsOddValuesAsPrintfDoes) {
  struct Case {
    float value;
    const char* text;
  } cases[] = {
      {1.0f, " 1"},
      {1.0078125f, " 1.007812"},  // an exact tie at the seventh digit goes to the even digit
      {1.0234375f, " 1.023438"},
      {-38.5f, "-38.5"},
      {12.5f, " 12.5"},
      {59.999996f, " 60"},       // rounds up to a whole number, not to the next power of ten
      {9.999999f, " 9.999999"},  // the largest value below 10
      {99.99999f, " 99.99999"},  // the largest value below 100
      {999999.94f, " 999999.9"},
      {9999999.0f, " 9999999"},  // the largest value written without exponent
      {10000000.0f, " 1E+07"},   // and the first written with one
      {3859.12f, " 3859.12"},    // a coordinate as a record holds it
      {0.5f, " .5"},             // below 1 the general form applies
  };
  for (const Case& c : cases) EXPECT_EQ(numberText(c.value), c.text) << c.value;
}

TEST(NumberText, AgreesWithPrintfOverTheWholeRange) {
  std::vector<float> values;
  // A sweep over every range of exponents, and every value close to each power of ten and to
  // the minutes' 60, where the rounding carries.
  for (uint32_t bits = bitsOf(1.0f); bits < bitsOf(1e7f); bits += 2003) values.push_back(fromBits(bits));
  for (float edge : {1.0f, 10.0f, 60.0f, 100.0f, 1000.0f, 10000.0f, 100000.0f, 1000000.0f, 10000000.0f}) {
    for (int step = -3000; step <= 3000; ++step) values.push_back(fromBits(bitsOf(edge) + static_cast<uint32_t>(step)));
  }
  int differing = 0;
  for (float v : values) {
    if (std::fabs(v) < 1) continue;  // the general form, without the leading zero printf writes
    for (float x : {v, -v}) {
      if (numberText(x) != printed(x) && ++differing <= 10) {
        ADD_FAILURE() << x << ": " << numberText(x) << " against " << printed(x);
      }
    }
  }
  EXPECT_EQ(differing, 0);
}

}  // namespace
