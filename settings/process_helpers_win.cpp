/*
 * Implements the shared system operations with plain Win32 calls, holding each handle and registry
 * key in an owning wrapper so it is closed on every return path. Sibling launches and the Run
 * command both start from module_path(), the running program's own path. All registry work stays
 * under HKEY_CURRENT_USER, and enabling start-at-sign-in writes through write_user_registry_value.
 */
#include "settings/process_helpers.h"

#include <shellapi.h>

#include <string>

#include "settings/file_access.h"
#include "settings/path_rules.h"
#include "settings/platform/owned.h"

namespace orvel {
namespace {

constexpr wchar_t kConsentKey[] = L"Software\\OrvelWallpaper";
constexpr wchar_t kConsentValue[] = L"MusicConsentVersion";
constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kRunValue[] = L"OrvelWallpaper";
constexpr DWORD kImagePathChars = 32768;  // the longest path Windows can hand out

}  // namespace

bool harden_process() {
  // This runs before the token check, so the restriction is already in force even when the
  // function then reports an elevated token.
  if (!::SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32)) return false;
  win::UniqueHandle token;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, token.put())) return false;
  TOKEN_ELEVATION elevation{};
  DWORD size = 0;
  // The returned size is not used; a failed query counts as a refusal, like an elevated token.
  const BOOL queried = ::GetTokenInformation(token.get(), TokenElevation, &elevation, sizeof elevation, &size);
  return queried && elevation.TokenIsElevated == 0;
}

InstanceMutex claim_single_instance(const wchar_t* name) {
  const HANDLE created = ::CreateMutexW(nullptr, FALSE, name);
  // GetLastError is read at once, before any other call can overwrite it. CreateMutexW also
  // returns a handle to a mutex that already exists, so a non-null result alone does not mean this
  // instance came first.
  const bool existed = ::GetLastError() == ERROR_ALREADY_EXISTS;
  InstanceMutex claim;
  claim.mutex.reset(created);
  // The handle is kept in both cases, which keeps the named mutex alive as long as this process
  // holds it.
  claim.first = created && !existed;
  return claim;
}

bool launch_sibling(HWND owner, const wchar_t* fileName, const wchar_t* parameters) {
  const std::wstring folder = containing_folder(module_path());
  if (folder.empty()) return false;
  // fileName is appended exactly as given, with no separator added here.
  const std::wstring program = folder + fileName;
  const HINSTANCE result = ::ShellExecuteW(owner, L"open", program.c_str(), parameters, folder.c_str(), SW_SHOWNORMAL);
  // ShellExecuteW reports success with a value above 32; smaller values are error codes.
  return reinterpret_cast<INT_PTR>(result) > 32;
}

bool has_music_consent() {
  // REG_DWORD only: RRF_RT_DWORD would also take a 4-byte REG_BINARY.
  DWORD value = 0;
  DWORD size = sizeof value;
  // A missing key, a missing value or any other type gives a non-success status, so consent is
  // false.
  const LSTATUS status =
      ::RegGetValueW(HKEY_CURRENT_USER, kConsentKey, kConsentValue, RRF_RT_REG_DWORD, nullptr, &value, &size);
  return status == ERROR_SUCCESS && value == 1;
}

bool write_user_registry_value(const wchar_t* subKey, const wchar_t* valueName, DWORD type, const void* data,
                               DWORD bytes) {
  win::UniqueRegKey key;
  // This opens the key when it already exists, with only set-value access.
  if (::RegCreateKeyExW(HKEY_CURRENT_USER, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr,
                        key.put(), nullptr) != ERROR_SUCCESS) {
    return false;
  }
  return ::RegSetValueExW(key.get(), valueName, 0, type, static_cast<const BYTE*>(data), bytes) == ERROR_SUCCESS;
}

std::wstring process_image_path(HANDLE process) {
  std::wstring path(kImagePathChars, L'\0');
  DWORD size = kImagePathChars;
  // size goes in as the buffer capacity and comes back as the characters written, without the
  // terminator; a result that fills the buffer is treated as failure.
  if (!::QueryFullProcessImageNameW(process, 0, path.data(), &size) || size >= kImagePathChars) return {};
  path.resize(size);
  return path;
}

bool set_run_at_startup(bool enable) {
  if (enable) {
    const std::wstring path = module_path();
    if (path.empty()) return false;
    const auto command = startup_command(path);
    if (!command) return false;
    // REG_SZ sizes are in bytes and include the terminator: a 40-character command gives (40 + 1)
    // * 2 = 82 bytes.
    const auto bytes = static_cast<DWORD>((command->size() + 1) * sizeof(wchar_t));
    return write_user_registry_value(kRunKey, kRunValue, REG_SZ, command->c_str(), bytes);
  }
  win::UniqueRegKey key;
  const LSTATUS opened = ::RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_SET_VALUE, key.put());
  // With no Run key there is no value to remove, so disabling already holds.
  if (opened == ERROR_FILE_NOT_FOUND) return true;
  if (opened != ERROR_SUCCESS) return false;
  const LSTATUS deleted = ::RegDeleteValueW(key.get(), kRunValue);
  return deleted == ERROR_SUCCESS || deleted == ERROR_FILE_NOT_FOUND;
}

}  // namespace orvel
