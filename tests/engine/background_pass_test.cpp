// Background passes under Wine against the test's stand-in for the shell's
// desktop-wallpaper object: the still frame's file, the previous-background record,
// the alternation of the two files, restores of a picture and of a colour, and records
// that must not be trusted.
#include "engine/background_pass_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "engine/background_manager.h"
#include "engine/background_rules.h"
#include "tests/tools/fake_shell_state.h"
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
// colour, and the log of every SetWallpaper call.
class FakeShellState {
 public:
  explicit FakeShellState(const test::ScratchFolder& folder) : path_(folder.file(L"shell-state.txt")) {
    const DWORD bytes = static_cast<DWORD>((path_.size() + 1) * sizeof(wchar_t));
    EXPECT_EQ(::RegSetKeyValueW(HKEY_LOCAL_MACHINE, kShellClassKey, L"FixtureState", REG_SZ, path_.c_str(), bytes),
              ERROR_SUCCESS);
  }

  void write(COLORREF colour, const std::vector<FakeMonitor>& monitors) const {
    test::write_bytes(path_, test::to_utf8(test::format_shell_state(test::ShellState{colour, false, monitors})));
  }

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

}  // namespace
}  // namespace orvel
