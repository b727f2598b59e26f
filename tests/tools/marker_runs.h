// What the marker program (marker.cpp) recorded: one line per start in the runs file
// "<its path>.runs.txt", fields separated by TAB.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "tests/tools/test_processes.h"
#include "tests/tools/wine_scratch.h"

namespace orvel::test {

struct MarkerRun {
  std::string tail;         // the command line after the program name
  std::string folder;       // the working directory
  std::string commandLine;  // the whole command line
};

// The first start's line once it is complete. The marker creates the runs file before
// it writes its line, so a file that exists may still be empty: the wait is for a line
// ending. Nothing when none came within timeoutMs, a guard against a hang.
inline std::optional<MarkerRun> wait_for_marker_run(const std::wstring& markerPath, DWORD timeoutMs) {
  std::optional<std::string> runs;
  const bool complete = wait_until(
      [&] {
        runs = read_bytes(markerPath + L".runs.txt");
        return runs && runs->find('\n') != std::string::npos;
      },
      timeoutMs);
  if (!complete) return std::nullopt;
  std::string line = runs->substr(0, runs->find('\n'));
  if (line.ends_with('\r')) line.pop_back();
  const std::size_t first = line.find('\t');
  const std::size_t second = first == std::string::npos ? first : line.find('\t', first + 1);
  if (second == std::string::npos) return std::nullopt;
  return MarkerRun{line.substr(0, first), line.substr(first + 1, second - first - 1), line.substr(second + 1)};
}

}  // namespace orvel::test
