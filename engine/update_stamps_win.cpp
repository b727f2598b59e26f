/*
 * Reads the updater's QWORD stamps from the current user's key and gives the current time in the
 * same FILETIME units, so they compare directly.
 */
#include "engine/update_stamps.h"

#include <windows.h>

namespace orvel {

namespace {

constexpr wchar_t kOrvelKey[] = L"Software\\OrvelWallpaper";

}  // namespace

std::uint64_t read_update_stamp(const wchar_t* valueName) {
  std::uint64_t stamp = 0;
  DWORD size = sizeof(stamp);
  if (::RegGetValueW(HKEY_CURRENT_USER, kOrvelKey, valueName, RRF_RT_REG_QWORD, nullptr, &stamp, &size) !=
          ERROR_SUCCESS ||
      size != sizeof(stamp))
    return 0;
  return stamp;
}

std::uint64_t system_time_now() {
  FILETIME now{};
  ::GetSystemTimeAsFileTime(&now);
  // Joins the two 32-bit halves into one 64-bit count.
  return (static_cast<std::uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
}

}  // namespace orvel
