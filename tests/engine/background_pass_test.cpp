// Background passes under Wine against the test's stand-in for the shell's
// desktop-wallpaper object: the still frame's file, the previous-background record,
// the alternation of the two files, restores of a picture and of a colour, records
// that must not be trusted, and a pass that is asked to stop.
#include "engine/background_pass_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/background_manager.h"
#include "engine/background_rules.h"
#include "tests/tools/fake_shell_state.h"
#include "tests/tools/test_processes.h"
#include "tests/tools/utf8_text.h"
#include "tests/tools/wine_host_path.h"
#include "tests/tools/wine_scratch.h"

namespace orvel {
namespace {

using namespace std::chrono_literals;

constexpr wchar_t kPrimaryId[] = L"\\\\?\\DISPLAY#FAKE0001#4&1a2b3c&0&UID260#{e6f07b5f-ee97-4a90-b076-33f57bf4eaa7}";
constexpr wchar_t kSecondId[] = L"\\\\?\\DISPLAY#FAKE0002#4&1a2b3c&0&UID261#{e6f07b5f-ee97-4a90-b076-33f57bf4eaa7}";
// Rendering at the display's size is slow in software; only a stuck pass takes this long.
constexpr auto kPassPatience = 120s;

RECT primary_rect() {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  EXPECT_TRUE(::GetMonitorInfoW(::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &info));
  return info.rcMonitor;
}

RECT beside_primary() {
  const RECT p = primary_rect();
  return RECT{p.right, p.top, p.right + (p.right - p.left), p.bottom};
}

using FakeMonitor = test::ShellMonitor;
using test::kShellClassKey;

// The stand-in's state file: the monitors it reports, what each shows, the solid
// colour, the call it holds its caller at, and the log of every SetWallpaper call.
class FakeShellState {
 public:
  explicit FakeShellState(const test::ScratchFolder& folder) : path_(folder.file(L"shell-state.txt")) {
    const DWORD bytes = static_cast<DWORD>((path_.size() + 1) * sizeof(wchar_t));
    EXPECT_EQ(::RegSetKeyValueW(HKEY_LOCAL_MACHINE, kShellClassKey, L"FixtureState", REG_SZ, path_.c_str(), bytes),
              ERROR_SUCCESS);
  }

  void write(COLORREF colour, const std::vector<FakeMonitor>& monitors, std::wstring pauseAt = {}) const {
    test::write_bytes(path_,
                      test::to_utf8(test::format_shell_state(test::ShellState{colour, false, pauseAt, monitors})));
  }

  // A caller is held at the call named by write's pauseAt.
  [[nodiscard]] bool wait_paused(std::chrono::milliseconds limit) const {
    const std::wstring paused = path_ + L".paused";
    return test::wait_until([&] { return ::GetFileAttributesW(paused.c_str()) != INVALID_FILE_ATTRIBUTES; },
                            static_cast<DWORD>(limit.count()));
  }
  void resume() const { test::write_bytes(path_ + L".resume", "resume"); }

  std::wstring wallpaper_of(const std::wstring& id) const {
    const std::string file = test::read_bytes(path_).value_or("");
    for (const FakeMonitor& m : test::parse_shell_state(test::from_utf8(file)).monitors) {
      if (m.id == id) return m.wallpaper;
    }
    return L"<no such monitor>";
  }

  // "id<TAB>path" for each SetWallpaper, in order.
  std::vector<std::wstring> sets() const {
    std::vector<std::wstring> result;
    for (const std::wstring& line : test::text_lines(test::from_utf8(test::read_bytes(path_ + L".log").value_or("")))) {
      result.push_back(line.substr(4));
    }
    return result;
  }

 private:
  std::wstring path_;
};

struct Frame {
  std::int32_t width = 0;
  std::int32_t height = 0;  // as stored: negative for top-down rows
  std::string pixels;

