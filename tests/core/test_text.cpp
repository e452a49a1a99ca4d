// Text and number helpers: column access that never overruns and the program's number forms.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "core/text.h"

// Checks the text helpers by calling them with fixed arguments and comparing whole results, with
// no station involved. Columns count from 1: a read or write that runs outside the text is cut
// short or does nothing. Where a helper must agree with a plainer form, such as `rtrim` with `==`
// or the library's `strtod`, that form computes the expected value, so a difference between the
// two fails the test.
TEST(Text, ColumnReadsNeverOverrun) {
  EXPECT_EQ(mid("ABCDEF", 2, 3), "BCD");
  EXPECT_EQ(mid("ABCDEF", 5, 10), "EF");
  EXPECT_EQ(mid("ABCDEF", 7, 1), "");
  EXPECT_EQ(mid("ABCDEF", 0, 2), "");
  EXPECT_EQ(mid("ABCDEF", 3), "CDEF");
  EXPECT_EQ(right("ABC", 5), "ABC");
  EXPECT_EQ(left("ABC", -1), "");
}

TEST(Text, ColumnWritesKeepTheWidth) {
  std::string record = "..........";
  // Columns 9 and 10 are the last two, so X and Y are written and Z is dropped; the record must
  // stay ten characters long.
  setMid(record, 9, "XYZ");
  EXPECT_EQ(record, "........XY");
  setMid(record, 1, "ABCD", 2);
  EXPECT_EQ(record, "AB......XY");
  setMid(record, 11, "Q");
  setMid(record, 0, "Q");
  EXPECT_EQ(record, "AB......XY");
}

TEST(Text, SearchAndPadding) {
  EXPECT_EQ(instr(1, "W3XYZ>TARN:", ">"), 6);
  // The search starts at character 7, past the first ">", but the result still counts from the
  // start of the text: 11, not 5.
  EXPECT_EQ(instr(7, "W3XYZ>TARN>", ">"), 11);
  EXPECT_EQ(instr(20, "W3XYZ", "X"), 0);
  EXPECT_EQ(instr(1, "W3XYZ", "Q"), 0);
  EXPECT_EQ(padTo("AB", 4), "AB  ");
  EXPECT_EQ(padTo("ABCDE", 3), "ABC");
  EXPECT_EQ(padLeft("7", 3), "  7");
  EXPECT_EQ(zeroPad(45, 3), "045");
  EXPECT_EQ(zeroPad(0, 2), "00");
  EXPECT_EQ(zeroPad(1234, 2), "1234");
  // The width counts digits without the sign, so -7 at width 3 takes four characters.
  EXPECT_EQ(zeroPad(-7, 3), "-007");
  EXPECT_EQ(zeroPad(-120, 0), "-120");
  EXPECT_EQ(rtrim("AB  "), "AB");
  EXPECT_EQ(trim("  AB "), "AB");
}

// The in-place builders give what the copying forms give, also from a view into their own text.
TEST(Text, InPlaceBuildsMatchTheCopyingForms) {
  std::string record = "W1ABC     rest";
  // Two of the pieces are views into `record` itself, so they must be read before the build
  // overwrites them. 5 + 2 + 4 characters make 11, and one blank fills up to 12.
  assignPadded(record, 12, {std::string_view(record).substr(0, 5), "-9", std::string_view(record).substr(10)});
  EXPECT_EQ(record, "W1ABC-9rest ");
  assignPadded(record, 4, {"ABCDEF"});
  EXPECT_EQ(record, "ABCD");
  EXPECT_EQ(PaddedText<6>("AB").put(4, "XYZW").view(), "AB XYZ");
  EXPECT_EQ(PaddedText<3>("ABCDE").view(), "ABC");
  for (auto [padded, text] : {std::pair{"AB  ", "AB"},
                              {"AB C", "AB"},
                              {"A   ", "AB"},
                              {"    ", ""},
                              {"AB", "AB"},
                              {"ABC ", "AB"},
                              {" x", ""}}) {
    // Trailing blanks are ignored in the first argument, leading ones are not: " x" differs from
    // "".
    EXPECT_EQ(sameUnpadded(padded, text), rtrim(padded) == text) << padded << "|" << text;
  }
}

TEST(Text, NumberDisplayForm) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {{0, " 0"},
               {5, " 5"},
               {-5, "-5"},
               {0.5, " .5"},
               {-0.25, "-.25"},
               {120, " 120"},
               {38.9, " 38.9"},
               {1234567, " 1234567"},
               {3.14159265, " 3.141593"},
               {-99, "-99"}};
  for (const Case& c : cases) EXPECT_EQ(numberText(c.value), c.text) << c.value;
}

TEST(Text, ReadsNumbersLikeTheFiles) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {{"", 0},        {"   42", 42}, {"-5", -5},    {" .5", 0.5}, {"3845.12N", 3845.12},
               {"12/34", 12},  {"abc", 0},    {"1E3", 1000}, {"7E", 7},    {"+8", 8},
               {"1.2.3", 1.2}, {"-", 0},      {"045", 45}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(val(c.text), c.value) << c.text;
  // Short fields are read without the library's conversion: the value must be the very double the
  // text stands for, to the last bit, on both sides of the length where the library takes over.
  for (const char* text : {"0.1", "3859.12", "-077.0123", "0.0005", "999999999999999", "1234567890.12345",
                           "12345678901234567", "0.1234567890123456789", "-0", "2.5E-3", "100000000000000000000"}) {
    double expected = std::strtod(text, nullptr);
    EXPECT_EQ(val(text), expected) << text;
    // -0 and 0 compare equal, so the check above would let a lost sign through for "-0".
    EXPECT_EQ(std::signbit(val(text)), std::signbit(expected)) << text;
  }
}
