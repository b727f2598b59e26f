// Scratch state for the Windows tests: a private folder under %TEMP% and a private
// HKEY_CURRENT_USER, both removed again, so tests sharing a Wine prefix never meet.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/platform/owned.h"

namespace orvel::test {

inline std::wstring unique_suffix() {
  static std::atomic<unsigned> counter{0};
  return std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(counter++);
}

class ScratchFolder {
 public:
  explicit ScratchFolder(std::wstring_view name) {
    wchar_t temp[MAX_PATH + 1] = {};
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, temp);
    path_.assign(temp, length);
    if (!path_.empty() && path_.back() == L'\\') path_.pop_back();
    path_ += L"\\orvel-" + std::wstring(name) + L"-" + unique_suffix();
    if (!::CreateDirectoryW(path_.c_str(), nullptr)) ADD_FAILURE() << "cannot create the scratch folder";
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(path_), ignored);
  }

  const std::wstring& path() const { return path_; }
  std::wstring file(std::wstring_view name) const { return path_ + L"\\" + std::wstring(name); }

  // Names of everything in the folder, to see what a failed write left behind.
  std::vector<std::wstring> names() const {
    std::vector<std::wstring> result;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(path_))) {
      result.push_back(entry.path().filename().wstring());
    }
    return result;
  }

 private:
  std::wstring path_;
};

inline void write_bytes(const std::wstring& path, std::string_view bytes) {
  const win::UniqueFile file(
      ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(file.valid()) << "cannot create a fixture file";
  DWORD written = 0;
  ASSERT_TRUE(::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
  ASSERT_EQ(written, bytes.size());
}

inline std::optional<std::string> read_bytes(const std::wstring& path) {
  const win::UniqueFile file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return std::nullopt;
  std::string bytes;
  char chunk[4096];
  DWORD read = 0;
  while (::ReadFile(file.get(), chunk, sizeof chunk, &read, nullptr) && read > 0) bytes.append(chunk, read);
  return bytes;
}

// Opens path the way another program would hold it while we work.
inline win::UniqueFile hold_open(const std::wstring& path, DWORD access, DWORD share) {
  return win::UniqueFile(
      ::CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

// Redirects HKEY_CURRENT_USER of this process to a fresh key for the test's lifetime.
class PrivateCurrentUser {
 public:
  PrivateCurrentUser() : name_(std::wstring(kParent) + L"\\hkcu-" + unique_suffix()) {
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, name_.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                          nullptr, root_.put(), nullptr) != ERROR_SUCCESS ||
        ::RegOverridePredefKey(HKEY_CURRENT_USER, root_.get()) != ERROR_SUCCESS) {
      ADD_FAILURE() << "cannot redirect HKEY_CURRENT_USER";
    }
  }
  PrivateCurrentUser(const PrivateCurrentUser&) = delete;
  PrivateCurrentUser& operator=(const PrivateCurrentUser&) = delete;
  ~PrivateCurrentUser() {
    (void)::RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    root_.reset();
    (void)::RegDeleteTreeW(HKEY_CURRENT_USER, name_.c_str());
    (void)::RegDeleteKeyW(HKEY_CURRENT_USER, kParent);  // fails while another test still uses it
  }

  // The key under the real HKEY_CURRENT_USER that stands for it, for a child process to
  // redirect its own.
  const std::wstring& key_name() const { return name_; }

 private:
  static constexpr wchar_t kParent[] = L"Software\\OrvelTests";
  std::wstring name_;
  win::UniqueRegKey root_;
};

}  // namespace orvel::test
