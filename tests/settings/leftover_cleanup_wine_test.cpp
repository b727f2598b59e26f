/*
 * Checks remove_leftover_temporaries on a real data folder. It must delete only the temporaries
 * that is_own_leftover accepts, in the root and in the Wallpapers library, and leave every other
 * file and folder byte for byte. A second test runs the cleanup from inside another atomic write
 * through the FileWrites seam. It shows that a temporary still held by its writer survives and can
 * still be renamed.
 */
#include "settings/leftover_cleanup.h"

#include <windows.h>

#include <gtest/gtest.h>
#include <objbase.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "settings/atomic_write_names.h"
#include "settings/file_access_seam.h"
#include "tests/tools/wine_scratch.h"

namespace orvel {
namespace {

using test::ScratchFolder;

// A temporary of target under a fresh GUID, named as an atomic write names it.
std::wstring leftover_of(std::wstring_view target) {
  // A fresh GUID on each call; StringFromGUID2 returns 39, the 38 braced characters plus the
  // terminating NUL, which is the form temporary names use.
  GUID guid{};
  wchar_t text[39] = {};
  EXPECT_TRUE(SUCCEEDED(::CoCreateGuid(&guid)) && ::StringFromGUID2(guid, text, 39) == 39);
  return temporary_path_for(target, text);
}

// Narrows each unit by truncation; it is used only on ASCII names, for messages and file content.
std::string ascii(std::wstring_view name) { return std::string(name.begin(), name.end()); }

// Every entry under root by its relative path: a file's bytes, or "<folder>".
std::map<std::wstring, std::string> contents_of(const std::wstring& root) {
  std::map<std::wstring, std::string> contents;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(std::filesystem::path(root))) {
    // Skipping root.size() + 1 drops the root and the backslash after it, so keys are paths
    // relative to the root.
    const std::wstring relative = entry.path().wstring().substr(root.size() + 1);
    // Folders map to "<folder>" so that adding or removing a folder changes the map; a file that
    // cannot be read maps to "?".
    contents[relative] = entry.is_directory() ? "<folder>" : test::read_bytes(entry.path().wstring()).value_or("?");
  }
  return contents;
}

TEST(LeftoverCleanup, RemovesLeftoversOfEachKindAndNothingElse) {
  const ScratchFolder data(L"leftovers");
  // The library is the Wallpapers subfolder; "Other" is a subfolder that cleanup must not treat as
  // the library, so the pack temporary placed there is kept.
  const std::wstring library = data.file(L"Wallpapers");
  ASSERT_TRUE(::CreateDirectoryW(library.c_str(), nullptr));
  ASSERT_TRUE(::CreateDirectoryW(data.file(L"Other").c_str(), nullptr));

  // What stays: the user's files, the programs' own finished files, and names that only
  // look like ours.
  const std::vector<std::wstring> kept = {
      data.file(L"settings.ini"),
      data.file(L"notes.tmp"),
      data.file(L"notes.txt"),
      data.file(L"settings.ini.tmp"),
      data.file(L"previous-650880130429808042.txt"),
      leftover_of(data.file(L"notes.txt")),
      leftover_of(data.file(L"Night.orvel")),
      data.file(L"settings.ini.{0f8e2a41-7c3b-4d5e-9a10-b2c3d4e5f607}.tmp"),
      library + L"\\Night Sky.orvel",
      library + L"\\notes.tmp",
      leftover_of(library + L"\\settings.ini"),
      leftover_of(data.file(L"Other\\Night Sky.orvel")),
  };
  for (const std::wstring& path : kept) test::write_bytes(path, "kept " + ascii(path));
  // A folder of a leftover's name, with a file inside.
  const std::wstring folder = leftover_of(data.file(L"wallpaper-a.bmp"));
  ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr));
  test::write_bytes(folder + L"\\inside.txt", "kept inside");
  // The snapshot is taken before the leftovers are added, so after cleanup the tree must match it
  // exactly.
  const auto before = contents_of(data.path());

  const std::vector<std::wstring> leftovers = {
      leftover_of(data.file(L"settings.ini")),
      leftover_of(data.file(L"style-drafts.ini")),
      leftover_of(data.file(L"update-host.txt")),
      leftover_of(data.file(L"OrvelBrowserHost.json")),
      leftover_of(data.file(L"update-ready.exe")),
      leftover_of(data.file(L"wallpaper-a.bmp")),
      leftover_of(data.file(L"wallpaper-b.bmp")),
      leftover_of(data.file(L"previous-650880130429808042.txt")),
      leftover_of(data.file(L"previous-650880130429808042.txt.bmp")),
      leftover_of(library + L"\\Night Sky.orvel"),
      leftover_of(library + L"\\Loud.ORVEL"),
  };
  for (const std::wstring& path : leftovers) test::write_bytes(path, "left over");

  remove_leftover_temporaries(data.path());

  for (const std::wstring& path : leftovers) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    // GetLastError is read right after the failed GetFileAttributesW; ERROR_FILE_NOT_FOUND tells a
    // deleted file apart from other failures, such as a path not found.
    const DWORD error = ::GetLastError();
    EXPECT_TRUE(attributes == INVALID_FILE_ATTRIBUTES && error == ERROR_FILE_NOT_FOUND) << ascii(path);
  }
  EXPECT_EQ(contents_of(data.path()), before) << "everything else byte for byte";
}

