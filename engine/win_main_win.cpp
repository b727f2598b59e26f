// The engine program's entry: hardening, the browser-host hand-off, the single-instance
// rule with its probe of a running engine, "--restore", and the engine run itself.
#include <windows.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/background_pass_win.h"
#include "engine/command_line.h"
#include "engine/control_window.h"
#include "engine/engine_app.h"
#include "engine/engine_deps.h"
#include "settings/platform/owned.h"
#include "settings/process_helpers.h"

namespace orvel {

namespace {

constexpr wchar_t kSingleInstanceMutex[] = L"Local\\OrvelWallpaper.SingleInstance";
constexpr UINT kProbeTimeoutMs = 150;
// A restore sets at most one picture per monitor; a shell that takes longer is hung.
constexpr std::chrono::milliseconds kRestoreLimit{30000};

// Puts back the user's own backgrounds and removes the engine's sign-in start and
// browser-host registration; 0 only when both the Run value and the backgrounds are done.
int restore_and_exit() {
  unregister_browser_host();
  std::wstring dataFolder = data_folder_path();
  const bool runRemoved = set_run_at_startup(false);
  auto manager = std::make_unique<BackgroundManager>(std::move(dataFolder), system_background_platform());
  manager->request_pass(0, WallpaperSettings{}, 0);
  const BackgroundPassStatus status = manager->wait_while_working(kRestoreLimit);
  if (status == BackgroundPassStatus::Working) {
    // The pass has had its time: closing the manager would wait for it once more, and
    // the uninstaller waits for us. The process ends right after this and takes the
    // worker with it.
    (void)manager.release();
    return 1;
  }
  return runRemoved && status == BackgroundPassStatus::Restored ? 0 : 1;
}

int run_engine(HINSTANCE module) {
  EngineApp app;
  if (!app.init(module)) return 1;
  return app.run();
}

int answer_second_start(CommandTail tail) {
  bool answered = false;
  DWORD_PTR reply = 0;
  if (second_start_probes(tail)) {
    // wParam 0 asks the running engine only whether it is alive.
    const HWND engine = ::FindWindowW(kControlWindowClass, nullptr);
    const UINT reload = ::RegisterWindowMessageW(kReloadSettingsMessage);
    if (engine && reload != 0)
      answered = ::SendMessageTimeoutW(engine, reload, 0, 0, SMTO_ABORTIFHUNG, kProbeTimeoutMs, &reply) != 0;
  }
  const SecondStartOutcome outcome = decide_second_start(tail, answered, reply);
  switch (outcome.action) {
    case SecondStartAction::Exit:
      break;
    case SecondStartAction::OpenStudio:
      (void)launch_sibling(nullptr, L"OrvelSettings.exe", nullptr);
      break;
    case SecondStartAction::ShowExitEarlier:
      ::MessageBoxW(nullptr, L"Exit the earlier Orvel Wallpaper from its tray menu, then launch this version.",
                    L"Orvel Wallpaper", MB_ICONINFORMATION);
      break;
  }
  return outcome.exitCode;
}

int engine_main(HINSTANCE module, const wchar_t* commandTail) {
  if (!harden_process()) return 1;
  const CommandTail tail = classify_command_tail(commandTail ? std::wstring_view(commandTail) : std::wstring_view());
  // The browser's host mode sets up nothing of the engine: no DPI, no mutex, no COM.
  if (tail == CommandTail::BrowserHost) return run_browser_host();

  // Fails harmlessly where per-monitor v2 awareness is unknown.
  (void)::SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);

  const InstanceMutex instance = claim_single_instance(kSingleInstanceMutex);
  if (!instance.mutex) return 1;
  if (!instance.first) return answer_second_start(tail);

  const win::ComApartment apartment(COINIT_APARTMENTTHREADED);
  if (!apartment.ok()) return 1;
  if (tail == CommandTail::Restore) return restore_and_exit();
  return run_engine(module);
}

}  // namespace

}  // namespace orvel

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandTail, int) {
  return orvel::engine_main(instance, commandTail);
}
