// The update-check time stamps the updater keeps in the registry, and the system time
// they are compared with; all FILETIME values (100 ns since 1601, UTC).
#pragma once

#include <cstdint>

namespace orvel {

inline constexpr wchar_t kLastUpdateAttemptValue[] = L"LastPublicUpdateAttempt";
inline constexpr wchar_t kLastUpdateCheckValue[] = L"LastPublicUpdateCheck";

// A REG_QWORD under HKCU\Software\OrvelWallpaper; 0 when missing, of another type or
// unreadable. The engine only reads these.
[[nodiscard]] std::uint64_t read_update_stamp(const wchar_t* valueName);

[[nodiscard]] std::uint64_t system_time_now();

}  // namespace orvel
