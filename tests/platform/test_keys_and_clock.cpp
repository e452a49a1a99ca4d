#include <array>
#include <cmath>
#include <cstring>
#include <ctime>
#include <iomanip>
#include <random>

#include "platform/platform_impl.h"
#include "platform_fixture.h"

namespace {

std::string ext(int scan) { return std::string(1, '\0') + static_cast<char>(scan); }

TEST(KeyScript, NamedKeysAndStepsParse) {
  std::vector<ScriptStep> steps;
  std::string error;
  ASSERT_TRUE(parseKeyScript("a{Enter}{{{ctrl-pgup}{Alt-Q}{Alt-M}{F10}{Ctrl-Z}{wait 2.5}{shot s.png}{text t.txt}\n}",
                             steps, error))
      << error;
  ASSERT_EQ(steps.size(), 12u);
  const std::string keys[] = {"a", "\r", "{", ext(132), ext(16), ext(50), ext(68), "\x1a"};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(steps[i].kind, ScriptStep::Key) << i;
    EXPECT_EQ(steps[i].key, keys[i]) << i;
  }
  EXPECT_EQ(steps[8].kind, ScriptStep::Wait);
  EXPECT_DOUBLE_EQ(steps[8].seconds, 2.5);
  EXPECT_EQ(steps[9].kind, ScriptStep::Shot);
  EXPECT_EQ(steps[9].file, "s.png");
  EXPECT_EQ(steps[10].kind, ScriptStep::Text);
  EXPECT_EQ(steps[11].key, "}");  // the line end was skipped, a lone closing brace is a key
}

TEST(KeyScript, EveryNamedKeyHasItsPcCode) {
  const std::pair<const char*, std::string> table[] = {
      {"{Esc}", "\x1b"},    {"{Tab}", "\t"},      {"{BS}", "\b"},       {"{Up}", ext(72)},    {"{Down}", ext(80)},
      {"{Left}", ext(75)},  {"{Right}", ext(77)}, {"{PgUp}", ext(73)},  {"{PgDn}", ext(81)},  {"{Ctrl-PgDn}", ext(118)},
      {"{Home}", ext(71)},  {"{End}", ext(79)},   {"{Ins}", ext(82)},   {"{Del}", ext(83)},   {"{F1}", ext(59)},
      {"{Alt-A}", ext(30)}, {"{Alt-L}", ext(38)}, {"{Alt-Z}", ext(44)}, {"{Alt-P}", ext(25)}, {"{Ctrl-A}", "\x01"},
  };
  for (const auto& [script, key] : table) {
    std::vector<ScriptStep> steps;
    std::string error;
    ASSERT_TRUE(parseKeyScript(script, steps, error)) << script << ": " << error;
    ASSERT_EQ(steps.size(), 1u) << script;
    EXPECT_EQ(steps[0].key, key) << script;
  }
}

TEST(KeyScript, BadScriptsAreRefusedWithTheReason) {
  const char* bad[] = {"ab{Enter", "{Foo}", "{wait}", "{wait -1}", "{wait 5s}", "{shot }", "{F11}", "{a{b}", "{}"};
  for (const char* script : bad) {
    std::vector<ScriptStep> steps;
    std::string error;
    EXPECT_FALSE(parseKeyScript(script, steps, error)) << script;
    EXPECT_FALSE(error.empty()) << script;
    EXPECT_TRUE(steps.empty()) << script;
  }
}

TEST(Keys, ScriptedKeysArePacedOnTheVirtualClock) {
  TempDir dir;
  Platform p(headlessOptions(dir.path, "ab{wait 2}c"));
  EXPECT_EQ(p.inkey(), "a");
  EXPECT_EQ(p.inkey(), "");  // the clock has not moved: no second key yet
  p.sleep(0.049);
  EXPECT_EQ(p.inkey(), "");
  p.sleep(0.002);
  EXPECT_EQ(p.inkey(), "b");
  p.sleep(1.9);
  EXPECT_EQ(p.inkey(), "");  // the wait runs from the key before it
  p.sleep(0.2);
  EXPECT_EQ(p.inkey(), "c");
  EXPECT_TRUE(p.scriptFinished());
  p.sleep(1);
  EXPECT_EQ(p.inkey(), "");
}

TEST(Keys, ScreenStepsAreWrittenWhenTheNextKeyIsDue) {
  TempDir dir;
  std::string shot = (dir.path / "s.png").string(), text = (dir.path / "t.txt").string();
  Platform p(headlessOptions(dir.path, "x{shot " + shot + "}{text " + text + "}y"));
  EXPECT_EQ(p.inkey(), "x");
  p.printAt(1, 1, "answer to x", 15);
  EXPECT_EQ(p.inkey(), "");
  EXPECT_FALSE(std::filesystem::exists(text));
  p.sleep(0.05);
  EXPECT_EQ(p.inkey(), "y");
  EXPECT_EQ(slurp(text).substr(0, 11), "answer to x");
  EXPECT_EQ(slurp(shot).substr(1, 3), "PNG");
}

