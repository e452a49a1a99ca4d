// A station table reads, writes, moves and finds records as an array of strings scanned row by
// row would, whatever way its rows were written.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "stations/record_table.h"

namespace {

using Rows = RecordTable::Rows;

// The plain scan a lookup must agree with: the first row 0..last whose first ten columns, blank
// padded, are the key's.
int scan(const Rows& rows, const std::string& key, int last) {
  auto padded = [](std::string s) {
    s.resize(10, ' ');
    return s;
  };
  for (int r = 0; r <= std::min(last, kTableRows - 1); ++r) {
    if (padded(rows[r].substr(0, 10)) == padded(key.substr(0, 10))) return r;
  }
  return -1;
}

// Moving records down, as the tables did it before they had a ring.
void shiftByHand(Rows& rows, int from, int to) {
  if (from >= to) return;
  for (int i = from; i < to; ++i) rows[i] = rows[i + 1];
  rows[to] = rows[to - 1];
}

// Keys from a small pool, so that equal keys are common; some records are shorter than a key or
// empty, some differ from another key only in columns 9-10.
const std::vector<std::string> keys = {"K1ABC", "K1ABC-1", "K1ABC-12", "K1ABC-1 X", "W2XYZ", "", "N0", "K1ABC-12 "};

std::string record(std::mt19937& random) {
  const std::string& key = keys[random() % keys.size()];
  switch (random() % 5) {
    case 0:
      return key;  // short, or empty
    case 1:
      return (key + "          ").substr(0, 10) + "rest of a record";
    default: {
      std::string r = key;
      r.resize(random() % 2 ? 80 : 120, ' ');
      return r;
    }
  }
}

void expectSame(RecordTable& table, const Rows& model, const std::string& step) {
  ASSERT_TRUE(table == model) << step;
  for (const std::string& key : keys) {
    for (int last : {-1, 0, 40, 80, 200}) {
      ASSERT_EQ(table.find(key, last), scan(model, key, last)) << step << " key '" << key << "' last " << last;
    }
  }
}

TEST(RecordTable, EveryWayOfWritingRowsKeepsLookupsEqualToAScan) {
  std::mt19937 random(19);
  RecordTable table;
  Rows model;
  expectSame(table, model, "empty");
  using Write = std::function<void(int, int, const std::string&)>;
  // Each way a writer can reach a row, applied to the table and to the plain array alike.
  const std::vector<std::pair<const char*, Write>> writes = {
      {"assign", [&](int a, int, const std::string& s) { table[a] = model[a] = s; }},
      {"edit in place",
       [&](int a, int, const std::string& s) {
         for (std::string* r : {&table[a], &model[a]}) {
           if (!r->empty()) (*r)[r->size() / 2] = s.empty() ? 'Q' : s[0];
           r->insert(0, "K1");
         }
       }},
      {"shorten",
       [&](int a, int, const std::string&) {
         table[a].resize(table[a].size() / 3);
         model[a].resize(model[a].size() / 3);
       }},
      {"swap",
       [&](int a, int b, const std::string&) {
         std::swap(table[a], table[b]);
         std::swap(model[a], model[b]);
       }},
      {"iterator",
       [&](int a, int b, const std::string& s) {
         *(table.begin() + a) = s;
         model[a] = s;
         table.begin()[b].append("1");
         model[b].append("1");
       }},
      {"reference kept until the lookup",
       [&](int a, int, const std::string& s) {
         std::string& kept = table[a];
         kept = "W2XYZ";
         kept += s;
         model[a] = "W2XYZ" + s;
       }},
      {"sort",
       [&](int a, int b, const std::string&) {
         int low = std::min(a, b), high = std::max(a, b) + 1;
         std::sort(table.begin() + low, table.begin() + high, std::greater<>());
         std::sort(model.begin() + low, model.begin() + high, std::greater<>());
       }},
      {"move along",
       [&](int a, int b, const std::string&) {
         int low = std::min(a, b), high = std::max(a, b);
         std::move(table.begin() + low + 1, table.begin() + high + 1, table.begin() + low);
         std::move(model.begin() + low + 1, model.begin() + high + 1, model.begin() + low);
       }},
      {"shift down",
       [&](int a, int b, const std::string&) {
         table.shiftDown(a, b);
         shiftByHand(model, a, b);
       }},
      {"shift down near the end",
       [&](int a, int, const std::string&) {
         int from = 1 + a % 4, to = kTableRows - 1 - a % 3;
         table.shiftDown(from, to);
         shiftByHand(model, from, to);
       }},
      {"copy",
       [&](int, int, const std::string&) {
         RecordTable copy = table;
         table = RecordTable();
         table = copy;
       }},
  };
  for (int step = 0; step < 1500; ++step) {
    const auto& [name, write] = writes[random() % writes.size()];
    int a = static_cast<int>(random() % kTableRows), b = static_cast<int>(random() % kTableRows);
    write(a, b, record(random));
    expectSame(table, model, std::to_string(step) + " " + name);
  }
  Rows copied = table;
  EXPECT_EQ(copied, model);
}

// The moves that go round the ring leave exactly the rows a one-by-one move leaves, at every
// place, the own row 0 and the rows after `to` among them.
TEST(RecordTable, ShiftDownLeavesTheRowsOfAOneByOneMove) {
  for (auto [from, to] : {std::pair{1, 79}, {1, 80}, {2, 79}, {5, 78}, {1, 2}, {40, 41}, {3, 3}, {0, 80}}) {
    RecordTable table;
    Rows model;
    for (int round = 0; round < 90; ++round) {
      for (int r = 0; r < kTableRows; ++r) {
        if (round % 7 == 0) table[r] = model[r] = "R" + std::to_string(r) + "/" + std::to_string(round);
      }
      table.shiftDown(from, to);
      shiftByHand(model, from, to);
      ASSERT_EQ(table, model) << from << ".." << to << " round " << round;
      ASSERT_EQ(table.find("R5/0", 80), scan(model, "R5/0", 80));
    }
  }
}

// The search for a whole record (the beacon log's mark in the ALL list) finds the first row in
// range that is the text followed by nothing but blanks, as a scan does, however the rows moved:
// equal records, records equal only in their first ten columns, short ones, the ring turned.
TEST(RecordTable, TheSearchForAWholeRecordFindsTheFirstRowAScanFinds) {
  std::mt19937 random(7);
  const std::vector<std::string> texts = {
      "K1ABC", "K1ABC-12", "K1ABC-1 X", "N0", "K1ABC     rest of a record", "K1ABC     rest of a recor"};
  auto scanUnpadded = [](const Rows& rows, const std::string& text, int first, int last) {
    for (int r = std::max(first, 0); r <= std::min(last, kTableRows - 1); ++r) {
      const std::string& row = rows[r];
      if (row.starts_with(text) && row.find_first_not_of(' ', text.size()) == std::string::npos) return r;
    }
    return -1;
  };
  RecordTable table;
  Rows model;
  for (int step = 0; step < 3000; ++step) {
    int a = static_cast<int>(random() % kTableRows), b = static_cast<int>(random() % kTableRows);
    if (step % 3 == 0) {
      int from = 1 + a % 3, to = std::max(from, b);
      table.shiftDown(from, to);
      shiftByHand(model, from, to);
    } else {
      table[a] = model[a] = record(random);
    }
    for (const std::string& text : texts) {
      for (auto [first, last] : {std::pair{1, 79}, {0, 80}, {5, 40}, {30, 20}}) {
        ASSERT_EQ(table.findUnpadded(text, first, last), scanUnpadded(model, text, first, last))
            << "step " << step << " '" << text << "' " << first << ".." << last;
      }
    }
  }
}

#ifndef NDEBUG
TEST(RecordTableDeathTest, AWriteThroughAReferenceKeptPastALookupStopsACheckedBuild) {
  RecordTable table;
  table[3] = "K1ABC";
  std::string& kept = table[3];
  EXPECT_EQ(table.find("K1ABC", 80), 3);
  EXPECT_DEATH(
      {
        kept = "W2XYZ";
        table.find("W2XYZ", 80);
      },
      "written through a reference kept past a lookup");
}
#endif

}  // namespace
