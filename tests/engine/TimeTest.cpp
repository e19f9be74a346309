// Frame time, the virtual clock, calendar arithmetic and the local date-time sources.
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/math/Random.h"
#include "engine/time/FramePacer.h"
#include "engine/time/LocalClock.h"

using namespace engine;

namespace {

// Runs frame time, frame pacing, calendar arithmetic, the local clock and seeded random numbers on
// clocks the tests move themselves. Application tests advance a virtual clock by whole frames
// through Step and RunFor, while the pacer test passes in its own now and sleep functions. The
// date tests go from text to a value, through a span, and back to text. LocalClock and Random keep
// state between calls, so a test installs its source or seed before it reads from them.
TEST(TimeTest, VirtualClockStepsSixtyFramesASecond) {
    Application app;
    app.Step();
    EXPECT_EQ(app.GetTime().frameCount(), 1);
    EXPECT_EQ(app.GetTime().time(), 0) << "the first frame has no elapsed time";
    // One second adds 60 frames to the first one, so the count goes from 1 to 61, while time
    // starts from 0 and reaches 1.0.
    app.RunFor(1.0);
    EXPECT_EQ(app.GetTime().frameCount(), 61);
    EXPECT_NEAR(app.GetTime().time(), 1.0, 1e-9);
    EXPECT_NEAR(app.GetTime().deltaTime(), 1 / 60.0, 1e-7);
    // A scale of 0 stops scaled time only: deltaTime drops to 0, but the unscaled clock still
    // gains a frame and passes 1.0.
    app.GetTime().SetTimeScale(0);
    app.Step();
    EXPECT_EQ(app.GetTime().deltaTime(), 0);
    EXPECT_GT(app.GetTime().unscaledTime(), 1.0);
}

TEST(FramePacerTest, QuickFramesWaitForTheirTurnAndSlowOnesDoNot) {
    double now = 0, slept = 0;
    // Sleeping moves the same now that the pacer reads, so a wait ends exactly when asked and
    // slept adds up the requested waits.
    FramePacer pacer([&] { return now; }, [&](double s) { slept += s, now += s; });
    struct Case {
        const char* name;
        double work;  // seconds each frame takes before the pacer
        int fps;
        double frameSeconds;  // what a frame then lasts on average
    };
    // At 60 fps a frame has about 0.0167 s: 0.001 s of work is padded up to that, while 0.030 s is
    // already over and gets no wait. An fps of 0 turns pacing off.
    for (const Case& c : {Case{"quick frames at 60", 0.001, 60, 1 / 60.0}, Case{"slow frames at 60", 0.030, 60, 0.030},
                          Case{"unpaced", 0.001, 0, 0.001}}) {
        SCOPED_TRACE(c.name);
        pacer.EndFrame(c.fps);  // the schedule starts
        const double start = now;
        for (int i = 0; i < 120; ++i) {
            now += c.work;
            pacer.EndFrame(c.fps);
        }
        EXPECT_NEAR((now - start) / 120, c.frameSeconds, 1e-4);
        now += 1;  // a long pause between cases: the next schedule starts over, no burst
    }
    // One long frame does not make the next ones rush to catch up.
    slept = 0;
    pacer.EndFrame(60);
    now += 0.5;
    // This frame is 30 frame times late, so it must not sleep and the schedule has to restart from
    // here. If the missed turns were still owed, the next frame would not wait either and slept
    // would stay 0.
    pacer.EndFrame(60);
    now += 0.001;
    pacer.EndFrame(60);
    EXPECT_NEAR(slept, 1 / 60.0 - 0.001, 1e-9);
}

TEST(TimeTest, LongStallsCountAsAtMostAThirdOfASecond) {
    Time t;
    t.Advance(5.0);
    EXPECT_NEAR(t.deltaTime(), 1 / 3.0, 1e-6);
}

TEST(DateTimeTest, CivilValuesAndSpans) {
    DateTime origin = DateTime::FromCivil(2020, 12, 12);
    struct Case {
        const char* now;
        int64_t days;
    } cases[] = {
        {"2020-12-11 23:59:00", 0}, {"2020-12-12 12:00:00", 0}, {"2020-12-13 00:00:00", 1},
        {"2021-01-01 00:00:00", 20}, {"2024-03-01 08:00:00", 1175}, {"2020-12-10 00:00:00", -2},
    };
    for (auto& c : cases) {
        auto now = DateTime::Parse(c.now);
        ASSERT_TRUE(now) << c.now;
        // The cast cuts toward zero, so one minute before the origin is -1/1440 of a day and
        // counts as 0, not -1.
        EXPECT_EQ(static_cast<int64_t>((*now - origin).TotalDays()), c.days) << c.now;
        EXPECT_EQ(now->ToString(), c.now);
    }
    DateTime leap = *DateTime::Parse("2024-02-28 23:00:00") + TimeSpan::FromSeconds(3600 * 2);
    EXPECT_EQ(leap.ToString(), "2024-02-29 01:00:00");
    EXPECT_EQ(leap.Date().ToString(), "2024-02-29 00:00:00");
    TimeSpan s = *DateTime::Parse("2021-01-02 03:04:05") - *DateTime::Parse("2021-01-01 00:00:00");
    // Hours, Minutes and Seconds are what remains after the larger units: the span is 27 h 4 min 5
    // s in total, yet Hours gives 3.
    EXPECT_EQ(s.Days(), 1);
    EXPECT_EQ(s.Hours(), 3);
    EXPECT_EQ(s.Minutes(), 4);
    EXPECT_EQ(s.Seconds(), 5);
}

TEST(DateTimeTest, ParseRefusesWhatIsNotADate) {
    // The time part may be left out as a whole, but when present it needs its seconds, an hour
    // below 24 and nothing after it.
    for (const char* bad : {"", "2021-13-01", "2021-02-30 00:00:00", "2021-01-01 24:00:00", "tomorrow",
                            "2021-01-01 10:00", "2021-01-01 10:00:00x"})
        EXPECT_FALSE(DateTime::Parse(bad)) << bad;
    EXPECT_EQ(DateTime::Parse("2021-01-01")->ToString(), "2021-01-01 00:00:00");
}

TEST(LocalClockTest, FixedStartAdvancesWithGameTime) {
    Application app;
    DateTime start = *DateTime::Parse("2026-12-22 23:59:30");
    auto* time = &app.GetTime();
    // The installed source reads the application's Time through a raw pointer, so it has to be
    // replaced before app is destroyed at the end of the test.
    LocalClock::Use(std::make_shared<FixedStartTime>(start, [time] { return time->unscaledTime(); }));
    app.RunFor(45);
    EXPECT_EQ(LocalClock::Now().ToString(), "2026-12-23 00:00:15");
    LocalClock::Use(nullptr);
    EXPECT_GT(LocalClock::Now().Year(), 2000) << "back on the device's clock";
}

TEST(RandomTest, SeededRangesRepeatAndKeepTheirBounds) {
    Random::Seed(7);
    std::vector<int> first;
    for (int i = 0; i < 50; ++i) first.push_back(Random::Range(0, 3));
    Random::Seed(7);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(Random::Range(0, 3), first[i]);
    bool seen[3] = {};
    for (int v : first) {
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3) << "the upper bound is excluded";
        seen[v] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
    // An empty integer range returns its bound, although the upper bound is otherwise excluded.
    EXPECT_EQ(Random::Range(5, 5), 5);
    for (int i = 0; i < 100; ++i) {
        float f = Random::Range(-1.5f, 2.5f);
        ASSERT_GE(f, -1.5f);
        ASSERT_LE(f, 2.5f);
    }
}

}  // namespace
