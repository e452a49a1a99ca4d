#pragma once
// Frames a station put on the air, stamped with its clock, and the checks on their timing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct Sent {
  double time;
  std::string frame;
};

inline std::vector<Sent> framesWith(const std::vector<Sent>& sent, const std::string& part) {
  std::vector<Sent> out;
  for (const Sent& s : sent) {
    if (s.frame.find(part) != std::string::npos) out.push_back(s);
  }
  return out;
}

inline std::vector<Sent> framesStarting(const std::vector<Sent>& sent, const std::string& head) {
  std::vector<Sent> out;
  for (const Sent& s : sent) {
    if (s.frame.compare(0, head.size(), head) == 0) out.push_back(s);
  }
  return out;
}

inline std::vector<double> gaps(const std::vector<Sent>& frames) {
  std::vector<double> out;
  for (size_t i = 1; i < frames.size(); ++i) out.push_back(frames[i].time - frames[i - 1].time);
  return out;
}

// Each gap is the period at least, and late by less than `lateBy` seconds (a housekeeping pass and
// a dialogue).
inline void expectGaps(const std::vector<Sent>& frames, const std::vector<double>& periods, double lateBy = 10) {
  std::vector<double> got = gaps(frames);
  ASSERT_GE(got.size(), periods.size());
  for (size_t i = 0; i < periods.size(); ++i) {
    EXPECT_GE(got[i], periods[i]) << "gap " << i;
    EXPECT_LT(got[i], periods[i] + lateBy) << "gap " << i;
  }
}
