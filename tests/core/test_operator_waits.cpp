// The questions put to the operator outside the menus (a DF entry's one-key answers, the name of a
// backup, Enter after a fatal error): a key answers them as it comes. On the real clock each waits
// for the key in one wait, not in short slices; on the virtual clock each lets the clock run by
// the same steps as ever, so a scripted run sees its keys taken at the same clock times.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/recovery.h"
#include "core/startup.h"
#include "df/df_prompts.h"
#include "files/backup.h"
#include "map/projection.h"
#include "support/test_station.h"

namespace {

// The headless backend, counting the waits of the real clock.
class CountingBackend : public Backend {
 public:
  explicit CountingBackend(int& waits) : waits_(waits) {}
  void present(const uint8_t*, int, int, const std::array<uint32_t, 16>&, const std::vector<RowRun>&) override {}
  void pumpEvents(std::vector<std::string>&) override {}
  bool quitRequested() override { return false; }
  void playTone(const Tone&) override {}
  bool isHeadless() const override { return true; }
  void waitForEvents(const std::vector<int>& descriptors, double seconds) override {
    ++waits_;
    Backend::waitForEvents(descriptors, seconds);
  }

 private:
  int& waits_;
};

struct Dialogue {
  const char* name;
  const char* keys;  // the answer comes a second after the question
  std::function<void(Station&)> ask;
};

const Dialogue kDialogues[] = {
    {"DF quality", "{wait 1}7", [](Station& st) { EXPECT_EQ(promptKey(st, "Enter 1 to 8 Quality (8)? _"), "7"); }},
    {"backup name", "{wait 1}{Esc}", [](Station& st) { EXPECT_TRUE(writeBackupFile(st, "BACKUP.BK")); }},
    {"Enter after a fatal error", "{wait 1}{Enter}",
     [](Station& st) {
       try {
         recover(st, TrappedError{11});
         ADD_FAILURE() << "the program did not end";
       } catch (const EndProgram& end) {
         EXPECT_NE(end.status, 0);
       }
     }},
};

TEST(OperatorWaits, AKeyAnswersAtOnceAndTheVirtualClockKeepsItsSteps) {
  for (const Dialogue& d : kDialogues) {
    for (bool virtualClock : {true, false}) {
      SCOPED_TRACE(std::string(d.name) + (virtualClock ? " on the virtual clock" : " on the real clock"));
      std::filesystem::path dir = TestStation::makeStationDir();
      PlatformOptions o = TestStation::options(dir, "2026-12-20T14:32:00", "VGA", d.keys);
      int waits = 0;
      if (!virtualClock) {
        o.clockStart.reset();
        o.backend = [&] { return std::make_unique<CountingBackend>(waits); };
      }
      {
        Platform p(o);
        Station st(p);
        probeDisplay(st);
        setMapGeometry(st);
        initDefaults(st, "");
        double start = p.elapsed();
        d.ask(st);
        EXPECT_TRUE(p.scriptFinished()) << "the answer was not taken";
        // The key script's second runs from the platform's start.
        EXPECT_GE(p.elapsed(), 1);
        if (virtualClock) {
          // The clock runs in 50-ms steps: the key is taken by the first look after it came.
          EXPECT_LE(p.elapsed(), 1.05 + 1e-9);
        } else {
          EXPECT_LT(p.elapsed() - start, 10);
          EXPECT_LE(waits, 3) << "the wait for the key was sliced";
        }
      }
      std::error_code ignored;
      std::filesystem::remove_all(dir, ignored);
    }
  }
}

}  // namespace
