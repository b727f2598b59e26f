/*
 * Checks the rules that tie an app id or an audio session to a PlayerKind. equals_ascii_nocase is
 * the comparison beneath them: it folds only A to Z and needs equal lengths.
 * classify_player_app_id accepts a bare executable name, a package family followed by '!', or an
 * extension id that stands alone or follows a "._crx_" marker. session_process_matches combines
 * the kind, the target id, a process's own app id and its executable name to decide whether a
 * session belongs to the target player.
 */
#include "music/player_identity.h"

#include <gtest/gtest.h>

#include <string>

namespace orvel {
namespace {

TEST(PlayerIdentity, AsciiCaseFoldingOnly) {
  EXPECT_TRUE(equals_ascii_nocase(L"", L""));
  EXPECT_TRUE(equals_ascii_nocase(L"Spotify.EXE", L"spotify.exe"));
  EXPECT_TRUE(equals_ascii_nocase(L"AZ@[`{", L"az@[`{"));  // neighbours of the letters stay themselves
  // '@' and '`' differ only in the 0x20 bit, as 'A' and 'a' do, so this shows that folding checks
  // the letter range rather than masking that bit.
  EXPECT_FALSE(equals_ascii_nocase(L"@", L"`"));
  EXPECT_FALSE(equals_ascii_nocase(L"spotify", L"spotify "));
  EXPECT_FALSE(equals_ascii_nocase(L"\u00C4", L"\u00E4"));  // only A to Z fold
}

TEST(PlayerIdentity, AppIdsToPlayerKinds) {
  // Package families are compared whole, including the suffix after the underscore, ignoring ASCII
  // case; the text after the first '!' may be anything, even empty.
  const std::wstring spotifyFamily = L"SpotifyAB.SpotifyMusic_zpdnekdrzrea0";
  const std::wstring appleFamily = L"AppleInc.AppleMusicWin_nzyj5cx40ttqa";
  const std::wstring ytm = L"cinhimbnkkaeohfgghhklpknlkffjgod";
  struct Case {
    std::wstring appId;
    PlayerKind expected;
  };
  // A family cut by one unit puts '!' one unit early and fails. The extension id matches alone, or
  // after "._crx_" in any case with at least one unit before the marker; a trailing unit, ".crx_"
  // in place of "._crx_", or an id one unit short all fail.
  const Case cases[] = {
      {L"", PlayerKind::None},
      {L"spotify", PlayerKind::Spotify},
      {L"SPOTIFY", PlayerKind::Spotify},
      {L"Spotify.EXE", PlayerKind::Spotify},
      {L"Spotify2", PlayerKind::None},
      {L"spotify.exe ", PlayerKind::None},
      {L"spotif", PlayerKind::None},
      {spotifyFamily + L"!Spotify", PlayerKind::Spotify},
      {spotifyFamily + L"!", PlayerKind::Spotify},
      {L"spotifyab.spotifymusic_ZPDNEKDRZREA0!App", PlayerKind::Spotify},
      {spotifyFamily, PlayerKind::None},                       // no "!"
      {spotifyFamily + L"x!Spotify", PlayerKind::None},        // "!" one unit late
      {L"!" + spotifyFamily + L"!Spotify", PlayerKind::None},  // the first "!" counts
      {L"AppleMusic.exe", PlayerKind::AppleMusic},
      {L"applemusic.EXE", PlayerKind::AppleMusic},
      {L"AppleMusic", PlayerKind::None},
      {appleFamily + L"!App", PlayerKind::AppleMusic},
      {appleFamily.substr(0, 35) + L"!App", PlayerKind::None},
      {ytm, PlayerKind::YouTubeMusic},
      {L"CINHIMBNKKAEOHFGGHHKLPKNLKFFJGOD", PlayerKind::YouTubeMusic},
      {L"Chrome._crx_" + ytm, PlayerKind::YouTubeMusic},
      {L"M._CRX_" + ytm, PlayerKind::YouTubeMusic},
      {L"._crx_" + ytm, PlayerKind::None},  // 38 units: nothing before the marker
      {L"Chrome._crx_" + ytm + L"x", PlayerKind::None},
      {L"Chrome.crx_" + ytm, PlayerKind::None},
      {L"Chrome._crx_" + ytm.substr(1), PlayerKind::None},
      {L"\u00C4pplemusic.exe", PlayerKind::None},
      {L"chrome.exe", PlayerKind::None},
  };
  // Each wide unit is narrowed to char for the failure message, so only ASCII ids print
  // faithfully.
  for (const Case& c : cases) {
    EXPECT_EQ(classify_player_app_id(c.appId), c.expected) << std::string(c.appId.begin(), c.appId.end());
  }
}

TEST(PlayerIdentity, AudioSessionsMatchTheTargetPlayer) {
  const std::wstring spotifyTarget = L"SpotifyAB.SpotifyMusic_zpdnekdrzrea0!Spotify";
  const std::wstring ytmTarget = L"Chrome._crx_cinhimbnkkaeohfgghhklpknlkffjgod";
  struct Case {
    const char* name;
    PlayerKind kind;
    std::wstring target;
    std::wstring processId;
    std::wstring exe;
    bool expected;
  };
  // For the executable-named kinds, a process without an app id matches on its executable name
  // alone, in any ASCII case, whatever the target. Once the process has an id, that id decides: it
  // matches when it equals the target ignoring case or classifies as the same kind, and a matching
  // executable cannot rescue it. The extension kind needs both an id equal to the target ignoring
  // case and a browser executable such as chrome.exe or MSEDGE.EXE. A kind value outside the
  // enumerators matches nothing.
  const Case cases[] = {
      {"no target player", PlayerKind::None, L"", L"", L"Spotify.exe", false},
      {"spotify, process without app id", PlayerKind::Spotify, L"whatever", L"", L"Spotify.exe", true},
      {"spotify, exe in other case", PlayerKind::Spotify, spotifyTarget, L"", L"SPOTIFY.EXE", true},
      {"spotify, packaged process id", PlayerKind::Spotify, L"Spotify.exe", spotifyTarget, L"Spotify.exe", true},
      {"spotify, process id equals target", PlayerKind::Spotify, L"Other.App", L"other.app", L"Spotify.exe", true},
      {"spotify, unrelated process id", PlayerKind::Spotify, spotifyTarget, L"Other.App", L"Spotify.exe", false},
      {"spotify, process of another player", PlayerKind::Spotify, spotifyTarget, L"AppleMusic.exe", L"Spotify.exe",
       false},
      {"spotify, other executable", PlayerKind::Spotify, spotifyTarget, L"", L"Spotify.exe.bak", false},
      {"spotify, apple executable", PlayerKind::Spotify, spotifyTarget, L"", L"AppleMusic.exe", false},
      {"apple music, no app id", PlayerKind::AppleMusic, L"AppleMusic.exe", L"", L"AppleMusic.exe", true},
      {"apple music, spotify executable", PlayerKind::AppleMusic, L"AppleMusic.exe", L"", L"Spotify.exe", false},
      {"youtube music in chrome", PlayerKind::YouTubeMusic, ytmTarget, ytmTarget, L"chrome.exe", true},
      {"youtube music in edge, id in other case", PlayerKind::YouTubeMusic, ytmTarget,
       L"chrome._CRX_cinhimbnkkaeohfgghhklpknlkffjgod", L"MSEDGE.EXE", true},
      {"youtube music, process without app id", PlayerKind::YouTubeMusic, ytmTarget, L"", L"chrome.exe", false},
      {"youtube music, another tab's id", PlayerKind::YouTubeMusic, ytmTarget, L"Chrome", L"chrome.exe", false},
      {"youtube music, other browser", PlayerKind::YouTubeMusic, ytmTarget, ytmTarget, L"firefox.exe", false},
      {"youtube music, browser name with suffix", PlayerKind::YouTubeMusic, ytmTarget, ytmTarget, L"chrome.exe2",
       false},
      {"unknown kind value", static_cast<PlayerKind>(4), L"x", L"x", L"Spotify.exe", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(session_process_matches(c.kind, c.target, c.processId, c.exe), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace orvel
