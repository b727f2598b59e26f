// What the updater's end-to-end tests need from inside the Wine prefix.
//   update_driver trust-root CERT_DER_FILE      adds a CA to the user's Root store
//   update_driver stamp VALUE_NAME              prints the age in seconds of a REG_QWORD
//                                               FILETIME under HKCU\Software\OrvelWallpaper,
//                                               or "none" when there is no such value
//   update_driver hold-window CLASS STOP_FILE TIMEOUT_MS
//                                               keeps a window of that class until STOP_FILE
//                                               exists (a studio window, say); prints "held"
//   update_driver serve                         runs the commands above read from standard
//                                               input, one a line, each within the time the
//                                               line gives it (see driver_support.h);
//                                               hold-window is for its own process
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
  const LSTATUS read = ::RegGetValueW(HKEY_CURRENT_USER, L"Software\\OrvelWallpaper", valueName, RRF_RT_REG_QWORD,
                                      nullptr, &stamp, &size);
  // Only a value that is not there is "none"; a value that could not be read is no answer.
  if (read == ERROR_FILE_NOT_FOUND) {
    std::printf("none\n");
    return 0;
  }
  if (read != ERROR_SUCCESS) {
    std::fprintf(stderr, "update_driver: %ls could not be read (%ld)\n", valueName, static_cast<long>(read));
    return 1;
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
  const bool stopped = orvel::test::wait_for(
      [&] {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
        return ::GetFileAttributesW(stopFile) != INVALID_FILE_ATTRIBUTES;
      },
      timeoutMs);
  return stopped ? 0 : 1;
}

// One command: the arguments of a one-shot call, or one line of "serve".
int run(int argc, wchar_t** argv) {
  const std::wstring command = argc > 1 ? argv[1] : L"";
  if (command == L"trust-root" && argc == 3) return trust_root(argv[2]);
  if (command == L"stamp" && argc == 3) return print_stamp_age(argv[2]);
  if (command == L"hold-window" && argc == 5) return hold_window(argv[2], argv[3], orvel::test::number(argv[4]));
  std::fputs("usage: update_driver trust-root|stamp|hold-window ...\n", stderr);
  return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 2 && std::wstring(argv[1]) == L"serve") return orvel::test::serve(argv[0], run);
  return run(argc, argv);
}
