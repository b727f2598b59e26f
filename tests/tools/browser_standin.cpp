// Plays the browser against a running engine: starts an engine executable as the
// web-audio host (through the launcher, with pipes) and feeds it the extension's
// messages while asking the engine for its music status.
//   browser_standin LAUNCHER HOST_EXE SOURCE greet
//       says the source; prints "ready" when the host answers so, then ends its input
//       and prints "exit CODE" once the host has ended
//   browser_standin LAUNCHER HOST_EXE SOURCE play
//       levels turn the engine's music status to web audio; silent levels hand it back
//       after the audible window; a short pause keeps the sender, the bye forgets it at
//       once, and a pause past the drop time ends the next host by a refused packet.
//       Prints "ok: ..." or "FAIL: ..." lines; exits 1 after any failure.
// Exit codes: 0 done, 1 a check failed, 2 usage, 3 no engine window.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <memory>
#include <optional>
#include <string>

#include "orvel/build_config.h"
#include "settings/ascii_text.h"
#include "tests/tools/browser_host_process.h"
#include "tests/tools/wine_host_path.h"

namespace {

using orvel::test::BrowserHostProcess;

constexpr DWORD kFrameGapMs = 20;
constexpr DWORD kPatientMs = 30000;   // anything the engine or the host must do, on a loaded machine
constexpr DWORD kAudibleMs = 550;     // the engine's audible window after loud levels
constexpr DWORD kPacingMs = 12;       // the engine applies levels at most this often
constexpr DWORD kShortPauseMs = 800;  // well under the 1501 ms after which a sender is dropped
constexpr DWORD kLongPauseMs = 3500;  // past the drop and the 750 ms timer that carries it out
constexpr int kTries = 3;             // for the timed checks a stalled host can upset
const std::string kReadyFrame("\x07\0\0\0\"ready\"", 11);

int failures = 0;

void ok(const std::string& text) { std::printf("ok: %s\n", text.c_str()); }
void fail(const std::string& text) {
  std::printf("FAIL: %s\n", text.c_str());
  ++failures;
}

std::optional<std::uint32_t> music_status() {
  const HWND engine = ::FindWindowW(L"OrvelWallpaperControls", nullptr);
  const UINT message = ::RegisterWindowMessageW(L"OrvelWallpaper.MusicStatus.v5");
  DWORD_PTR reply = 0;
  if (!engine || !::SendMessageTimeoutW(engine, message, 0, 0, SMTO_ABORTIFHUNG, 2000, &reply)) return std::nullopt;
  return static_cast<std::uint32_t>(reply);
}

struct Player {
  std::wstring launcher;
  std::wstring host;
  std::uint8_t source;
  std::uint32_t webWord() const { return (static_cast<std::uint32_t>(source) << 16) | 7; }

