// The update-check time stamps under HKCU\Software\OrvelWallpaper, REG_QWORD FILETIME
// values: the updater writes them, the updater and the engine read them.
#pragma once

#include <cstdint>

namespace orvel {

// When the last update attempt began, before any network access.
inline constexpr wchar_t kLastUpdateAttemptValue[] = L"LastPublicUpdateAttempt";
// When the release channel last answered conclusively.
inline constexpr wchar_t kLastUpdateCheckValue[] = L"LastPublicUpdateCheck";

// 0 when missing, of another type or unreadable.
[[nodiscard]] std::uint64_t read_update_stamp(const wchar_t* valueName);

// Stores the current system time under valueName.
[[nodiscard]] bool record_update_time(const wchar_t* valueName);

// update_check_due over the current system time and both stamps.
[[nodiscard]] bool is_update_check_due();

[[nodiscard]] std::uint64_t system_time_now();

}  // namespace orvel
