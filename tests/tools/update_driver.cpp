// What the updater's end-to-end tests need from inside the Wine prefix.
//   update_driver trust-root CERT_DER_FILE      adds a CA to the user's Root store
//   update_driver stamp VALUE_NAME              prints the age in seconds of a REG_QWORD
//                                               FILETIME under HKCU\Software\OrvelWallpaper,
//                                               or "none"
//   update_driver hold-window CLASS STOP_FILE TIMEOUT_MS
//                                               keeps a window of that class until STOP_FILE
//                                               exists (a studio window, say); prints "held"
// Exit codes: 0 done, 1 timed out or failed, 2 usage.
#include <windows.h>

#include <wincrypt.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "settings/platform/owned.h"
#include "tests/tools/driver_support.h"

namespace {

int trust_root(const wchar_t* certFile) {
  const orvel::win::UniqueFile file(
      ::CreateFileW(certFile, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return 1;
  std::string der(65536, '\0');
  DWORD read = 0;
  if (!::ReadFile(file.get(), der.data(), static_cast<DWORD>(der.size()), &read, nullptr) || read == 0) return 1;
  const HCERTSTORE store = ::CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, L"Root");
  if (!store) return 1;
  const BOOL added =
      ::CertAddEncodedCertificateToStore(store, X509_ASN_ENCODING, reinterpret_cast<const BYTE*>(der.data()), read,
                                         CERT_STORE_ADD_REPLACE_EXISTING, nullptr);
  ::CertCloseStore(store, 0);
  return added ? 0 : 1;
}

int print_stamp_age(const wchar_t* valueName) {
  std::uint64_t stamp = 0;
  DWORD size = sizeof stamp;
  if (::RegGetValueW(HKEY_CURRENT_USER, L"Software\\OrvelWallpaper", valueName, RRF_RT_REG_QWORD, nullptr, &stamp,
                     &size) != ERROR_SUCCESS) {
    std::printf("none\n");
    return 0;
  }
  FILETIME now{};
  ::GetSystemTimeAsFileTime(&now);
  const auto nowUnits =
      static_cast<long long>((static_cast<std::uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime);
  std::printf("%lld\n", (nowUnits - static_cast<long long>(stamp)) / 10000000ll);
  return 0;
}

int hold_window(const wchar_t* className, const wchar_t* stopFile, unsigned long timeoutMs) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = ::DefWindowProcW;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.lpszClassName = className;
  if (!::RegisterClassW(&wc)) return 1;
  const orvel::win::UniqueWindow window(
      ::CreateWindowExW(0, className, L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr));
  if (!window) return 1;
  std::printf("held\n");
  std::fflush(stdout);
  const bool stopped = orvel::test::wait_until(
      [&] {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
        return ::GetFileAttributesW(stopFile) != INVALID_FILE_ATTRIBUTES;
      },
      timeoutMs);
  return stopped ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring command = argc > 1 ? argv[1] : L"";
  if (command == L"trust-root" && argc == 3) return trust_root(argv[2]);
  if (command == L"stamp" && argc == 3) return print_stamp_age(argv[2]);
  if (command == L"hold-window" && argc == 5) return hold_window(argv[2], argv[3], orvel::test::number(argv[4]));
  std::fputs("usage: update_driver trust-root|stamp|hold-window ...\n", stderr);
  return 2;
}
