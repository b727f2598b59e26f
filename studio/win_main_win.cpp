// The studio program's entry: hardening, the single-instance rule (a second studio
// brings the first one forward), COM and GDI+, and the studio's run.
#include <windows.h>

#include "settings/platform/owned.h"
#include "settings/process_helpers.h"
#include "studio/gdiplus_api.h"
#include "studio/studio_app.h"

namespace orvel {

namespace {

constexpr wchar_t kSingleInstanceMutex[] = L"Local\\OrvelWallpaper.Studio.SingleInstance";

// Another studio runs in this session: bring its window forward. It may still be making
// its window, and then there is nothing to bring.
void bring_first_studio_forward() {
  const HWND first = ::FindWindowW(kStudioWindowClass, nullptr);
  if (!first) return;
  if (::IsIconic(first)) ::ShowWindow(first, SW_RESTORE);
  ::SetForegroundWindow(first);
}

int run_studio(HINSTANCE module) {
  StudioApp app;
  if (!app.init(module)) return 1;
  return app.run();
}

int studio_main(HINSTANCE module) {
  if (!harden_process()) return 1;
  // Fails harmlessly where per-monitor v2 awareness is unknown.
  (void)::SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);

  const InstanceMutex instance = claim_single_instance(kSingleInstanceMutex);
  if (!instance.mutex) return 1;
  if (!instance.first) {
    bring_first_studio_forward();
    return 0;
  }

  const win::ComApartment apartment(COINIT_APARTMENTTHREADED);
  if (!apartment.ok()) return 1;
  const GdiplusSession gdiplus;
  if (!gdiplus.ok()) return 1;
  // The studio's record goes before GDI+, COM and the mutex.
  return run_studio(module);
}

}  // namespace

}  // namespace orvel

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) { return orvel::studio_main(instance); }
