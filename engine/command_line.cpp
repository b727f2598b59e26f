/*
 * Sorts the command-line tail into one of four kinds, and maps the kind, together with the reply
 * to an optional probe of the running engine, to an action and an exit code.
 */
#include "engine/command_line.h"

namespace orvel {

namespace {
constexpr std::wstring_view kExtensionScheme = L"chrome-extension://";
}

CommandTail classify_command_tail(std::wstring_view tail) {
  // The browser passes the extension's origin, possibly quoted.
  if (tail.starts_with(kExtensionScheme)) return CommandTail::BrowserHost;
  // A leading quote is skipped. The size check makes sure a scheme follows it.
  if (tail.size() > kExtensionScheme.size() && tail.front() == L'"' && tail.substr(1).starts_with(kExtensionScheme))
    return CommandTail::BrowserHost;
  if (tail == L"--restore") return CommandTail::Restore;
  if (tail == L"--startup") return CommandTail::Startup;
  return CommandTail::Other;
}

bool second_start_probes(CommandTail tail) { return tail != CommandTail::Restore && tail != CommandTail::Startup; }

SecondStartOutcome decide_second_start(CommandTail tail, bool probeAnswered, std::uintptr_t reply) {
  switch (tail) {
    case CommandTail::Restore:
      // Restore and Startup never probe, so their outcome ignores probeAnswered and reply.
      return {SecondStartAction::Exit, 2};
    case CommandTail::Startup:
      return {SecondStartAction::Exit, 0};
    case CommandTail::BrowserHost:
    case CommandTail::Other:
      break;
  }
  // Only a reply of exactly 1 counts. Any other value, or no answer, asks the user to exit the
  // earlier engine.
  if (probeAnswered && reply == 1) return {SecondStartAction::OpenStudio, 0};
  return {SecondStartAction::ShowExitEarlier, 0};
}

}  // namespace orvel
