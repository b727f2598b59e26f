#include "music/web_sender_identity_win.h"

#include <string>

#include "settings/file_access.h"
#include "settings/platform/owned.h"
#include "settings/process_helpers.h"

namespace orvel {
namespace {

std::uint32_t window_process(HWND window) {
  DWORD pid = 0;
  if (::GetWindowThreadProcessId(window, &pid) == 0) return 0;
  return pid;
}

// Both paths come from the same call, so one file is never spelled two ways (a short
// name, another prefix) on the two sides; the letter case may still differ.
bool runs_engine_executable(std::uint32_t pid) {
  const std::wstring own = process_image_path(::GetCurrentProcess());
  if (own.empty()) return false;
  const win::UniqueHandle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
  if (!process) return false;
  const std::wstring sender = process_image_path(process.get());
  return !sender.empty() && same_path(own, sender);
}

std::uint32_t own_process() { return ::GetCurrentProcessId(); }

constexpr WebSenderQueries<HWND> kSystemQueries{&window_process, &runs_engine_executable, &own_process};

}  // namespace

const WebSenderQueries<HWND>& system_web_sender_queries() { return kSystemQueries; }

}  // namespace orvel
