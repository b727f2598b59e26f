// Browser-host registration under a private HKEY_CURRENT_USER, with the program and the
// manifest in a scratch folder: the consent gate, the engine beside the program, the
// manifest's exact bytes and the key that names it, and nothing left half done.
#include "settings/browser_host_registration.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "orvel/build_config.h"
#include "settings/platform/owned.h"
#include "tests/tools/utf8_text.h"
#include "tests/tools/wine_scratch.h"

namespace orvel {
namespace {

// The per-user native-messaging host key; the tests expect its default value to be the manifest
// file's full path.
constexpr wchar_t kHostKey[] = L"Software\\Microsoft\\Edge\\NativeMessagingHosts\\com.orvelwallpaper.browser";

// Writes the consent DWORD that registration checks; the tests show that only the value 1 lets
// registration go ahead. An ASSERT in a void helper returns only from the helper, so a failed
// write is recorded as fatal but the calling test keeps running.
void set_consent(DWORD value) {
  win::UniqueRegKey key;
  ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\OrvelWallpaper", 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_SET_VALUE, nullptr, key.put(), nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(::RegSetValueExW(key.get(), L"MusicConsentVersion", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                             sizeof value),
            ERROR_SUCCESS);
}

// The key's default value, or nothing when the key is missing.
std::optional<std::wstring> host_key_value() {
  // The buffer holds 1024 wide characters; size is given in bytes because RegGetValueW counts
  // bytes, and RRF_RT_REG_SZ makes a value of any other type read as missing.
  wchar_t value[1024] = {};
  DWORD size = sizeof value;
  if (::RegGetValueW(HKEY_CURRENT_USER, kHostKey, nullptr, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
    return std::nullopt;
  return std::wstring(value);
}

// Any attribute result counts as existing, whether the path is a file or a folder.
bool exists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Builds the manifest expected for an engine path by doubling each backslash, the same escaping
// the manifest test shows; it adds no other escapes, so it fits only paths without quotes,
// newlines or NULs.
std::string manifest_naming(const std::string& utf8EnginePath) {
  std::string doubled;
  for (const char c : utf8EnginePath) {
    if (c == '\\') doubled += '\\';
    doubled += c;
  }
  return "{\"name\":\"com.orvelwallpaper.browser\",\"description\":\"Orvel Wallpaper local media\",\"type\":\"stdio\","
         "\"path\":\"" +
         doubled + "\",\"allowed_origins\":[\"chrome-extension://" + std::string(build::webAudioExtensionId) + "/\"]}";
}

// The studio and the engine in a folder with non-ASCII letters in its name; the data
// folder beside it.
class BrowserHostRegistration : public ::testing::Test {
 protected:
  // Engine and studio are stub files holding only "MZ", because the tests show that registration
  // only needs the engine to exist as a file beside the program. The folder name holds a ü and CJK
  // letters, so the path in the manifest must go through UTF-8.
  void SetUp() override {
    programs_ = scratch_.path() + L"\\M\u00fcsik \u97f3\u697d";
    ASSERT_TRUE(::CreateDirectoryW(programs_.c_str(), nullptr));
    data_ = scratch_.path() + L"\\data";
    ASSERT_TRUE(::CreateDirectoryW(data_.c_str(), nullptr));
    test::write_bytes(engine(), "MZ");
    test::write_bytes(studio(), "MZ");
  }

  std::wstring engine() const { return programs_ + L"\\OrvelWallpaper.exe"; }
  std::wstring studio() const { return programs_ + L"\\OrvelSettings.exe"; }
  std::wstring manifest() const { return data_ + L"\\OrvelBrowserHost.json"; }

  // The scratch folder should then hold only the programs folder and the data folder, so a third
  // entry means a failed write left a temporary behind.
  void expect_nothing_written(const char* what) const {
    EXPECT_FALSE(exists(manifest())) << what;
    EXPECT_FALSE(host_key_value()) << what;
    EXPECT_EQ(scratch_.names().size(), 2u) << what << ": no temporary file left";
  }

  // Gives the test its own HKEY_CURRENT_USER, so the consent value and host key written here stay
  // out of the real one.
  const test::PrivateCurrentUser user_;
  const test::ScratchFolder scratch_{L"browser-host"};
  std::wstring programs_;
  std::wstring data_;
};

// Registering twice with the same manifest path checks replacement: the second engine path wins,
// and the key still names the same manifest.
TEST_F(BrowserHostRegistration, WritesTheExactManifestAndTheKeyThatNamesIt) {
  set_consent(1);
  ASSERT_TRUE(register_browser_host_at(studio(), manifest()));
  EXPECT_EQ(test::read_bytes(manifest()), manifest_naming(test::to_utf8(engine())));
  EXPECT_EQ(host_key_value(), manifest());

  // Again from another folder: the manifest is replaced, the key set to the same path.
  const std::wstring other = scratch_.path() + L"\\other";
  ASSERT_TRUE(::CreateDirectoryW(other.c_str(), nullptr));
  test::write_bytes(other + L"\\OrvelWallpaper.exe", "MZ");
  ASSERT_TRUE(register_browser_host_at(other + L"\\OrvelSettings.exe", manifest()));
  EXPECT_EQ(test::read_bytes(manifest()), manifest_naming(test::to_utf8(other + L"\\OrvelWallpaper.exe")));
  EXPECT_EQ(host_key_value(), manifest());

  unregister_browser_host_at(manifest());
  EXPECT_FALSE(exists(manifest()));
  EXPECT_FALSE(host_key_value());
  // A second unregister with nothing left to remove must not fail the test; it returns nothing to
  // check.
  unregister_browser_host_at(manifest());  // nothing left to remove
}

TEST_F(BrowserHostRegistration, WritesNothingWithoutConsent) {
  EXPECT_FALSE(register_browser_host_at(studio(), manifest()));
  expect_nothing_written("no consent value");
  // Both 0 and 2 are refused, so consent must equal 1 exactly and a nonzero value alone is not
  // enough.
  for (const DWORD value : {0u, 2u}) {
    set_consent(value);
    EXPECT_FALSE(register_browser_host_at(studio(), manifest()));
    expect_nothing_written("consent value other than 1");
  }
}

TEST_F(BrowserHostRegistration, WritesNothingWithoutAnEngineBesideTheProgram) {
  set_consent(1);
  ASSERT_TRUE(::DeleteFileW(engine().c_str()));
  EXPECT_FALSE(register_browser_host_at(studio(), manifest()));
  expect_nothing_written("no engine");

  // A folder under the engine's name exists but is not a file, and it must be refused just like a
  // missing engine.
  ASSERT_TRUE(::CreateDirectoryW(engine().c_str(), nullptr));
  EXPECT_FALSE(register_browser_host_at(studio(), manifest()));
  expect_nothing_written("a folder in the engine's place");

  // A program path with no folder leaves nowhere to look for the engine, and an empty manifest
  // path leaves nowhere to write.
  EXPECT_FALSE(register_browser_host_at(L"OrvelSettings.exe", manifest())) << "a program path without a folder";
  EXPECT_FALSE(register_browser_host_at(studio(), L"")) << "no data folder";
  EXPECT_FALSE(host_key_value());
}

TEST_F(BrowserHostRegistration, AKeyThatCannotBeWrittenTakesTheManifestWithIt) {
  set_consent(1);
  // A volatile parent cannot hold the persistent host key.
  win::UniqueRegKey parent;
  // Creating the parent as volatile first makes creating the persistent host key under it fail, so
  // registration fails after the manifest has been written.
  ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Edge\\NativeMessagingHosts", 0, nullptr,
                              REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr, parent.put(), nullptr),
            ERROR_SUCCESS);
  // A manifest already in place before the failing call must be gone afterwards, so a failed
  // registration removes the file instead of leaving old or new content.
  test::write_bytes(manifest(), "an older manifest");
  EXPECT_FALSE(register_browser_host_at(studio(), manifest()));
  EXPECT_FALSE(exists(manifest()));
  EXPECT_FALSE(host_key_value());
}

}  // namespace
}  // namespace orvel
