// A writer ended in the middle of an atomic write, as from Task Manager or by a crash:
// it writes TARGET atomically but stops once the content is in its temporary file, sets
// the named event READY and waits to be ended.
//   stalled_writer TARGET READY
#include <windows.h>

#include "settings/file_access_seam.h"
#include "settings/platform/owned.h"

namespace {

constexpr DWORD kGuardMs = 120000;  // ends the write on its own should nobody end this process

HANDLE g_ready = nullptr;

BOOL write_then_stall(HANDLE file, const void* bytes, DWORD count, DWORD* written) {
  if (!::WriteFile(file, bytes, count, written, nullptr) || !::FlushFileBuffers(file)) return FALSE;
  ::SetEvent(g_ready);
  ::Sleep(kGuardMs);
  return FALSE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) return 2;
  const orvel::win::UniqueHandle ready(::OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[2]));
  if (!ready) return 2;
  g_ready = ready.get();
  const orvel::FileWrites stalling{&write_then_stall};
  return orvel::write_file_atomically_with(stalling, argv[1], "written by the ended writer", true) ? 0 : 1;
}
