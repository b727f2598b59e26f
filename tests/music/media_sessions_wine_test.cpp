// The engine's media-session source under Wine, which joins the runtime and makes
// runtime strings but has no session manager: only the unavailable path runs for real.
#include "music/media_sessions_win.h"

#include <gtest/gtest.h>

#include <winstring.h>

#include <string>

#include "music/media_sessions.h"

namespace orvel {
namespace {

// Each case builds a real runtime string with WindowsCreateString, so the conversion is checked on
// what the runtime returns; the tab and the U+202E override each become a space, and 130 units are
// cut to the 120 allowed.
TEST(SystemMediaSessions, RuntimeStringsAreCutCleanedAndDeleted) {
  struct Case {
    const char* name;
    std::wstring raw;
    std::uint32_t max;
    std::wstring clean;
  };
  const Case cases[] = {
      {"controls and an override", L"a\tb\u202Ec", 120, L"a b c"},
      {"cut", std::wstring(130, L'z'), 120, std::wstring(120, L'z')},
      {"empty", L"", 120, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HSTRING text = nullptr;
    ASSERT_EQ(::WindowsCreateString(c.raw.data(), static_cast<UINT32>(c.raw.size()), &text), S_OK);
    EXPECT_EQ(hstring_to_clean_wstring(text, c.max), c.clean);
  }
  EXPECT_EQ(hstring_to_clean_wstring(nullptr, 120), L"") << "the null string is the empty one";
}

TEST(SystemMediaSessions, WithoutTheSessionManagerEveryPollIsEmpty) {
  MediaSessionOwner owner;
  media_sessions_open(owner, system_media_session_source());
  ASSERT_TRUE(owner);
  EXPECT_TRUE(owner->runtimeInitialised) << "RoInitialize works under Wine";
  const SyncEvent stop(EventReset::Manual);
  // Three rounds show that the empty result holds on every poll, not just the first; kind and
  // token start at 99, so a poll that left them untouched would fail.
  for (int i = 0; i < 3; ++i) {
    MediaSnapshot out;
    out.kind = 99;
    out.token = 99;
    poll_media_sessions(out, owner, stop, true, true);
    EXPECT_EQ(out.kind, 0u);
    EXPECT_EQ(out.token, 0u);
    EXPECT_EQ(out.track, nullptr);
    EXPECT_FALSE(media_sessions_available(owner));
  }
  // A playback command with no session manager must return quietly, and closing must still leave
  // the owner empty.
  execute_playback_command(owner, 1, 2, true);
  media_sessions_close(owner);
  EXPECT_FALSE(owner);
}

}  // namespace
}  // namespace orvel
