// Owners for Win32 handles: one small template, one traits struct per kind. COM
// pointers use Microsoft::WRL::ComPtr (<wrl/client.h>) instead.
#pragma once

#include <windows.h>
#include <objbase.h>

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

// Files use INVALID_HANDLE_VALUE for "none".
struct FileHandleTraits {
  using Handle = HANDLE;
  static Handle invalid() noexcept { return INVALID_HANDLE_VALUE; }
  static bool valid(Handle h) noexcept { return h != nullptr && h != INVALID_HANDLE_VALUE; }
  static void close(Handle h) noexcept { ::CloseHandle(h); }
};
using UniqueFile = Owned<FileHandleTraits>;

struct RegKeyTraits {
  using Handle = HKEY;
  static Handle invalid() noexcept { return nullptr; }
  static bool valid(Handle h) noexcept { return h != nullptr; }
  static void close(Handle h) noexcept { ::RegCloseKey(h); }
};
using UniqueRegKey = Owned<RegKeyTraits>;

struct WindowTraits {
  using Handle = HWND;
  static Handle invalid() noexcept { return nullptr; }
  static bool valid(Handle h) noexcept { return h != nullptr; }
  static void close(Handle h) noexcept { ::DestroyWindow(h); }
};
using UniqueWindow = Owned<WindowTraits>;

struct GdiObjectTraits {
  using Handle = HGDIOBJ;
  static Handle invalid() noexcept { return nullptr; }
  static bool valid(Handle h) noexcept { return h != nullptr; }
  static void close(Handle h) noexcept { ::DeleteObject(h); }
};
using UniqueGdiObject = Owned<GdiObjectTraits>;

struct IconTraits {
  using Handle = HICON;
  static Handle invalid() noexcept { return nullptr; }
  static bool valid(Handle h) noexcept { return h != nullptr; }
  static void close(Handle h) noexcept { ::DestroyIcon(h); }
};
using UniqueIcon = Owned<IconTraits>;

struct MenuTraits {
  using Handle = HMENU;
  static Handle invalid() noexcept { return nullptr; }
  static bool valid(Handle h) noexcept { return h != nullptr; }
  static void close(Handle h) noexcept { ::DestroyMenu(h); }
};
using UniqueMenu = Owned<MenuTraits>;

struct ModuleTraits {
  using Handle = HMODULE;
  static Handle invalid() noexcept { return nullptr; }
  static bool valid(Handle h) noexcept { return h != nullptr; }
  static void close(Handle h) noexcept { ::FreeLibrary(h); }
};
using UniqueModule = Owned<ModuleTraits>;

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

// Strings the system allocates for us with CoTaskMemAlloc (SHGetKnownFolderPath).
struct CoTaskMemStringTraits {
  using Handle = PWSTR;
  static Handle invalid() noexcept { return nullptr; }
  static bool valid(Handle h) noexcept { return h != nullptr; }
  static void close(Handle h) noexcept { ::CoTaskMemFree(h); }
};
using UniqueCoTaskMemString = Owned<CoTaskMemStringTraits>;

}  // namespace orvel::win

namespace orvel::win {

struct WinEventHookTraits {
  using Handle = HWINEVENTHOOK;
  static Handle invalid() noexcept { return nullptr; }
  static bool valid(Handle h) noexcept { return h != nullptr; }
  static void close(Handle h) noexcept { ::UnhookWinEvent(h); }
};
using UniqueWinEventHook = Owned<WinEventHookTraits>;

struct PowerNotificationTraits {
  using Handle = HPOWERNOTIFY;
  static Handle invalid() noexcept { return nullptr; }
  static bool valid(Handle h) noexcept { return h != nullptr; }
  static void close(Handle h) noexcept { ::UnregisterPowerSettingNotification(h); }
};
using UniquePowerNotification = Owned<PowerNotificationTraits>;

}  // namespace orvel::win
