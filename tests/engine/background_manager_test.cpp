// The background manager's request queue with scripted passes: the newest request
// wins, an overtaken pass publishes nothing, the status reads working until the newest
// pass ends, and closing drops a pending still frame, asks a running one to give up,
// carries out a restore and never waits for good on a pass that does not return.
#include "engine/background_manager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace orvel {
namespace {

using namespace std::chrono_literals;

// Generous: only a broken queue waits this long.
constexpr auto kPatience = 20s;
// The managers' exit limit outlasts the tests' own waits: a close that waits too long
// fails the test's wait first, which lets the passes go, so the test fails instead of
// leaving a pass to touch its stack after it returned.
constexpr auto kManagerLimit = 3 * kPatience;

// How often a pass that gives up when asked looks at its work: nothing tells it.
constexpr auto kPassLooks = 5ms;

// Passes that start, then wait until the test lets them end.
struct ScriptedPasses {
  std::mutex mutex;
  std::condition_variable changed;
  bool entryOpen = true;  // the worker's apartment entry waits while false
  bool entryResult = true;
  bool yields = false;       // a pass also ends once its work no longer goes on
  bool endsOnClose = false;  // a pass also ends once the manager closes
  int entered = 0;
  int left = 0;
  std::size_t released = 0;  // passes allowed to end
  std::vector<std::uint64_t> started;
  std::vector<std::uint8_t> enabledSeen;
  std::vector<bool> goesOnAtEnd;
  std::vector<bool> results;  // by pass, true beyond its end

  static ScriptedPasses& of(void* context) { return *static_cast<ScriptedPasses*>(context); }

  BackgroundPlatform platform() {
    return BackgroundPlatform{
        [](void* context) {
          auto& s = of(context);
          std::unique_lock lock(s.mutex);
          s.changed.wait(lock, [&] { return s.entryOpen; });
          ++s.entered;
          return s.entryResult;
        },
        [](void* context) {
          auto& s = of(context);
          std::lock_guard lock(s.mutex);
          ++s.left;
          s.changed.notify_all();
        },
        [](const BackgroundWork& work, const BackgroundRequest& request, void* context) {
          auto& s = of(context);
          std::unique_lock lock(s.mutex);
          const std::size_t index = s.started.size();
          s.started.push_back(request.generation);
          s.enabledSeen.push_back(request.enabled);
          s.changed.notify_all();
          while (s.released <= index && !(s.yields && !work.goes_on(request)) && !(s.endsOnClose && work.closing()))
            s.changed.wait_for(lock, kPassLooks);
          s.goesOnAtEnd.push_back(work.goes_on(request));
          return index < s.results.size() ? s.results[index] : true;
        },
        this};
  }

  void set(bool ScriptedPasses::*flag, bool value) {
    std::lock_guard lock(mutex);
    this->*flag = value;
    changed.notify_all();
  }
  void release(std::size_t passes) {
    std::lock_guard lock(mutex);
    released = passes;
    changed.notify_all();
  }
  [[nodiscard]] bool wait_started(std::size_t passes) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, kPatience, [&] { return started.size() >= passes; });
  }
  [[nodiscard]] bool wait_left() {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, kPatience, [&] { return left > 0; });
  }
};

// Closes the manager on a thread of its own and reports whether that returned in time,
// how long it took and how often the worker had left its apartment by then. A queue
// that waits for good fails here: its entry and passes are let go so that the test ends.
struct Closing {
  bool inTime = false;
  std::chrono::steady_clock::duration took{};
  int leftByThen = 0;
};
Closing close_manager(std::optional<BackgroundManager>& manager, ScriptedPasses& script) {
  Closing result;
  bool closed = false;
  std::thread closer([&] {
    const auto start = std::chrono::steady_clock::now();
    manager.reset();
    const auto took = std::chrono::steady_clock::now() - start;
    std::lock_guard lock(script.mutex);
    closed = true;
    result.took = took;
    result.leftByThen = script.left;
    script.changed.notify_all();
  });
  {
    std::unique_lock lock(script.mutex);
    result.inTime = script.changed.wait_for(lock, kPatience, [&] { return closed; });
  }
  if (!result.inTime) {
    script.release(SIZE_MAX);
    script.set(&ScriptedPasses::entryOpen, true);
  }
  closer.join();
  return result;
}