TEST(Clock, VirtualClockMovesOnlyBySleeping) {
  TempDir dir;
  Platform p(headlessOptions(dir.path));
  ASSERT_TRUE(p.virtualClock());
  EXPECT_EQ(p.dateText(), "12-20-2026");
  EXPECT_EQ(p.timeText(), "14:32:00");
  EXPECT_DOUBLE_EQ(p.timer(), 14 * 3600 + 32 * 60);
  p.poll();
  p.inkey();
  EXPECT_DOUBLE_EQ(p.timer(), 14 * 3600 + 32 * 60);
  p.sleep(90.5);
  EXPECT_EQ(p.timeText(), "14:33:30");
  EXPECT_DOUBLE_EQ(p.elapsed(), 90.5);
  // Setting the clock moves the program's time, not the time it has run.
  p.setTime("23:59:59");
  p.sleep(2);
  EXPECT_EQ(p.dateText(), "12-21-2026");
  EXPECT_NEAR(p.timer(), 1.5, 1e-6);
  EXPECT_DOUBLE_EQ(p.elapsed(), 92.5);
  p.setDate("01-02-2027");
  EXPECT_EQ(p.dateText(), "01-02-2027");
  p.setTime("25:00:00");  // not a time: ignored
  EXPECT_EQ(p.timeText(), "00:00:01");
}

// The clock's readings are those of the system's local time at every moment, across a change to
// and from summer time and in a zone whose offset is not whole minutes.
TEST(Clock, ReadingsFollowTheLocalTimeAcrossItsJumps) {
  const char* before = std::getenv("TZ");
  std::string saved = before ? before : "";
  struct Case {
    const char* zone;
    const char* start;
  };
  for (Case c :
       {Case{"EST5EDT,M3.2.0,M11.1.0", "2026-03-08T01:59:10"}, Case{"EST5EDT,M3.2.0,M11.1.0", "2026-11-01T00:59:10"},
        Case{"<+001932>-0:19:32", "2026-12-20T23:59:10"}}) {
    SCOPED_TRACE(std::string(c.zone) + " " + c.start);
    setenv("TZ", c.zone, 1);
    tzset();
    TempDir dir;
    PlatformOptions options = headlessOptions(dir.path);
    options.clockStart = c.start;
    Platform p(options);
    std::tm startParts{};
    ASSERT_TRUE(strptime(c.start, "%Y-%m-%dT%H:%M:%S", &startParts));
    startParts.tm_isdst = -1;
    double startEpoch = static_cast<double>(std::mktime(&startParts));
    // Steps that are not whole seconds, over more than a minute on either side of the jump, and
    // an hour on from there.
    for (int i = 0; i < 420; ++i) {
      double epoch = startEpoch + p.elapsed();
      std::time_t whole = static_cast<std::time_t>(std::floor(epoch));
      std::tm tm{};
      localtime_r(&whole, &tm);
      char date[16], time[16];
      std::strftime(date, sizeof date, "%m-%d-%Y", &tm);
      std::strftime(time, sizeof time, "%H:%M:%S", &tm);
      ASSERT_EQ(p.dateText(), date) << i;
      ASSERT_EQ(p.timeText(), time) << i;
      ASSERT_EQ(p.timer(), tm.tm_hour * 3600.0 + tm.tm_min * 60.0 + tm.tm_sec + (epoch - std::floor(epoch))) << i;
      p.sleep(i == 400 ? 3600 : 0.37);
    }
  }
  if (before) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

// Skipping idle passes takes the virtual clock where adding the steps one by one takes it, to the
// last bit: over clocks from zero to months, across powers of two, with steps that are and are not
// exact binary fractions.
TEST(Clock, SkippedStepsSumAsStepsTakenOneByOne) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> unit(0, 1);
  auto oneByOne = [](double elapsed, double step, double now, double limit) {
    while (elapsed + step - now < limit) elapsed += step;
    return elapsed;
  };
  for (int i = 0; i < 20000; ++i) {
    double step = std::array<double, 5>{0.01, 0.01, 0.001, 0.37, 0.25}[i % 5];
    double elapsed;
    switch (i % 4) {
      case 0:
        elapsed = unit(random) * 2;
        break;  // the first seconds
      case 1:
        elapsed = std::ldexp(1.0, 1 + static_cast<int>(unit(random) * 23)) - unit(random) * 3;
        break;
      case 2:
        elapsed = unit(random) * 1e7;
        break;  // up to months
      default:
        elapsed = std::nextafter(std::ldexp(1.0, static_cast<int>(unit(random) * 24)), 0.0);
        break;
    }
    double now = elapsed - unit(random) * 0.02;
    double limit = unit(random) * (step < 0.01 ? 6 : 60);
    if (i % 7 == 6) {
      // A step half-way between two points of the clock's grid: the sums round up and down in turn.
      elapsed = 1 + unit(random);
      step = 3 * std::ldexp(1.0, -53);
      now = elapsed;
      limit = unit(random) * 1e-12;
    }
    double expected = oneByOne(elapsed, step, now, limit);
    double got = stepsShortOf(elapsed, step, now, limit);
    ASSERT_EQ(std::memcmp(&expected, &got, sizeof got), 0)
        << std::setprecision(17) << "from " << elapsed << " by " << step << " now " << now << " limit " << limit << ": "
        << expected << " one by one, " << got << " skipped";
  }
}