  std::uint32_t at(int x, int y) const {
    std::uint32_t v;
    std::memcpy(&v, &pixels[(static_cast<std::size_t>(y) * width + x) * 4], 4);
    return v;
  }
  // Pixels in rows [top, bottom) that differ from colour.
  int count_not(std::uint32_t colour, int top, int bottom) const {
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = 0; x < width; ++x) n += at(x, y) != colour;
    return n;
  }
};

Frame read_frame(const std::wstring& path) {
  Frame frame;
  const std::string file = test::read_bytes(path).value_or("");
  if (file.size() < kBmpHeaderBytes) {
    ADD_FAILURE() << "no BMP at " << test::to_utf8(path);
    return frame;
  }
  std::memcpy(&frame.width, &file[18], 4);
  std::memcpy(&frame.height, &file[22], 4);
  frame.pixels = file.substr(kBmpHeaderBytes);
  EXPECT_EQ(file.substr(0, 2), "BM");
  EXPECT_EQ(frame.pixels.size(), 4ull * frame.width * -static_cast<std::int64_t>(frame.height));
  return frame;
}

// B, G, R, A as the BMP stores them, read as one little-endian word.
constexpr std::uint32_t opaque(ColorRef c) {
  return (0xFFu << 24) | (static_cast<std::uint32_t>(color_red(c)) << 16) |
         (static_cast<std::uint32_t>(color_green(c)) << 8) | color_blue(c);
}

// A copy beside the render tests' frames, for people to look at.
void keep_for_people(const std::wstring& file, const std::wstring& name) {
  const std::wstring frames = test::windows_path_of(ORVEL_FRAMES_DIR);
  (void)::CreateDirectoryW(frames.c_str(), nullptr);
  (void)::CopyFileW(file.c_str(), (frames + L"\\" + name).c_str(), FALSE);
}

// The system's passes with the test's hand on them: they keep the work they run on and
// count the still frames they draw, and a drawing can be held until the test lets it go.
class WatchedPasses {
 public:
  WatchedPasses() = default;
  WatchedPasses(const WatchedPasses&) = delete;
  WatchedPasses& operator=(const WatchedPasses&) = delete;

  BackgroundPlatform platform() {
    return BackgroundPlatform{[](void* context) { return of(context).system_.enter(of(context).system_.context); },
                              [](void* context) { of(context).system_.leave(of(context).system_.context); },
                              [](const BackgroundWork& work, const BackgroundRequest& request, void* context) {
                                auto& w = of(context);
                                {
                                  std::lock_guard lock(w.mutex_);
                                  w.work_ = &work;
                                }
                                return w.system_.run_pass(work, request, w.system_.context);
                              },
                              this};
  }

  void hold_drawings() { set_hold(true); }
  void let_drawings_go() { set_hold(false); }
  [[nodiscard]] int draws() {
    std::lock_guard lock(mutex_);
    return draws_;
  }
  [[nodiscard]] bool wait_drawn(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return drawn_ > 0; });
  }
  // Nothing tells a pass that its manager closes: it looks, and so does this.
  [[nodiscard]] bool wait_closing(std::chrono::milliseconds limit) {
    return test::wait_until(
        [&] {
          std::lock_guard lock(mutex_);
          return work_ && work_->closing();
        },
        static_cast<DWORD>(limit.count()));
  }

 private:
  static WatchedPasses& of(void* context) { return *static_cast<WatchedPasses*>(context); }

  // The system's drawing, then the hold: the frame is ready when the test acts.
  static bool draw(const BackgroundRequest& request, PixelSize size, char* pixels, void* context) {
    auto& w = of(context);
    {
      std::lock_guard lock(w.mutex_);
      ++w.draws_;
    }
    const bool ok = draw_still_frame(request, size, pixels, nullptr);
    std::unique_lock lock(w.mutex_);
    ++w.drawn_;
    w.changed_.notify_all();
    (void)w.changed_.wait_for(lock, kPassPatience, [&] { return !w.hold_; });
    return ok;
  }

  void set_hold(bool hold) {
    std::lock_guard lock(mutex_);
    hold_ = hold;
    changed_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  const BackgroundWork* work_ = nullptr;  // the running pass's, valid while it runs
  int draws_ = 0;
  int drawn_ = 0;
  bool hold_ = false;
  const StillFrameDrawing drawing_{draw, this};
  const BackgroundPlatform system_ = background_platform_drawing_with(drawing_);
};

