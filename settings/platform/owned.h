// Owners for Win32 handles: one small template and a traits type per kind of handle. COM
// pointers use Microsoft::WRL::ComPtr (<wrl/client.h>) instead.
#pragma once

#include <windows.h>

#include <bcrypt.h>
#include <objbase.h>
#include <winhttp.h>

#include <utility>

namespace orvel::win {

template <typename Traits>
class Owned {
 public:
  using Handle = typename Traits::Handle;

  Owned() noexcept = default;
  explicit Owned(Handle h) noexcept : handle_(h) {}
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  Owned(Owned&& other) noexcept : handle_(other.release()) {}
  Owned& operator=(Owned&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  ~Owned() { reset(); }

  [[nodiscard]] Handle get() const noexcept { return handle_; }
  [[nodiscard]] bool valid() const noexcept { return Traits::valid(handle_); }
  explicit operator bool() const noexcept { return valid(); }

  [[nodiscard]] Handle release() noexcept { return std::exchange(handle_, Traits::invalid()); }
  void reset(Handle h = Traits::invalid()) noexcept {
    const Handle old = std::exchange(handle_, h);
    if (Traits::valid(old)) Traits::close(old);
  }
  // For out-parameters: frees what is held, then hands out the slot.
  [[nodiscard]] Handle* put() noexcept {
    reset();
    return &handle_;
  }

 private:
  Handle handle_ = Traits::invalid();
};

// Kernel handles that use NULL for "none" (events, threads, processes, mutexes, tokens).
struct KernelHandleTraits {
  using Handle = HANDLE;
  static Handle invalid() noexcept { return nullptr; }
  static bool valid(Handle h) noexcept { return h != nullptr && h != INVALID_HANDLE_VALUE; }
  static void close(Handle h) noexcept { ::CloseHandle(h); }
};
using UniqueHandle = Owned<KernelHandleTraits>;

// Handles that use INVALID_HANDLE_VALUE for "none": files, and folder listings
// (FindFirstFileExW), which FindClose frees.
template <auto Close>
struct InvalidValueHandleTraits {
  using Handle = HANDLE;
  static Handle invalid() noexcept { return INVALID_HANDLE_VALUE; }
  static bool valid(Handle h) noexcept { return h != nullptr && h != INVALID_HANDLE_VALUE; }
  static void close(Handle h) noexcept { Close(h); }
};
using UniqueFile = Owned<InvalidValueHandleTraits<&::CloseHandle>>;
using UniqueFind = Owned<InvalidValueHandleTraits<&::FindClose>>;

// Handles that use NULL for "none" and are freed by one call.
template <typename H, auto Free>
struct NullHandleTraits {
  using Handle = H;
  static Handle invalid() noexcept { return nullptr; }
  static bool valid(Handle h) noexcept { return h != nullptr; }
  static void close(Handle h) noexcept { Free(h); }
};

using UniqueRegKey = Owned<NullHandleTraits<HKEY, &::RegCloseKey>>;
using UniqueWindow = Owned<NullHandleTraits<HWND, &::DestroyWindow>>;
using UniqueGdiObject = Owned<NullHandleTraits<HGDIOBJ, &::DeleteObject>>;
using UniqueIcon = Owned<NullHandleTraits<HICON, &::DestroyIcon>>;
using UniqueMenu = Owned<NullHandleTraits<HMENU, &::DestroyMenu>>;
using UniqueModule = Owned<NullHandleTraits<HMODULE, &::FreeLibrary>>;
using UniqueWinEventHook = Owned<NullHandleTraits<HWINEVENTHOOK, &::UnhookWinEvent>>;
using UniquePowerNotification = Owned<NullHandleTraits<HPOWERNOTIFY, &::UnregisterPowerSettingNotification>>;
// CommandLineToArgvW's argument array.
using UniqueArgv = Owned<NullHandleTraits<LPWSTR*, &::LocalFree>>;
// Strings the system allocates for us with CoTaskMemAlloc (SHGetKnownFolderPath).
using UniqueCoTaskMemString = Owned<NullHandleTraits<PWSTR, &::CoTaskMemFree>>;
// Blocks the system allocates for us with LocalAlloc (CRYPT_DECODE_ALLOC_FLAG).
using UniqueLocalMemory = Owned<NullHandleTraits<HLOCAL, &::LocalFree>>;
// WinHTTP sessions, connections and requests.
using UniqueInternet = Owned<NullHandleTraits<HINTERNET, &::WinHttpCloseHandle>>;

inline void close_bcrypt_algorithm(BCRYPT_ALG_HANDLE algorithm) noexcept {
  (void)::BCryptCloseAlgorithmProvider(algorithm, 0);
}
using UniqueBcryptAlgorithm = Owned<NullHandleTraits<BCRYPT_ALG_HANDLE, &close_bcrypt_algorithm>>;
using UniqueBcryptKey = Owned<NullHandleTraits<BCRYPT_KEY_HANDLE, &::BCryptDestroyKey>>;

// CoInitializeEx / CoUninitialize, the latter only when the former succeeded.
class ComApartment {
 public:
  explicit ComApartment(DWORD flags) noexcept : hr_(::CoInitializeEx(nullptr, flags)) {}
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
  ~ComApartment() {
    if (SUCCEEDED(hr_)) ::CoUninitialize();
  }
  [[nodiscard]] HRESULT result() const noexcept { return hr_; }
  [[nodiscard]] bool ok() const noexcept { return SUCCEEDED(hr_); }

 private:
  HRESULT hr_;
};

}  // namespace orvel::win
