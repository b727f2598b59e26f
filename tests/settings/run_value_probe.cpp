// Writes the engine's Run value as the program it runs as, the way the engine does at
// start-up, into HKEY_CURRENT_USER\<key> standing in for the user's hive (a test's
// private one). Exits 0 when written, 1 when refused, 2 when the key cannot be used.
#include <windows.h>

#include "settings/platform/owned.h"
#include "settings/process_helpers.h"

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 2;
  orvel::win::UniqueRegKey root;
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, argv[1], 0, KEY_ALL_ACCESS, root.put()) != ERROR_SUCCESS ||
      ::RegOverridePredefKey(HKEY_CURRENT_USER, root.get()) != ERROR_SUCCESS) {
    return 2;
  }
  return orvel::set_run_at_startup(true) ? 0 : 1;
}
