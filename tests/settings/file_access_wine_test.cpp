/*
 * Runs the file helpers against a real file system under Wine. It covers the path check, bounded
 * reads with their error codes and sharing, the atomic write's create and replace rules and its
 * temporary files, and the data folder, module path and display size. The FileQueries seam lets
 * one system query be replaced while the rest of the read runs for real. Most tests work in a
 * ScratchFolder and then list it to show that no temporary was left behind.
 */
#include "settings/file_access.h"

#include <gtest/gtest.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <algorithm>
#include <string>
#include <vector>

#include "settings/file_access_seam.h"
#include "settings/platform/owned.h"
#include "tests/tools/test_processes.h"
#include "tests/tools/wine_host_path.h"
#include "tests/tools/wine_scratch.h"

namespace orvel {
namespace {

using test::ScratchFolder;

// Atomic-write temporaries end in ".tmp", and none of the files these tests create do, so any such
// name in a scratch folder is a leftover.
bool is_temporary_name(const std::wstring& name) { return name.ends_with(L".tmp"); }

bool has_temporary_file(const ScratchFolder& folder) {
  const auto names = folder.names();
  return std::any_of(names.begin(), names.end(), is_temporary_name);
}

// is_safe_path accepts only an absolute path with a root in which every folder above the last
// component exists as a folder and the last name is not a device name. The last component itself
// may be missing, a file or a folder.
TEST(SafePath, NeedsEveryAncestorToBeAnExistingFolderButNotTheLastComponent) {
  const ScratchFolder scratch(L"safe");
  ASSERT_TRUE(::CreateDirectoryW(scratch.file(L"sub").c_str(), nullptr));
  test::write_bytes(scratch.file(L"file.txt"), "x");

  struct Case {
    const wchar_t* what;
    std::wstring path;
    bool safe;
  };
  const std::vector<Case> cases = {
      {L"existing file", scratch.file(L"file.txt"), true},
      {L"missing last component", scratch.file(L"sub\\new.ini"), true},
      {L"existing folder as last component", scratch.file(L"sub"), true},
      {L"missing ancestor", scratch.file(L"missing\\new.ini"), false},
      {L"file as ancestor", scratch.file(L"file.txt\\new.ini"), false},
      {L"device name", scratch.file(L"sub\\nul.txt"), false},
      {L"relative path", L"sub\\new.ini", false},
      {L"drive without a root", L"Q:\\new.ini", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_safe_path(c.path), c.safe) << testing::PrintToString(std::wstring(c.what));
  }
}

TEST(SmallFileRead, ReadsWholeFilesUpToTheLimitAndReportsWhyItRefuses) {
  const ScratchFolder scratch(L"read");
  // With a limit of 128, a file of exactly 128 bytes is read and one of 129 bytes is refused.
  const DWORD limit = 128;
  test::write_bytes(scratch.file(L"exact.txt"), std::string(limit, 'a'));
  test::write_bytes(scratch.file(L"over.txt"), std::string(limit + 1, 'b'));
  test::write_bytes(scratch.file(L"empty.txt"), "");
  ASSERT_TRUE(::CreateDirectoryW(scratch.file(L"folder").c_str(), nullptr));

  struct Case {
    const wchar_t* what;
    std::wstring path;
    DWORD error;
  };
  // Every refusal in this table except a missing file in an existing folder reports
  // ERROR_INVALID_DATA, including an empty file, a missing folder and a trailing-dot name.
  const std::vector<Case> cases = {
      {L"one byte over the limit", scratch.file(L"over.txt"), ERROR_INVALID_DATA},
      {L"empty file", scratch.file(L"empty.txt"), ERROR_INVALID_DATA},
      {L"missing file", scratch.file(L"missing.txt"), ERROR_FILE_NOT_FOUND},
      {L"missing ancestor", scratch.file(L"missing\\a.txt"), ERROR_INVALID_DATA},
      {L"invalid path", scratch.file(L"a.txt."), ERROR_INVALID_DATA},
      // Not a file: the same refusal on every system, whatever its open says.
      {L"folder", scratch.file(L"folder"), ERROR_INVALID_DATA},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.what)));
    DWORD error = 0;
    EXPECT_FALSE(read_small_file(c.path, limit, &error).has_value());
    EXPECT_EQ(error, c.error);
  }

  // error starts at 99 so the check proves that a successful read writes 0 into it rather than
  // leaving it unchanged.
  DWORD error = 99;
  const auto exact = read_small_file(scratch.file(L"exact.txt"), limit, &error);
  ASSERT_TRUE(exact.has_value());
  EXPECT_EQ(*exact, std::string(limit, 'a'));
  EXPECT_EQ(error, 0u);
  EXPECT_TRUE(read_small_file(scratch.file(L"exact.txt"), limit).has_value()) << "the error code is optional";
}