class BackgroundPass : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const std::wstring dll = test::windows_path_of(ORVEL_FAKE_WALLPAPER_DLL);
    const std::wstring server = std::wstring(kShellClassKey) + L"\\InprocServer32";
    ASSERT_EQ(::RegSetKeyValueW(HKEY_LOCAL_MACHINE, server.c_str(), nullptr, REG_SZ, dll.c_str(),
                                static_cast<DWORD>((dll.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
    constexpr wchar_t kApartment[] = L"Apartment";
    ASSERT_EQ(
        ::RegSetKeyValueW(HKEY_LOCAL_MACHINE, server.c_str(), L"ThreadingModel", REG_SZ, kApartment, sizeof kApartment),
        ERROR_SUCCESS);
  }
  static void TearDownTestSuite() { (void)::RegDeleteTreeW(HKEY_LOCAL_MACHINE, kShellClassKey); }

  BackgroundPassStatus pass(std::uint8_t enabled, const WallpaperSettings& settings = {}) {
    manager.request_pass(enabled, settings, 0);
    return manager.wait_while_working(kPassPatience);
  }

  std::wstring data_file(const std::wstring& name) const { return data.file(name); }
  std::wstring record_of(const std::wstring& id) const { return data_file(previous_record_name(id)); }
  void write_record(const std::wstring& id, const std::string& bytes) const { test::write_bytes(record_of(id), bytes); }

  test::ScratchFolder scratch{L"bg-shell"};
  test::ScratchFolder data{L"bg-data"};
  FakeShellState shell{scratch};
  BackgroundManager manager{data.path(), system_background_platform()};
  const std::wstring photo = scratch.file(L"lake.jpg");
  const std::wstring stillA = data.file(kStillFileA);
  const std::wstring stillB = data.file(kStillFileB);

  void SetUp() override { test::write_bytes(photo, "not really a picture"); }
};

TEST_F(BackgroundPass, FirstPassRemembersThePhotoThenTheFilesAlternate) {
  shell.write(0, {{kPrimaryId, primary_rect(), photo}});

  // A blank canvas is its background colour everywhere.
  WallpaperSettings blank;
  blank.look.Style = static_cast<std::uint32_t>(WallpaperStyle::BlankCanvas);
  blank.look.Background = make_colorref(0x20, 0x40, 0x60);
  ASSERT_EQ(pass(1, blank), BackgroundPassStatus::Set);
  EXPECT_EQ(shell.wallpaper_of(kPrimaryId), stillA);
  const Frame first = read_frame(stillA);
  EXPECT_EQ(first.width, ::GetSystemMetrics(SM_CXSCREEN)) << "the screen's size";
  EXPECT_EQ(first.height, -::GetSystemMetrics(SM_CYSCREEN)) << "negative: rows top to bottom";
  EXPECT_EQ(first.count_not(opaque(blank.look.Background), 0, -first.height), 0);
  const std::string record = encode_previous_record(kPrimaryId, {photo, 0});
  EXPECT_EQ(test::read_bytes(record_of(kPrimaryId)), record);

  // Neon Bars rise from the bottom of their area (21 % to 83 % of the height); the
  // tallest still-frame bar reaches about 75 % of it, so rows near the top stay dark.
  WallpaperSettings bars;
  ASSERT_EQ(pass(1, bars), BackgroundPassStatus::Set);
  EXPECT_EQ(shell.wallpaper_of(kPrimaryId), stillB);
  keep_for_people(stillB, L"still-frame-neon-bars.bmp");
  const Frame second = read_frame(stillB);
  const int h = -second.height;
  const int litLow = second.count_not(opaque(0), h * 70 / 100, h * 82 / 100);
  EXPECT_GT(litLow, 0) << "bars near the bottom of the area";
  EXPECT_EQ(second.count_not(opaque(0), 0, h * 15 / 100), 0) << "nothing above the bar area";
  EXPECT_EQ(test::read_bytes(record_of(kPrimaryId)), record) << "an engine file is not recorded";

  // The design's response shapes the fixed spectrum: quieter bars light fewer pixels.
  WallpaperSettings quiet;
  quiet.response.Sensitivity = 40;
  ASSERT_EQ(pass(1, quiet), BackgroundPassStatus::Set);
  EXPECT_EQ(shell.wallpaper_of(kPrimaryId), stillA);
  const Frame third = read_frame(stillA);
  EXPECT_LT(third.count_not(opaque(0), 0, h), second.count_not(opaque(0), 0, h));
  EXPECT_EQ(test::read_bytes(record_of(kPrimaryId)), record);

  EXPECT_EQ(shell.sets(), (std::vector<std::wstring>{std::wstring(kPrimaryId) + L"\t" + stillA,
                                                     std::wstring(kPrimaryId) + L"\t" + stillB,
                                                     std::wstring(kPrimaryId) + L"\t" + stillA}));
}

TEST_F(BackgroundPass, RestorePutsBackAPictureOrAColour) {
  const struct {
    const char* what;
    std::wstring wallpaper;
    COLORREF colour;
  } cases[] = {
      {"a photo", photo, 0},
      {"solid blue", L"", 16711680},
  };
  for (const auto& c : cases) {
    shell.write(c.colour, {{kPrimaryId, primary_rect(), c.wallpaper}});
    (void)::DeleteFileW(record_of(kPrimaryId).c_str());
    WallpaperSettings blank;
    blank.look.Style = static_cast<std::uint32_t>(WallpaperStyle::BlankCanvas);
    ASSERT_EQ(pass(1, blank), BackgroundPassStatus::Set) << c.what;
    ASSERT_EQ(pass(0), BackgroundPassStatus::Restored) << c.what;
    if (!c.wallpaper.empty()) {
      EXPECT_EQ(shell.wallpaper_of(kPrimaryId), c.wallpaper) << c.what;
    } else {
      const std::wstring colourFile = record_of(kPrimaryId) + L".bmp";
      EXPECT_EQ(shell.wallpaper_of(kPrimaryId), colourFile) << c.what;
      const Frame pixel = read_frame(colourFile);
      EXPECT_EQ(pixel.width, 1);
      EXPECT_EQ(pixel.height, -1);
      EXPECT_EQ(pixel.pixels, std::string("\xFF\x00\x00\xFF", 4)) << "blue, green, red, alpha";
    }
  }
}

TEST_F(BackgroundPass, ASecondMonitorShowingAnEngineFileGetsItsOwnBack) {
  const std::wstring river = scratch.file(L"river.jpg");
  test::write_bytes(river, "another picture");
  test::write_bytes(stillB, "an earlier still frame");
  write_record(kSecondId, encode_previous_record(kSecondId, {river, 0}));
  shell.write(0, {{kPrimaryId, primary_rect(), photo}, {kSecondId, beside_primary(), stillB}});

  ASSERT_EQ(pass(1), BackgroundPassStatus::Set);
  EXPECT_EQ(shell.wallpaper_of(kPrimaryId), stillA);
  EXPECT_EQ(shell.wallpaper_of(kSecondId), river);

  // A restore with nothing of the engine's left on the second monitor touches only the first.
  ASSERT_EQ(pass(0), BackgroundPassStatus::Restored);
  EXPECT_EQ(shell.wallpaper_of(kPrimaryId), photo);
  EXPECT_EQ(shell.sets().size(), 3u);
}

TEST_F(BackgroundPass, NothingOfTheEnginesToRestoreIsASuccessThatTouchesNothing) {
  shell.write(0, {{kPrimaryId, primary_rect(), photo}, {kSecondId, beside_primary(), L""}});
  ASSERT_EQ(pass(0), BackgroundPassStatus::Restored);
  EXPECT_TRUE(shell.sets().empty());
  EXPECT_TRUE(data.names().empty()) << "no record and no file written";
}

TEST_F(BackgroundPass, UntrustworthyRecordsKeepTheEngineFileAndFailTheRestore) {
  test::write_bytes(stillA, "the engine's still frame");
  const std::wstring folder = scratch.file(L"a-folder");
  ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr));
  const std::string good = encode_previous_record(kPrimaryId, {photo, 0});
  const struct {
    const char* what;
    std::string bytes;  // empty: no record at all
  } cases[] = {
      {"no record", ""},
      {"another monitor's record", encode_previous_record(kSecondId, {photo, 0})},
      {"a NUL in the path", encode_previous_record(kPrimaryId, {std::wstring(L"C:\\a") + L'\0' + L"b.jpg", 0})},
      {"an odd byte count", good + "x"},
      {"no colour line", good.substr(0, good.size() - 4)},
      {"a colour record of another monitor", encode_previous_record(kSecondId, {L"", 255})},
      {"a picture that is gone", encode_previous_record(kPrimaryId, {scratch.file(L"gone.jpg"), 0})},
      {"a folder", encode_previous_record(kPrimaryId, {folder, 0})},
      // Windows finds lake.jpg under this name, but the path is not one the engine trusts.
      {"a path Windows would trim", encode_previous_record(kPrimaryId, {photo + L".", 0})},
      {"larger than a record can be",
       encode_previous_record(kPrimaryId, {photo + L"\\" + std::wstring(70000, L'x'), 0})},
  };
  for (const auto& c : cases) {
    shell.write(0, {{kPrimaryId, primary_rect(), stillA}});
    (void)::DeleteFileW(record_of(kPrimaryId).c_str());
    if (!c.bytes.empty()) write_record(kPrimaryId, c.bytes);
    EXPECT_EQ(pass(0), BackgroundPassStatus::Failed) << c.what;
    EXPECT_EQ(shell.wallpaper_of(kPrimaryId), stillA) << c.what;
    EXPECT_EQ(::GetFileAttributesW((record_of(kPrimaryId) + L".bmp").c_str()), INVALID_FILE_ATTRIBUTES)
        << c.what << ": nothing written from a record that was refused";
  }
  EXPECT_TRUE(shell.sets().empty());

  // The same monitor with its own sound record comes back.
  write_record(kPrimaryId, good);
  EXPECT_EQ(pass(0), BackgroundPassStatus::Restored);
  EXPECT_EQ(shell.wallpaper_of(kPrimaryId), photo);
}

