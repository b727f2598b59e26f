// The build-time settings of the updater's test build, which is never shipped: the
// release service and its download hosts are loopback names the tests' HTTPS server
// answers on, the repository is a test name, and the signing key is the one
// make_update_keys.sh made for this test run, read from "test-signing-key.txt" beside
// the program. Everything else is the shipped build's.
#include <windows.h>

#include <string>

#include "settings/file_access.h"
#include "updater/release_settings.h"

namespace orvel {
namespace {

std::string test_signing_key() {
  std::wstring path = module_path();
  path.resize(path.find_last_of(L'\\') + 1);
  DWORD error = 0;
  return read_small_file(path + L"test-signing-key.txt", 1024, &error).value_or("");
}

}  // namespace

const ReleaseSettings& release_settings() {
  static const std::string key = test_signing_key();
  static const ReleaseSettings settings = {
      kShippedReleaseSettings.currentVersion, "localhost", {"127.0.0.1", "127.0.0.2"}, "orvel-tests/loopback", key};
  return settings;
}

}  // namespace orvel