// The read shares only reading: another reader does not stop it, but a handle with write access
// makes the open fail, and ERROR_SHARING_VIOLATION is passed through unchanged.
TEST(SmallFileRead, SharesWithReadersButNotWithWriters) {
  const ScratchFolder scratch(L"share");
  const std::wstring path = scratch.file(L"settings.ini");
  test::write_bytes(path, "content");
  {
    const auto reader = test::hold_open(path, GENERIC_READ, FILE_SHARE_READ);
    ASSERT_TRUE(reader.valid());
    EXPECT_EQ(read_small_file(path, 64), "content");
  }
  const auto writer = test::hold_open(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
  ASSERT_TRUE(writer.valid());
  DWORD error = 0;
  EXPECT_FALSE(read_small_file(path, 64, &error).has_value());
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_SHARING_VIOLATION));
}

// Wine cannot make a file that is itself a reparse point, so the query that reports
// one is replaced; the rest of the read runs for real.
BOOL report_reparse_point(HANDLE file, FILE_ATTRIBUTE_TAG_INFO* info) {
  // The real query runs first so that its own failure still fails; only then is the result marked
  // as a symlink reparse point.
  if (!system_file_queries().attribute_tag(file, info)) return FALSE;
  info->FileAttributes |= FILE_ATTRIBUTE_REPARSE_POINT;
  info->ReparseTag = IO_REPARSE_TAG_SYMLINK;
  return TRUE;
}

// Sets a last error before failing, so the check below shows that the read reports
// ERROR_INVALID_DATA whatever error the query left.
BOOL fail_query(HANDLE, FILE_ATTRIBUTE_TAG_INFO*) {
  ::SetLastError(ERROR_ACCESS_DENIED);
  return FALSE;
}

TEST(SmallFileRead, RefusesAFileThatIsItselfALinkOrCannotBeQueried) {
  const ScratchFolder scratch(L"reparse");
  const std::wstring path = scratch.file(L"link.ini");
  test::write_bytes(path, "content");

  DWORD error = 0;
  EXPECT_EQ(read_small_file_with(system_file_queries(), path, 64, &error), "content");
  EXPECT_EQ(error, 0u);
  // The first read with the system queries proves the file itself is readable, so each refusal in
  // the loop comes from the replaced query alone.
  for (const FileQueries& queries : {FileQueries{&report_reparse_point}, FileQueries{&fail_query}}) {
    error = 0;
    EXPECT_FALSE(read_small_file_with(queries, path, 64, &error).has_value());
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_INVALID_DATA));
  }
}

// With replace clear the write only creates and leaves an existing target as it was. With replace
// set, shorter content fully replaces longer content with no old bytes left at the end.
TEST(AtomicWrite, CreatesReplacesOrRefusesAndNeverLeavesATemporaryFile) {
  const ScratchFolder scratch(L"write");
  const std::wstring path = scratch.file(L"settings.ini");

  EXPECT_TRUE(write_file_atomically(path, "first", false)) << "new file, replace clear";
  EXPECT_EQ(test::read_bytes(path), "first");

  EXPECT_FALSE(write_file_atomically(path, "second", false)) << "existing file, replace clear";
  EXPECT_EQ(test::read_bytes(path), "first");
  EXPECT_FALSE(has_temporary_file(scratch));

  EXPECT_TRUE(write_file_atomically(path, "third, longer than the first", true)) << "existing file, replace set";
  EXPECT_EQ(test::read_bytes(path), "third, longer than the first");
  EXPECT_TRUE(write_file_atomically(path, "4", true)) << "shorter content leaves no tail";
  EXPECT_EQ(test::read_bytes(path), "4");

  EXPECT_FALSE(write_file_atomically(scratch.file(L"missing\\a.ini"), "x", true)) << "missing folder";
  EXPECT_FALSE(write_file_atomically(scratch.file(L"a.ini "), "x", true)) << "invalid name";

  ASSERT_TRUE(::CreateDirectoryW(scratch.file(L"folder").c_str(), nullptr));
  EXPECT_FALSE(write_file_atomically(scratch.file(L"folder"), "x", true)) << "a folder is never replaced";

  // Only settings.ini and the folder should remain; any other name would be a temporary left by
  // one of the failed writes.
  const auto names = scratch.names();
  EXPECT_EQ(names.size(), 2u);
  EXPECT_FALSE(has_temporary_file(scratch));
}

// The reader allows delete, yet the replace still fails while its handle is open; the target keeps
// its old bytes and no temporary remains.
TEST(AtomicWrite, FailsWhileAReaderHoldsTheTargetAndKeepsItIntact) {
  const ScratchFolder scratch(L"held");
  const std::wstring path = scratch.file(L"settings.ini");
  test::write_bytes(path, "old");
  {
    // Held the way the bounded read holds it: others may read and delete.
    const auto reader = test::hold_open(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE);
    ASSERT_TRUE(reader.valid());
    EXPECT_FALSE(write_file_atomically(path, "new", true));
  }
  EXPECT_EQ(test::read_bytes(path), "old");
  EXPECT_FALSE(has_temporary_file(scratch));
  EXPECT_TRUE(write_file_atomically(path, "new", true)) << "works again once the reader is gone";
  EXPECT_EQ(test::read_bytes(path), "new");
}