// The one reading of --clock, for the command line and the platform alike.
TEST(Clock, StartTimesOutsideTheCalendarAreRefused) {
  const struct {
    const char* text;
    bool valid;
  } cases[] = {
      {"2026-12-20T14:32", true},     {"2026-12-20T14:32:00", true},  {"2028-02-29T00:00:00", true},
      {"2000-02-29T23:59:59", true},  {"2026-12-31T23:59:59", true},  {"2026-13-20T14:32:00", false},
      {"2026-02-31T12:00:00", false}, {"2027-02-29T12:00:00", false}, {"1900-02-29T12:00:00", false},
      {"2026-04-31T12:00:00", false}, {"2026-12-00T12:00:00", false}, {"2026-12-20T24:00:00", false},
      {"2026-12-20T14:60:00", false}, {"2026-12-20T14:32:60", false}, {"2026-12-20T14:32:00Z", false},
      {"2026-12-20", false},          {"yesterday", false},
  };
  for (const auto& c : cases) EXPECT_EQ(Platform::validClockStart(c.text), c.valid) << c.text;
}

TEST(Clock, RunForEndsTheProgramAfterItsClockSeconds) {
  TempDir dir;
  PlatformOptions o = headlessOptions(dir.path);
  o.runFor = 10;
  Platform p(o);
  p.sleep(9.9);
  EXPECT_THROW(p.sleep(0.2), EndProgram);
  EXPECT_THROW(p.poll(), EndProgram);
  EXPECT_THROW(p.inkey(), EndProgram);
}

// A quit request lets every wait run to its end and is taken at the next key read, or once the
// holds on it are released.
TEST(Clock, QuitRequestTakenAtTheNextKeyReadOutsideAHold) {
  TempDir dir;
  Platform p(headlessOptions(dir.path));
  p.poll();
  p.requestQuit();
  EXPECT_NO_THROW(p.poll());
  EXPECT_NO_THROW(p.sleep(0.5));
  EXPECT_TRUE(p.quitRequested());
  p.holdQuit();
  p.holdQuit();
  EXPECT_NO_THROW(p.inkey());
  p.releaseQuit();
  EXPECT_NO_THROW(p.inkey());
  p.releaseQuit();
  EXPECT_THROW(p.inkey(), EndProgram);
  EXPECT_THROW(p.endIfQuitRequested(), EndProgram);
}

TEST(Speaker, TonesAreRecordedInOrder) {
  TempDir dir;
  Platform p(headlessOptions(dir.path));
  p.sound(800, 4);
  p.sound(1200, 3);
  ASSERT_EQ(p.tonesPlayed().size(), 2u);
  EXPECT_EQ(p.tonesPlayed()[1].frequency, 1200);
  EXPECT_EQ(p.tonesPlayed()[1].ticks, 3);
}

// A station sounding its beeps for a week holds only the recent ones (a beep every 5 s of the
// virtual clock is some 120000 tones).
TEST(Speaker, ToneRecordStaysBoundedOverAWeek) {
  TempDir dir;
  Platform p(headlessOptions(dir.path));
  const int week = 7 * 86400 / 5;
  for (int i = 0; i < week; ++i) {
    p.sound(400 + i % 1000, 1);
    p.sleep(5);
  }
  const auto& tones = p.tonesPlayed();
  ASSERT_EQ(tones.size(), Platform::kToneRecord);
  EXPECT_EQ(tones.back().frequency, 400 + (week - 1) % 1000);  // the newest are kept, in order
  EXPECT_EQ(tones.front().frequency, 400 + (week - Platform::kToneRecord) % 1000);
}

TEST(Random, SameSeedSameSequence) {
  TempDir dir;
  Platform a(headlessOptions(dir.path)), b(headlessOptions(dir.path));
  a.randomize(1234.5);
  b.randomize(1234.5);
  for (int i = 0; i < 5; ++i) {
    double r = a.rnd();
    EXPECT_EQ(r, b.rnd());
    EXPECT_GE(r, 0);
    EXPECT_LT(r, 1);
  }
}

}  // namespace