  bool start(BrowserHostProcess& process) const {
    return process.start(launcher, host, L"chrome-extension://" + origin_id() + L"/") &&
           process.write_frame("\"b" + std::to_string(source) + "\"");
  }
  static std::wstring origin_id() { return orvel::widen_ascii(orvel::build::webAudioExtensionId); }
};

// Writes a frame of this level every kFrameGapMs until the status is (or is no longer)
// the web-audio word; the milliseconds it took, or nothing after kPatientMs or once the
// host has ended.
std::optional<ULONGLONG> feed_until(BrowserHostProcess& process, std::uint8_t level, std::uint32_t word, bool heard,
                                    std::uint32_t* last = nullptr) {
  const ULONGLONG start = ::GetTickCount64();
  std::optional<std::uint32_t> status;
  const bool reached = orvel::test::pump_until(
      [&] {
        status = music_status();
        if (status && (*status == word) == heard) return true;
        if (!process.running()) return true;  // no host, no change to come
        (void)process.write_frame(orvel::test::levels_message(level));
        ::Sleep(kFrameGapMs);
        return false;
      },
      kPatientMs);
  if (last) *last = status.value_or(0);
  if (!reached || !status || (*status == word) != heard) return std::nullopt;
  return ::GetTickCount64() - start;
}

int greet(const Player& player) {
  BrowserHostProcess process;
  if (!player.start(process)) return 1;
  if (process.wait_output(kReadyFrame.size(), kPatientMs) == kReadyFrame) std::printf("ready ");
  process.close_input();
  const std::optional<DWORD> code = process.wait(kPatientMs);
  if (!code) return 1;
  std::printf("exit %lu\n", *code);
  return 0;
}

// A host that says ready, or nothing. A host gives the engine 500 ms to answer its
// hello, and a busy engine on a loaded machine can miss that: a new host tries again.
std::unique_ptr<BrowserHostProcess> start_session(const Player& player) {
  for (int attempt = 1; attempt <= kTries; ++attempt) {
    auto process = std::make_unique<BrowserHostProcess>();
    if (player.start(*process) && process->wait_output(kReadyFrame.size(), kPatientMs) == kReadyFrame) return process;
  }
  return nullptr;
}

void play_session(const Player& player) {
  // A host that stalls for the drop time between its hello and its first levels is
  // dropped, as it should be; a new host tries again.
  std::unique_ptr<BrowserHostProcess> process;
  std::optional<ULONGLONG> took;
  std::uint32_t status = 0;
  for (int attempt = 1; attempt <= kTries && !took; ++attempt) {
    process = start_session(player);
    if (!process) return fail("the host did not say ready");
    if (attempt == 1) ok("the engine accepted the host's hello");
    took = feed_until(*process, 0xC0, player.webWord(), true, &status);
  }
  if (!took) return fail("loud levels never made the status web audio (" + std::to_string(status) + ")");
  ok("loud levels made the status web audio (" + std::to_string(status) + ") after " + std::to_string(*took) + " ms");

  // The last loud packet may fall within the pacing of the one before it and not be
  // applied: the audible window then ends up to kPacingMs earlier. The window is timed
  // from the write, so a host that stalls on a loaded machine makes it look short; a
  // window that is really short is short in every try. A host that stalls past the drop
  // time while its levels are silent is dropped, as it should be: a new host tries again.
  for (int attempt = 1;; ++attempt) {
    ::Sleep(100);
    const ULONGLONG lastLoud = ::GetTickCount64();
    (void)process->write_frame(orvel::test::levels_message(0xC0));
    took = feed_until(*process, 0, player.webWord(), false, &status);
    const ULONGLONG quiet = ::GetTickCount64() - lastLoud;
    if (!took) return fail("silent levels kept the status web audio");
    const bool ended = !process->running();
    if (!ended && quiet + kPacingMs >= kAudibleMs) {
      ok("silent levels handed the status back (" + std::to_string(status) + ") " + std::to_string(quiet) +
         " ms after the last loud levels");
      break;
    }
    if (attempt == kTries) {
      if (ended)
        return fail("the host ended while its levels were silent, in each of " + std::to_string(kTries) + " tries");
      fail("the status left web audio " + std::to_string(quiet) + " ms after the last loud levels, in each of " +
           std::to_string(kTries) + " tries");
      break;
    }
    if (ended) {
      process = start_session(player);
      if (!process) return fail("the host did not say ready");
    }
    if (!feed_until(*process, 0xC0, player.webWord(), true, &status))
      return fail("loud levels did not make the status web audio again (" + std::to_string(status) + ")");
  }

  // A host that stalls after the pause stretches it as the engine sees it, past the drop
  // time on a loaded machine; a sender that is really dropped is dropped in every try,
  // each with a new host when the last one was dropped.
  for (int attempt = 1;; ++attempt) {
    ::Sleep(kShortPauseMs);
    took = feed_until(*process, 0xC0, player.webWord(), true, &status);
    if (took && process->running()) {
      ok("the sender was kept through a pause of 800 ms");
      break;
    }
    if (attempt == kTries)
      return fail("the sender was not kept through a pause of 800 ms, in each of " + std::to_string(kTries) +
                  " tries");
    process.reset();
    process = start_session(player);
    if (!process) return fail("the host did not say ready");
  }

  const ULONGLONG lastLevels = ::GetTickCount64();
  process->close_input();
  const std::optional<DWORD> code = process->wait(kPatientMs);
  const std::optional<std::uint32_t> after = music_status();
  const ULONGLONG since = ::GetTickCount64() - lastLevels;
  if (code != 0u) return fail("the host did not end with 0 after its input ended");
  if (!after || *after == player.webWord()) return fail("the status stayed web audio after the bye");
  ok("the bye ended the host with 0 and handed the status back (" + std::to_string(*after) + ") " +
     std::to_string(since) + " ms after the last levels");
}

void play_drop(const Player& player) {
  const std::unique_ptr<BrowserHostProcess> process = start_session(player);
  if (!process) return fail("the second host did not say ready");
  if (!feed_until(*process, 0xC0, player.webWord(), true)) return fail("the second host was not heard");
  ::Sleep(kLongPauseMs);
  if (!process->running()) return fail("the second host ended while waiting for input");
  (void)process->write_frame(orvel::test::levels_message(0xC0));
  const std::optional<DWORD> code = process->wait(kPatientMs);
  if (code != 0u) return fail("the host was not ended by the engine after a pause of 3.5 s");
  ok("after a pause of 3.5 s the engine refused the next levels and the host ended with 0, its input still open");
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 5) {
    std::fputs("usage: browser_standin LAUNCHER HOST_EXE SOURCE greet|play\n", stderr);
    return 2;
  }
  const Player player{orvel::test::windows_path_of(argv[1]), argv[2],
                      static_cast<std::uint8_t>(std::wcstoul(argv[3], nullptr, 10))};
  const std::wstring command = argv[4];
  if (command == L"greet") return greet(player);
  if (command != L"play") return 2;
  if (!music_status()) return 3;
  play_session(player);
  play_drop(player);
  return failures > 0 ? 1 : 0;
}
