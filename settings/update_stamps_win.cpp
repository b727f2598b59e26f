/*
 * Stores and reads the update FILETIME stamps as REG_QWORD values under the user's Orvel key. It
 * passes them, with the current system time, to update_check_due.
 */
#include "settings/update_stamps.h"

#include <windows.h>

#include "settings/process_helpers.h"
#include "settings/update_throttle.h"

namespace orvel {

namespace {

constexpr wchar_t kOrvelKey[] = L"Software\\OrvelWallpaper";

}  // namespace

std::uint64_t read_update_stamp(const wchar_t* valueName) {
  std::uint64_t stamp = 0;
  DWORD size = sizeof(stamp);
  // A failed read and a value of the wrong size are both treated as missing and give 0.
  if (::RegGetValueW(HKEY_CURRENT_USER, kOrvelKey, valueName, RRF_RT_REG_QWORD, nullptr, &stamp, &size) !=
          ERROR_SUCCESS ||
      size != sizeof(stamp))
    return 0;
  return stamp;
}

bool record_update_time(const wchar_t* valueName) {
  const std::uint64_t now = system_time_now();
  return write_user_registry_value(kOrvelKey, valueName, REG_QWORD, &now, sizeof(now));
}

bool is_update_check_due() {
  const std::uint64_t now = system_time_now();
  return update_check_due(now, read_update_stamp(kLastUpdateAttemptValue), read_update_stamp(kLastUpdateCheckValue));
}

std::uint64_t system_time_now() {
  FILETIME now{};
  ::GetSystemTimeAsFileTime(&now);
  // Joins the two FILETIME halves into one 64-bit count of 100 ns ticks.
  return (static_cast<std::uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
}

}  // namespace orvel