// The engine's start while another program's atomic write is at work: the cleanup runs
// from inside that write, once the content is in its temporary file.
struct WriteInProgress {
  // These are static because the seam takes a plain function pointer with no context; the test
  // sets data before the write and reads namesDuringTheWrite afterwards.
  static inline const ScratchFolder* data = nullptr;
  static inline std::vector<std::wstring> namesDuringTheWrite;

  // Stands in for the write step of an atomic write: it writes the content, runs cleanup while the
  // writer's temporary is still open, and records the sorted listing at that moment.
  static BOOL write_then_clean(HANDLE file, const void* bytes, DWORD count, DWORD* written) {
    if (!::WriteFile(file, bytes, count, written, nullptr)) return FALSE;
    remove_leftover_temporaries(data->path());
    namesDuringTheWrite = data->names();
    std::sort(namesDuringTheWrite.begin(), namesDuringTheWrite.end());
    return TRUE;
  }
};

TEST(LeftoverCleanup, LeavesATemporaryItsWriterHoldsAndTheWriterStillRenamesIt) {
  const ScratchFolder data(L"held");
  const std::wstring target = data.file(L"settings.ini");
  test::write_bytes(target, "old");
  const std::wstring abandoned = leftover_of(data.file(L"update-host.txt"));
  test::write_bytes(abandoned, "left over");

  WriteInProgress::data = &data;
  const FileWrites cleaningMidWrite{&WriteInProgress::write_then_clean};
  // The abandoned update-host.txt temporary must go during the write, while the writer's own
  // temporary survives and is then renamed over the target.
  EXPECT_TRUE(write_file_atomically_with(cleaningMidWrite, target, "new", true)) << "the writer still renames it";

  const std::vector<std::wstring>& during = WriteInProgress::namesDuringTheWrite;
  ASSERT_EQ(during.size(), 2u) << "the target and the writer's temporary, no abandoned one";
  EXPECT_EQ(during[0], L"settings.ini");
  // Sorting puts "settings.ini" first, because its temporary starts with the same text and is
  // longer.
  EXPECT_EQ(temporary_target(during[1]), L"settings.ini") << "the writer's temporary stays";
  EXPECT_EQ(test::read_bytes(target), "new");
  EXPECT_EQ(data.names(), std::vector<std::wstring>{L"settings.ini"});
}

}  // namespace
}  // namespace orvel
