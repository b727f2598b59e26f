// The studio's end-of-session handlers, each on its own: the whole studio made in this
// process and thread as its entry makes it, an edit typed into a control, then the
// session messages sent straight to the window. Nothing here takes a message from the
// queue between the edit and the check, so the drafts' 500 ms save timer never runs:
// whatever reaches style-drafts.ini was written by the handler under test.
//
// The data folder is the prefix's own (the test runs in a prefix of its own), emptied
// of the studio's files before each case.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "settings/file_access.h"
#include "settings/platform/owned.h"
#include "settings/program_names.h"
#include "studio/gdiplus_api.h"
#include "studio/page_tables.h"
#include "studio/studio_app.h"
#include "studio/style_drafts_files.h"

namespace orvel {
namespace {

// A hang guard far beyond the 500 ms timer, well inside the test's ctest timeout.
constexpr ULONGLONG kTimerGuardMs = 60000;

// The value edit of "Ribbon motion (%)": a style parameter, so every change of it goes
// into a style slot.
int aurora_motion_edit() {
  for (std::size_t k = 0; k < kSliderCount; ++k) {
    if (kSliders[k].key == "AuroraMotion") return value_edit_id(k);
  }
  return 0;
}

bool file_missing(const std::wstring& path) {
  return ::GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES && ::GetLastError() == ERROR_FILE_NOT_FOUND;
}

// Selects the edit's text and types over it, one character at a time as a keyboard
// does; each character's change notification validates the draft before the next.
void type_over(HWND edit, const std::wstring& text) {
  ::SendMessageW(edit, EM_SETSEL, 0, -1);
  for (const wchar_t c : text) ::SendMessageW(edit, WM_CHAR, c, 1);
}

class StudioSignOut : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(apartment_.ok());
    ASSERT_TRUE(gdiplus_.ok());
    folder_ = data_folder_path();
    ASSERT_FALSE(folder_.empty());
    drafts_file_ = folder_ + L"\\style-drafts.ini";
    for (const wchar_t* name : {L"\\style-drafts.ini", L"\\settings.ini"}) {
      const std::wstring path = folder_ + name;
      ASSERT_TRUE(::DeleteFileW(path.c_str()) || ::GetLastError() == ERROR_FILE_NOT_FOUND);
    }
    app_.emplace();
    ASSERT_TRUE(app_->init(::GetModuleHandleW(nullptr)));
    ASSERT_EQ(app_->dataFolder, folder_);
    edit_ = ::GetDlgItem(app_->mainWindow, aurora_motion_edit());
    ASSERT_NE(edit_, nullptr);
  }

  void TearDown() override {
    app_.reset();
    // The next case registers the classes again.
    const HINSTANCE module = ::GetModuleHandleW(nullptr);
    (void)::UnregisterClassW(kStudioWindowClass, module);
    (void)::UnregisterClassW(kDraftPreviewClass, module);
    // The window's destruction posted a quit message; keep it from the next case.
    MSG message;
    while (::PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
  }

  // True when the drafts took the edit in and wait to be saved.
  bool edit_motion(const std::wstring& text) {
    type_over(edit_, text);
    return app_->stylesDirty == 1;
  }

  // The motion of the file's current style, or nothing when the file is missing or
  // invalid.
  std::optional<std::uint32_t> saved_motion() const {
    const auto drafts = load_style_drafts(folder_);
    if (!drafts) return std::nullopt;
    return drafts->slots[static_cast<std::size_t>(drafts->currentStyle)].styleParams.Aurora.Motion;
  }

  LRESULT send(UINT message, WPARAM wParam) {
    return ::SendMessageW(app_->mainWindow, message, wParam, ENDSESSION_LOGOFF);
  }

  // Dispatches this thread's messages, as the studio's loop would, until the file holds
  // the motion or the guard runs out.
  bool run_until_saved(std::uint32_t motion) {
    const ULONGLONG deadline = ::GetTickCount64() + kTimerGuardMs;
    for (;;) {
      MSG message;
      while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
      if (saved_motion() == motion) return true;
      const ULONGLONG now = ::GetTickCount64();
      if (now >= deadline) return false;
      (void)::MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(deadline - now), QS_ALLINPUT);
    }
  }

  win::ComApartment apartment_{COINIT_APARTMENTTHREADED};
  GdiplusSession gdiplus_;
  std::wstring folder_;
  std::wstring drafts_file_;
  std::optional<StudioApp> app_;  // made after COM and GDI+, gone before them
  HWND edit_ = nullptr;
};

TEST_F(StudioSignOut, EachSessionMessageSavesTheEditMadeJustBefore) {
  ASSERT_TRUE(edit_motion(L"41"));
  ASSERT_TRUE(file_missing(drafts_file_)) << "written before the sign-out";

  EXPECT_EQ(send(WM_QUERYENDSESSION, 0), TRUE) << "the studio lets the session end";
  EXPECT_EQ(saved_motion(), 41u) << "WM_QUERYENDSESSION saved the edit";

  ASSERT_TRUE(edit_motion(L"43"));
  ASSERT_EQ(saved_motion(), 41u) << "the later edit is not written yet";
  EXPECT_EQ(send(WM_ENDSESSION, TRUE), 0);
  EXPECT_EQ(saved_motion(), 43u) << "WM_ENDSESSION(TRUE) saved the later edit";
}

// A cancelled sign-out (WM_ENDSESSION with FALSE) need not write anything itself, but
// the studio runs on and the edit still reaches the file.
TEST_F(StudioSignOut, ACancelledSignOutLosesNoEdit) {
  ASSERT_TRUE(edit_motion(L"41"));
  ASSERT_EQ(send(WM_QUERYENDSESSION, 0), TRUE);
  ASSERT_EQ(saved_motion(), 41u);

  ASSERT_TRUE(edit_motion(L"47"));
  EXPECT_EQ(send(WM_ENDSESSION, FALSE), 0);
  EXPECT_TRUE(run_until_saved(47)) << "the edit was never saved; the file holds " << saved_motion().value_or(0);
}

}  // namespace
}  // namespace orvel
