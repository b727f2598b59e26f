// What the engine's command-line tail asks for, and what a second engine does about
// it. Pure decisions; wWinMain carries them out.
#pragma once

#include <cstdint>
#include <string_view>

namespace orvel {

enum class CommandTail : std::uint8_t {
  BrowserHost,  // started by the browser as the web-audio host
  Restore,      // "--restore"
  Startup,      // "--startup"
  Other,        // anything else, the empty tail included
};

// The tail is the text after the program name, as Windows hands it to wWinMain.
// "--restore" and "--startup" match only as the whole tail, case-sensitively.
[[nodiscard]] CommandTail classify_command_tail(std::wstring_view tail);

enum class SecondStartAction : std::uint8_t {
  Exit,             // leave quietly
  OpenStudio,       // the running engine answered: show the studio instead
  ShowExitEarlier,  // it did not: ask the user to exit the earlier engine first
};

struct SecondStartOutcome {
  SecondStartAction action;
  int exitCode;
};

// Only a tail that is neither "--restore" nor "--startup" probes the running engine.
[[nodiscard]] bool second_start_probes(CommandTail tail);

// probeAnswered: the running engine's window and the reload message were found and the
// probe's send succeeded; reply: its result. Ignored for tails that do not probe.
[[nodiscard]] SecondStartOutcome decide_second_start(CommandTail tail, bool probeAnswered, std::uintptr_t reply);

}  // namespace orvel
