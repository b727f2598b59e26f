// The background manager's request queue with scripted passes: the newest request
// wins, an overtaken pass publishes nothing, the status reads working until the newest
// pass ends, and destruction carries out a pending request and then ends.
#include "engine/background_manager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace orvel {
namespace {

using namespace std::chrono_literals;

// Generous: only a broken queue waits this long.
constexpr auto kPatience = 20s;

// Passes that start, then wait until the test lets them end.
struct ScriptedPasses {
  std::mutex mutex;
  std::condition_variable changed;
  bool entryOpen = true;  // the worker's apartment entry waits while false
  bool entryResult = true;
  int entered = 0;
  int left = 0;
  std::size_t released = 0;  // passes allowed to end
  std::vector<std::uint64_t> started;
  std::vector<std::uint8_t> enabledSeen;
  std::vector<bool> currentAtEnd;
  std::vector<bool> results;  // by pass, true beyond its end

  static ScriptedPasses& of(void* context) { return *static_cast<ScriptedPasses*>(context); }

  BackgroundPlatform platform() {
    return BackgroundPlatform{[](void* context) {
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
                              },
                              [](const BackgroundManager& manager, const BackgroundRequest& request, void* context) {
                                auto& s = of(context);
                                std::unique_lock lock(s.mutex);
                                const std::size_t index = s.started.size();
                                s.started.push_back(request.generation);
                                s.enabledSeen.push_back(request.enabled);
                                s.changed.notify_all();
                                s.changed.wait(lock, [&] { return s.released > index; });
                                s.currentAtEnd.push_back(manager.is_current(request.generation));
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
};

TEST(BackgroundQueue, OfTwoQuickRequestsOnlyTheSecondRuns) {
  ScriptedPasses script;
  script.entryOpen = false;  // both requests arrive before the worker looks
  BackgroundManager manager(L"C:\\data", script.platform());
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
  EXPECT_EQ(script.currentAtEnd, std::vector<bool>{true});
}

TEST(BackgroundQueue, AnOvertakenPassPublishesNothing) {
  ScriptedPasses script;
  script.results = {true, false};
  BackgroundManager manager(L"C:\\data", script.platform());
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
  EXPECT_EQ(script.currentAtEnd, (std::vector<bool>{false, true})) << "the first pass could see it was overtaken";
}

TEST(BackgroundQueue, StatusFollowsEachNewestRequest) {
  ScriptedPasses script;
  script.release(100);
  script.results = {true, true, false, true};
  BackgroundManager manager(L"C:\\data", script.platform());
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
      BackgroundManager manager(c.folder, script.platform());
      manager.request_pass(0, WallpaperSettings{}, 0);
      EXPECT_EQ(manager.wait_while_working(kPatience), BackgroundPassStatus::Failed) << c.what;
    }
    EXPECT_TRUE(script.started.empty()) << c.what;
    EXPECT_EQ(script.left, c.left) << c.what << ": the apartment is left only when it was entered";
  }
}

TEST(BackgroundQueue, DestructionCarriesOutThePendingRequestAndEnds) {
  ScriptedPasses script;
  script.entryOpen = false;
  script.release(1);
  std::optional<BackgroundManager> manager(std::in_place, L"C:\\data", script.platform());
  manager->request_pass(0, WallpaperSettings{}, 0);
  // Opens the worker's way only once the destructor may already be waiting for it.
  std::thread opener([&] {
    std::this_thread::sleep_for(50ms);
    script.set(&ScriptedPasses::entryOpen, true);
  });
  manager.reset();
  opener.join();
  EXPECT_EQ(script.started, std::vector<std::uint64_t>{1});
  EXPECT_EQ(script.entered, 1);
  EXPECT_EQ(script.left, 1);

  // An idle worker ends at once.
  ScriptedPasses idle;
  { BackgroundManager unused(L"C:\\data", idle.platform()); }
  EXPECT_TRUE(idle.started.empty());
  EXPECT_EQ(idle.left, 1);
}

TEST(BackgroundQueue, TheWaitForAPassGivesUpAtItsLimit) {
  ScriptedPasses script;  // the pass stays in the shell until released
  BackgroundManager manager(L"C:\\data", script.platform());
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