TEST(AtomicWrite, AWriterEndedBeforeItsRenameLeavesNoTemporaryFile) {
  constexpr DWORD kGuardMs = 90000;  // a guard against hangs; a loaded machine can be slow
  const ScratchFolder scratch(L"ended");
  const std::wstring path = scratch.file(L"wallpaper-a.bmp");
  test::write_bytes(path, "old");
  // The helper process signals this event once it has reached its write, and the unique suffix
  // keeps concurrent runs apart.
  const std::wstring readyName = L"Local\\orvel-stalled-writer-" + test::unique_suffix();
  const win::UniqueHandle ready(::CreateEventW(nullptr, TRUE, FALSE, readyName.c_str()));
  ASSERT_TRUE(ready.valid());

  std::wstring command =
      test::quoted(test::windows_path_of(ORVEL_TEST_STALLED_WRITER)) + L" " + test::quoted(path) + L" " + readyName;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  ASSERT_TRUE(
      ::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started));
  const win::UniqueHandle writer(started.hProcess);
  const win::UniqueHandle thread(started.hThread);
  // Waiting on both the event and the process ends the wait early if the writer exits, instead of
  // running out the guard.
  const HANDLE either[] = {ready.get(), writer.get()};
  const DWORD reached = ::WaitForMultipleObjects(2, either, FALSE, kGuardMs);
  // Sampled before the process is ended, because the later check means something only if a
  // temporary existed while the writer ran.
  const bool held = has_temporary_file(scratch);
  // Ended as from Task Manager, on every path, so that no writer outlives the test.
  ::TerminateProcess(writer.get(), 1);
  // The assertions come only after TerminateProcess, so a failed check never leaves the writer
  // running.
  ASSERT_EQ(::WaitForSingleObject(writer.get(), kGuardMs), WAIT_OBJECT_0);
  ASSERT_EQ(reached, WAIT_OBJECT_0) << "the writer did not get to its write";
  ASSERT_TRUE(held) << "the writer held its temporary file";

  // After the forced end no temporary remains and the target keeps its old bytes, although the
  // writer never reached its rename.
  EXPECT_FALSE(has_temporary_file(scratch)) << testing::PrintToString(scratch.names());
  EXPECT_EQ(test::read_bytes(path), "old");
}

// data_folder_path creates the folder if needed: it must exist as a folder afterwards, and a
// second call with it already there returns the same path.
TEST(DataFolder, IsOrvelWallpaperPublicInLocalAppDataAndExists) {
  win::UniqueCoTaskMemString known;
  ASSERT_TRUE(SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, known.put())));
  const std::wstring expected = std::wstring(known.get()) + L"\\OrvelWallpaperPublic";

  const std::wstring folder = data_folder_path();
  EXPECT_EQ(folder, expected);
  const DWORD attributes = ::GetFileAttributesW(folder.c_str());
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(data_folder_path(), expected) << "an existing folder is fine";
  EXPECT_TRUE(is_safe_path(folder + L"\\settings.ini"));
}

TEST(ModulePath, IsTheFullPathOfThisTestProgram) {
  const std::wstring path = module_path();
  EXPECT_TRUE(path.ends_with(L"\\settings_files_wine_test.exe")) << testing::PrintToString(path);
  // A colon at index 1 shows a drive-letter path rather than a relative or UNC one.
  EXPECT_EQ(path[1], L':');
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  EXPECT_FALSE(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

TEST(DisplayPixels, GivesThePrimaryScreenSizeAndAFallbackForAnUnknownMonitor) {
  const HMONITOR primary = ::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
  // display_pixels packs the width into the low 32 bits and the height into the high 32, as the
  // fallback value 1920 | (1080 << 32) shows.
  const std::uint64_t pixels = display_pixels(primary);
  EXPECT_EQ(display_width(pixels), static_cast<std::uint32_t>(::GetSystemMetrics(SM_CXSCREEN)));
  EXPECT_EQ(display_height(pixels), static_cast<std::uint32_t>(::GetSystemMetrics(SM_CYSCREEN)));

  // A handle value that names no monitor must give the 1920 by 1080 fallback instead of failing.
  const std::uint64_t fallback = display_pixels(reinterpret_cast<HMONITOR>(static_cast<INT_PTR>(0x7FFF1234)));
  EXPECT_EQ(fallback, 1920ull | (1080ull << 32));
}

}  // namespace
}  // namespace orvel
