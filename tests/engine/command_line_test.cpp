#include "engine/command_line.h"

#include <gtest/gtest.h>

#include <string>

namespace orvel {
namespace {

TEST(CommandTail, ClassifiesTheTailsTheEngineKnows) {
  // The two 19-character rows show that the match depends on the text, not the length. The bare
  // prefix matches, but a quote followed by a prefix one slash short does not.
  const struct {
    std::wstring tail;
    CommandTail expected;
  } cases[] = {
      {L"chrome-extension://", CommandTail::BrowserHost},  // exactly 19 characters
      {L"\"chrome-extension://", CommandTail::BrowserHost},
      {L"chrome-extension://nbhecjfoalgkpdimnbhecjfoalgkpdim/", CommandTail::BrowserHost},
      {L"\"chrome-extension://nbhecjfoalgkpdimnbhecjfoalgkpdim/\" --parent-window=0", CommandTail::BrowserHost},
      {L"\"chrome-extension:/", CommandTail::Other},  // 19 characters, quoted
      {L"chrome-extension:/", CommandTail::Other},
      {L"Chrome-extension://", CommandTail::Other},
      {L" chrome-extension://", CommandTail::Other},
      {L"--restore", CommandTail::Restore},
      {L"--RESTORE", CommandTail::Other},
      {L"--restore ", CommandTail::Other},
      {L"--startup", CommandTail::Startup},
      {L"--startup --restore", CommandTail::Other},
      {L"", CommandTail::Other},
      {L"C:\\Users\\x\\Desktop\\file.orvel", CommandTail::Other},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(classify_command_tail(c.tail), c.expected) << std::string(c.tail.begin(), c.tail.end());
  }
}

TEST(SecondStart, TailAndProbeAnswerDecideActionAndExitCode) {
  const struct {
    const char* name;
    CommandTail tail;
    bool probes;
    bool answered;
    std::uintptr_t reply;
    SecondStartAction action;
    int exitCode;
  } cases[] = {
      {"restore while an engine runs", CommandTail::Restore, false, true, 1, SecondStartAction::Exit, 2},
      {"sign-in start", CommandTail::Startup, false, false, 0, SecondStartAction::Exit, 0},
      {"sign-in start, engine answering", CommandTail::Startup, false, true, 1, SecondStartAction::Exit, 0},
      {"plain start, engine answers 1", CommandTail::Other, true, true, 1, SecondStartAction::OpenStudio, 0},
      {"plain start, engine answers 0", CommandTail::Other, true, true, 0, SecondStartAction::ShowExitEarlier, 0},
      {"plain start, engine answers 2", CommandTail::Other, true, true, 2, SecondStartAction::ShowExitEarlier, 0},
      {"plain start, no answer", CommandTail::Other, true, false, 0, SecondStartAction::ShowExitEarlier, 0},
      {"plain start, failed send", CommandTail::Other, true, false, 1, SecondStartAction::ShowExitEarlier, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(second_start_probes(c.tail), c.probes);
    // Only an answered probe whose reply is exactly 1 opens the studio. The failed-send row keeps
    // reply 1 with answered false and still shows the exit-earlier notice, while Restore and
    // Startup tails exit without probing.
    const SecondStartOutcome outcome = decide_second_start(c.tail, c.answered, c.reply);
    EXPECT_EQ(outcome.action, c.action);
    EXPECT_EQ(outcome.exitCode, c.exitCode);
  }
}

}  // namespace
}  // namespace orvel