TEST(BackgroundQueue, OfTwoQuickRequestsOnlyTheSecondRuns) {
  ScriptedPasses script;
  script.entryOpen = false;  // both requests arrive before the worker looks
  BackgroundManager manager(L"C:\\data", script.platform(), kManagerLimit);
  EXPECT_EQ(manager.status(), BackgroundPassStatus::None);

  WallpaperSettings settings;
  settings.look.Style = 3;
  settings.system.Efficient = 1;
  manager.request_pass(1, settings, 2);
  manager.request_pass(0, settings, 2);
  EXPECT_EQ(manager.status(), BackgroundPassStatus::Working);
  script.set(&ScriptedPasses::entryOpen, true);

  ASSERT_TRUE(script.wait_started(1));
  EXPECT_EQ(manager.status(), BackgroundPassStatus::Working) << "busy while the pass runs";
  script.release(1);
  EXPECT_EQ(manager.wait_while_working(kPatience), BackgroundPassStatus::Restored) << "the second asked to restore";

  std::lock_guard lock(script.mutex);
  EXPECT_EQ(script.started, std::vector<std::uint64_t>{2});
  EXPECT_EQ(script.enabledSeen, std::vector<std::uint8_t>{0});
  EXPECT_EQ(script.goesOnAtEnd, std::vector<bool>{true});
}

TEST(BackgroundQueue, AnOvertakenPassPublishesNothing) {
  ScriptedPasses script;
  script.results = {true, false};
  BackgroundManager manager(L"C:\\data", script.platform(), kManagerLimit);
  WallpaperSettings settings;
  manager.request_pass(1, settings, 0);
  ASSERT_TRUE(script.wait_started(1));
  manager.request_pass(1, settings, 0);
  script.release(1);

  // The first pass ended as overtaken before the worker took the second.
  ASSERT_TRUE(script.wait_started(2));
  EXPECT_EQ(manager.status(), BackgroundPassStatus::Working) << "the first pass's success is not published";
  script.release(2);
  EXPECT_EQ(manager.wait_while_working(kPatience), BackgroundPassStatus::Failed) << "the newest pass's result is";

  std::lock_guard lock(script.mutex);
  EXPECT_EQ(script.started, (std::vector<std::uint64_t>{1, 2}));
  EXPECT_EQ(script.goesOnAtEnd, (std::vector<bool>{false, true})) << "the first pass could see it was overtaken";
}

TEST(BackgroundQueue, StatusFollowsEachNewestRequest) {
  ScriptedPasses script;
  script.release(100);
  script.results = {true, true, false, true};
  BackgroundManager manager(L"C:\\data", script.platform(), kManagerLimit);
  const struct {
    std::uint8_t enabled;
    BackgroundPassStatus status;
  } steps[] = {
      {1, BackgroundPassStatus::Set},
      {0, BackgroundPassStatus::Restored},
      {1, BackgroundPassStatus::Failed},
      {1, BackgroundPassStatus::Set},
  };
  for (const auto& step : steps) {
    manager.request_pass(step.enabled, WallpaperSettings{}, 0);
    EXPECT_EQ(manager.wait_while_working(kPatience), step.status);
  }
}

TEST(BackgroundQueue, NoPassRunsWithoutAnApartmentOrADataFolder) {
  const struct {
    const char* what;
    bool entryResult;
    const wchar_t* folder;
    int left;
  } cases[] = {
      {"the apartment cannot be entered", false, L"C:\\data", 0},
      {"no data folder", true, L"", 1},
  };
  for (const auto& c : cases) {
    ScriptedPasses script;
    script.entryResult = c.entryResult;
    {
      BackgroundManager manager(c.folder, script.platform(), kManagerLimit);
      manager.request_pass(0, WallpaperSettings{}, 0);
      EXPECT_EQ(manager.wait_while_working(kPatience), BackgroundPassStatus::Failed) << c.what;
    }
    EXPECT_TRUE(script.started.empty()) << c.what;
    EXPECT_EQ(script.left, c.left) << c.what << ": the apartment is left only when it was entered";
  }
}

TEST(BackgroundQueue, ClosingDropsAPendingStillFrameThatHasNotBegun) {
  ScriptedPasses script;
  script.entryOpen = false;  // the worker opens its entry only after the close
  script.release(1);
  // No wait: the close must not depend on the worker getting anywhere first.
  std::optional<BackgroundManager> manager(std::in_place, L"C:\\data", script.platform(), 0ms);
  manager->request_pass(1, WallpaperSettings{}, 0);
  ASSERT_TRUE(close_manager(manager, script).inTime) << "the close waited for a worker that had not begun";
  script.set(&ScriptedPasses::entryOpen, true);
  ASSERT_TRUE(script.wait_left()) << "the worker ends by itself";
  std::lock_guard lock(script.mutex);
  EXPECT_TRUE(script.started.empty()) << "the engine is leaving: the request is dropped";
  EXPECT_EQ(script.entered, 1);

  // An idle worker ends at once and is waited for.
  ScriptedPasses idle;
  std::optional<BackgroundManager> unused(std::in_place, L"C:\\data", idle.platform(), kManagerLimit);
  const Closing closing = close_manager(unused, idle);
  EXPECT_TRUE(closing.inTime);
  EXPECT_EQ(closing.leftByThen, 1);
  EXPECT_TRUE(idle.started.empty());
}

