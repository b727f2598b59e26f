// Small system operations the three programs share: the hardening step each runs
// first, the single-instance mutex, starting a sibling program from their own folder,
// the user's music consent, the engine's start-at-sign-in value, and writing one
// per-user registry value.
#pragma once

#include <windows.h>

#include <string>

#include "settings/platform/owned.h"

namespace orvel {

// Restricts DLL loading to the system folder and refuses an elevated token. Every
// program calls it before anything else and exits with 1 when it is false.
[[nodiscard]] bool harden_process();

// The named mutex that marks a program's running instance. It is never waited on: only
// whether it already existed matters. mutex is empty when it could not be created;
// first is false then too, and when another instance made it.
struct InstanceMutex {
  win::UniqueHandle mutex;
  bool first = false;
};
[[nodiscard]] InstanceMutex claim_single_instance(const wchar_t* name);

// Starts fileName ("OrvelSettings.exe", ...) from the running program's folder with
// that folder as its working directory; parameters may be null. Does not wait.
[[nodiscard]] bool launch_sibling(HWND owner, const wchar_t* fileName, const wchar_t* parameters);

// True only for a REG_DWORD MusicConsentVersion of 1, which the installation writes.
[[nodiscard]] bool has_music_consent();

// Creates HKEY_CURRENT_USER\subKey when it is missing and sets one value in it.
[[nodiscard]] bool write_user_registry_value(const wchar_t* subKey, const wchar_t* valueName, DWORD type,
                                             const void* data, DWORD bytes);

// Full path of the program a process runs (QueryFullProcessImageNameW); empty on failure.
[[nodiscard]] std::wstring process_image_path(HANDLE process);

// Writes the engine's Run value ("<path>" --startup) or deletes it; deleting a value
// or key that does not exist succeeds.
[[nodiscard]] bool set_run_at_startup(bool enable);

}  // namespace orvel