// A still-frame pass stops before each long step and each change once its manager closes
// or a newer request overtakes it; what it wrote before stays, nothing after it happens.
// The close or the newer request comes while the pass is held at a call of the shell or
// in its drawing.
TEST_F(BackgroundPass, APassAskedToStopChangesNothingMore) {
  enum class Ask { Close, NewerRestore };
  const struct {
    const char* what;
    const wchar_t* heldAtCall;  // null: held in its drawing
    Ask ask;
    int draws;
    bool stillWritten;
    bool recorded;
  } cases[] = {
      {"closed before its render", L"GetWallpaper", Ask::Close, 0, false, false},
      {"closed before its write", nullptr, Ask::Close, 1, false, false},
      {"overtaken before its record", nullptr, Ask::NewerRestore, 1, true, false},
      {"closed before it sets the frame", L"GetBackgroundColor", Ask::Close, 1, true, true},
  };
  for (const auto& c : cases) {
    const test::ScratchFolder caseShell{L"bg-stop-shell"};
    const test::ScratchFolder caseData{L"bg-stop-data"};
    const FakeShellState state{caseShell};
    state.write(0, {{kPrimaryId, primary_rect(), photo}}, c.heldAtCall ? c.heldAtCall : L"");
    WatchedPasses watched;
    if (!c.heldAtCall) watched.hold_drawings();
    std::optional<BackgroundManager> stopping(std::in_place, caseData.path(), watched.platform(), kPassPatience);
    stopping->request_pass(1, WallpaperSettings{}, 0);
    EXPECT_TRUE(c.heldAtCall ? state.wait_paused(kPassPatience) : watched.wait_drawn(kPassPatience)) << c.what;

    std::thread closer;
    if (c.ask == Ask::Close) {
      closer = std::thread([&] { stopping.reset(); });
      EXPECT_TRUE(watched.wait_closing(kPassPatience)) << c.what;
    } else {
      stopping->request_pass(0, WallpaperSettings{}, 0);
    }
    state.resume();
    watched.let_drawings_go();
    if (closer.joinable()) {
      closer.join();
    } else {
      // The restore finds the photo, which is not the engine's, and leaves it.
      EXPECT_EQ(stopping->wait_while_working(kPassPatience), BackgroundPassStatus::Restored) << c.what;
      stopping.reset();
    }

    EXPECT_EQ(watched.draws(), c.draws) << c.what;
    const std::wstring still = caseData.file(kStillFileA);
    EXPECT_EQ(::GetFileAttributesW(still.c_str()) != INVALID_FILE_ATTRIBUTES, c.stillWritten) << c.what;
    const std::wstring record = caseData.file(previous_record_name(kPrimaryId));
    EXPECT_EQ(::GetFileAttributesW(record.c_str()) != INVALID_FILE_ATTRIBUTES, c.recorded) << c.what;
    EXPECT_TRUE(state.sets().empty()) << c.what << ": no background set";
    EXPECT_EQ(state.wallpaper_of(kPrimaryId), photo) << c.what;
  }
}

}  // namespace
}  // namespace orvel