TEST(BackgroundQueue, ClosingAsksARunningPassToGiveUpAndWaitsForIt) {
  ScriptedPasses script;
  script.yields = true;  // never released: it ends only when asked to give up
  std::optional<BackgroundManager> manager(std::in_place, L"C:\\data", script.platform(), kManagerLimit);
  manager->request_pass(1, WallpaperSettings{}, 0);
  ASSERT_TRUE(script.wait_started(1));
  const Closing closing = close_manager(manager, script);
  EXPECT_TRUE(closing.inTime);
  EXPECT_EQ(closing.leftByThen, 1) << "the worker had ended when the close returned";
  std::lock_guard lock(script.mutex);
  EXPECT_EQ(script.goesOnAtEnd, std::vector<bool>{false}) << "the pass was told to give up";
}

TEST(BackgroundQueue, ClosingCarriesOutARestoreAndGivesUpAStillFrame) {
  // Each pass runs until the close begins, then ends and tells whether it was to go on;
  // a second request waits behind the first pass. With the live wallpaper off and the
  // engine gone, only a restore puts the user's own background back.
  const struct {
    const char* what;
    std::vector<std::uint8_t> requests;  // enabled, in order
    std::vector<std::uint64_t> started;
    std::vector<bool> goesOnAtEnd;
  } cases[] = {
      {"a running restore", {0}, {1}, {true}},
      {"a restore queued behind a running still frame", {1, 0}, {1, 2}, {false, true}},
      {"a still frame queued behind a running still frame", {1, 1}, {1}, {false}},
      // The newest request still wins: the overtaken restore gives up.
      {"a still frame queued behind a running restore", {0, 1}, {1}, {false}},
  };
  for (const auto& c : cases) {
    ScriptedPasses script;
    script.endsOnClose = true;
    std::optional<BackgroundManager> manager(std::in_place, L"C:\\data", script.platform(), kManagerLimit);
    manager->request_pass(c.requests[0], WallpaperSettings{}, 0);
    ASSERT_TRUE(script.wait_started(1)) << c.what;
    for (std::size_t i = 1; i < c.requests.size(); ++i) manager->request_pass(c.requests[i], WallpaperSettings{}, 0);
    const Closing closing = close_manager(manager, script);
    EXPECT_TRUE(closing.inTime) << c.what;
    EXPECT_EQ(closing.leftByThen, 1) << c.what << ": the worker had ended when the close returned";
    std::lock_guard lock(script.mutex);
    EXPECT_EQ(script.started, c.started) << c.what;
    EXPECT_EQ(script.goesOnAtEnd, c.goesOnAtEnd) << c.what;
  }
}

TEST(BackgroundQueue, ClosingLeavesAPassThatDoesNotReturnWithinTheLimit) {
  // Deaf to the close, like a shell that no longer answers. A restore is not asked to
  // give up, yet it has no more time than a still frame.
  constexpr auto kLimit = 300ms;
  const struct {
    const char* what;
    std::uint8_t enabled;
    bool goesOn;
  } cases[] = {
      {"a still frame", 1, false},
      {"a restore", 0, true},
  };
  for (const auto& c : cases) {
    ScriptedPasses script;
    std::optional<BackgroundManager> manager(std::in_place, L"C:\\data", script.platform(), kLimit);
    manager->request_pass(c.enabled, WallpaperSettings{}, 0);
    ASSERT_TRUE(script.wait_started(1)) << c.what;
    const Closing closing = close_manager(manager, script);
    EXPECT_TRUE(closing.inTime) << c.what << ": the close waited for the pass past its limit";
    EXPECT_GE(closing.took, kLimit) << c.what << ": the close gave the pass its time";
    EXPECT_EQ(closing.leftByThen, 0) << c.what << ": the pass was still running";

    // The pass returns long after its manager is gone: what it and its worker use is
    // still there (an address sanitizer run would report it otherwise), and the worker ends.
    script.release(1);
    ASSERT_TRUE(script.wait_left()) << c.what;
    std::lock_guard lock(script.mutex);
    EXPECT_EQ(script.goesOnAtEnd, std::vector<bool>{c.goesOn}) << c.what;
    EXPECT_EQ(script.started.size(), 1u) << c.what;
  }
}

TEST(BackgroundQueue, TheWaitForAPassGivesUpAtItsLimit) {
  ScriptedPasses script;  // the pass stays in the shell until released
  BackgroundManager manager(L"C:\\data", script.platform(), kManagerLimit);
  manager.request_pass(0, WallpaperSettings{}, 0);
  ASSERT_TRUE(script.wait_started(1));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(manager.wait_while_working(300ms), BackgroundPassStatus::Working);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);
  script.release(1);
  EXPECT_EQ(manager.wait_while_working(kPatience), BackgroundPassStatus::Restored);
}

}  // namespace
}  // namespace orvel
