// The engine executable in the browser's host mode, driven through real pipes. This
// test plays the browser and owns a stand-in of the engine's control window, which
// records every packet and answers as each case asks. It needs a Wine prefix of its
// own: it sets the music consent and owns the only window of the engine's class.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "music/web_audio_packet.h"
#include "orvel/build_config.h"
#include "settings/ascii_text.h"
#include "settings/platform/owned.h"
#include "tests/tools/browser_host_process.h"
#include "tests/tools/wine_host_path.h"

namespace orvel {
namespace {

constexpr DWORD kHostTimeoutMs = 60000;  // a guard against hangs on a loaded machine
// Registered once per suite; the window of this class that SetUp creates receives the host's
// WM_COPYDATA packets.
constexpr wchar_t kControlWindowClass[] = L"OrvelWallpaperControls";
// A frame of a four-byte length, 7, followed by the seven bytes "ready" in quotes, 11 bytes in
// all; the length constructor keeps the embedded zero bytes that a C string would end at.
const std::string kReadyFrame("\x07\0\0\0\"ready\"", 11);

// The scheme, the build's extension id widened to UTF-16, and a slash; the extension id starts at
// index 19, and index 51 is the slash.
std::wstring origin() { return L"chrome-extension://" + widen_ascii(build::webAudioExtensionId) + L"/"; }

struct Received {
  HWND sender;
  DWORD senderProcess;  // the owner of the sender window when the packet came
  std::uintptr_t tag;
  std::vector<std::uint8_t> bytes;

  // 40-byte packets carry their kind in byte 4: in these tests 0 is hello, 1 levels and 2 bye. Any
  // other size reads -1.
  int kind() const { return bytes.size() == 40 ? bytes[4] : -1; }
};

void set_consent(bool given) {
  // Creates the key when absent and asks only for the right to set values.
  win::UniqueRegKey key;
  ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\OrvelWallpaper", 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_SET_VALUE, nullptr, key.put(), nullptr),
            ERROR_SUCCESS);
  // Consent is withdrawn by deleting the value, and the no-consent case shows that its absence
  // makes the host leave.
  if (!given) {
    ::RegDeleteValueW(key.get(), L"MusicConsentVersion");
    return;
  }
  const DWORD one = 1;
  ASSERT_EQ(::RegSetValueExW(key.get(), L"MusicConsentVersion", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one),
                             sizeof one),
            ERROR_SUCCESS);
}

class BrowserHostMode : public ::testing::Test {
 protected:
  // Registered once per suite, because RegisterClassW fails for a class name that the process has
  // already registered.
  static void SetUpTestSuite() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = stand_in_proc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = kControlWindowClass;
    ASSERT_TRUE(::RegisterClassW(&wc));
  }

  void SetUp() override {
    set_consent(true);
    window_.reset(::CreateWindowExW(WS_EX_TOOLWINDOW, kControlWindowClass, L"Orvel Wallpaper", WS_POPUP, 0, 0, 0, 0,
                                    nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr));
    // Only after this check is the fixture pointer stored in the window; a message that arrives
    // earlier finds null there and goes to DefWindowProcW.
    ASSERT_TRUE(window_);
    ::SetWindowLongPtrW(window_.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }

  // Starts the engine executable as host with this argument after the program name;
  // the packets of an earlier host are forgotten.
  void start(test::BrowserHostProcess& host, const std::wstring& argument, const std::wstring* inputFile = nullptr) {
    // Cleared first, so received_ and kinds() describe only this host's packets.
    received_.clear();
    ASSERT_TRUE(host.start(test::windows_path_of(ORVEL_TEST_LAUNCHER), test::windows_path_of(ORVEL_TEST_ENGINE),
                           argument, inputFile));
  }
  // Uses the fixture's host_, for tests that run a single host.
  void start(const std::wstring& argument) { start(host_, argument); }

  std::vector<int> kinds() const {
    std::vector<int> result;
    for (const Received& r : received_) result.push_back(r.kind());
    return result;
  }

  static LRESULT CALLBACK stand_in_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // GWLP_USERDATA holds the fixture that SetUp stored.
    auto* self = reinterpret_cast<BrowserHostMode*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message != WM_COPYDATA || !self) return ::DefWindowProcW(window, message, wParam, lParam);
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    // For WM_COPYDATA, wParam is the sending window; its owner is looked up while the packet is
    // still being handled.
    Received r{reinterpret_cast<HWND>(wParam), 0, data->dwData, {}};
    ::GetWindowThreadProcessId(r.sender, &r.senderProcess);
    const auto* bytes = static_cast<const std::uint8_t*>(data->lpData);
    // A null lpData leaves bytes empty, and kind() then reads -1.
    if (bytes) r.bytes.assign(bytes, bytes + data->cbData);
    self->received_.push_back(r);
    // This result goes back to the host as the answer to its packet, and the index lets reply_
    // refuse one chosen packet.
    return self->reply_(self->received_.size() - 1);
  }

  // The stand-in's reply to the packet with this index; all are accepted unless a case
  // says otherwise.
  std::function<LRESULT(std::size_t)> reply_ = [](std::size_t) { return 1; };
  std::vector<Received> received_;
  win::UniqueWindow window_;
  test::BrowserHostProcess host_;
};

TEST_F(BrowserHostMode, ForwardsHelloLevelsAndByeAndAnswersReady) {
  // An argument after the origin is allowed, and the run still forwards everything.
  start(origin() + L" --parent-window=0");
  // The last two values reach 254 and 255, so the top of the byte range must arrive unchanged.
  const std::uint8_t ramp[32] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,  15,
                                 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 254, 255};
  // The first message names the source; the 2 here is checked as byte 5 of every packet.
  ASSERT_TRUE(host_.write_frame("\"b2\""));
  ASSERT_TRUE(host_.write_frame(test::levels_message(ramp)));
  // levels_message with one byte gives all 32 levels that value, checked as 0xa7 below.
  ASSERT_TRUE(host_.write_frame(test::levels_message(0xa7)));
  EXPECT_EQ(host_.wait_output(kReadyFrame.size(), kHostTimeoutMs), kReadyFrame) << "ready, once";
  // Closed input ends forwarding with a bye and exit code 0.
  host_.close_input();
  EXPECT_EQ(host_.wait(kHostTimeoutMs), 0u);
  EXPECT_EQ(host_.take_output(), "") << "nothing after ready";

  ASSERT_EQ(kinds(), (std::vector<int>{0, 1, 1, 2}));
  const Received& hello = received_[0];
  std::uint32_t pid = 0;
  // The first four bytes hold a process id in native byte order.
  std::memcpy(&pid, hello.bytes.data(), 4);
  EXPECT_NE(pid, 0u);
  // The sender is a separate process, not this test.
  EXPECT_NE(pid, ::GetCurrentProcessId());
  for (const Received& r : received_) {
    EXPECT_EQ(r.tag, kWebAudioTag);
    EXPECT_EQ(r.sender, hello.sender) << "one identity window for the whole run";
    EXPECT_EQ(r.senderProcess, pid) << "the window belongs to the process the packet names";
    EXPECT_EQ(std::memcmp(r.bytes.data(), &pid, 4), 0);
    EXPECT_EQ(r.bytes[5], 2) << "source";
    EXPECT_EQ(r.bytes[38], 0);
    EXPECT_EQ(r.bytes[39], 0);
  }
  // The hello carries 32 zero levels.
  EXPECT_EQ(std::vector<std::uint8_t>(hello.bytes.begin() + 6, hello.bytes.begin() + 38),
            std::vector<std::uint8_t>(32, 0));
  EXPECT_EQ(std::vector<std::uint8_t>(received_[1].bytes.begin() + 6, received_[1].bytes.begin() + 38),
            std::vector<std::uint8_t>(std::begin(ramp), std::end(ramp)));
  EXPECT_EQ(std::vector<std::uint8_t>(received_[2].bytes.begin() + 6, received_[2].bytes.begin() + 38),
            std::vector<std::uint8_t>(32, 0xa7));
}

TEST_F(BrowserHostMode, AnotherOriginLeavesWithOneWithoutTouchingTheEngine) {
  std::wstring otherId = origin();
  // Another letter in the first id character gives a different id of the same shape.
  otherId[19] = otherId[19] == L'a' ? L'b' : L'a';
  std::wstring upper = origin();
  // The scheme stays as it is: in capitals it would not start the host mode at all.
  for (std::size_t i = 19; i < 51; ++i) upper[i] = static_cast<wchar_t>(::towupper(upper[i]));
  const struct {
    const char* what;
    std::wstring argument;
  } cases[] = {
      {"another extension", otherId},
      {"upper-case letters in the id", upper},
      {"no trailing slash", origin().substr(0, 51)},
      {"the origin as a second argument", L"chrome-extension://x " + origin()},
  };
  for (const auto& c : cases) {
    test::BrowserHostProcess host;
    start(host, c.argument);
    ASSERT_TRUE(host.write_frame("\"b1\""));
    // Exit code 1 with no packet and no output, although a valid first message was written.
    EXPECT_EQ(host.wait(kHostTimeoutMs), 1u) << c.what;
    EXPECT_TRUE(received_.empty()) << c.what;
    EXPECT_EQ(host.take_output(), "") << c.what;
  }
}

TEST_F(BrowserHostMode, ABadFirstMessageLeavesWithOneBeforeAnyPacket) {
  // Sources 0 and 4, the wrong letter, and a valid message with a trailing space must all fail.
  for (const char* first : {"\"b0\"", "\"b4\"", "\"a1\"", "\"b1\" "}) {
    test::BrowserHostProcess host;
    start(host, origin());
    ASSERT_TRUE(host.write_frame(first));
    EXPECT_EQ(host.wait(kHostTimeoutMs), 1u) << first;
    EXPECT_TRUE(received_.empty()) << first;
    EXPECT_EQ(host.take_output(), "") << first;
  }
}

TEST_F(BrowserHostMode, ARefusedHelloLeavesWithOneAndNeverSaysReady) {
  reply_ = [](std::size_t) { return 0; };
  start(origin());
  ASSERT_TRUE(host_.write_frame("\"b3\""));
  ASSERT_TRUE(host_.write_frame(test::levels_message(9)));
  EXPECT_EQ(host_.wait(kHostTimeoutMs), 1u);
  EXPECT_EQ(kinds(), (std::vector<int>{0})) << "no levels and no bye";
  EXPECT_EQ(host_.take_output(), "");
}

TEST_F(BrowserHostMode, AMessageOutsideTheGrammarEndsForwardingWithBye) {
  std::string upperHex = test::levels_message(0xab);
  // Subtracting 32 turns a to f into A to F and leaves the digits as they are.
  for (char& c : upperHex) c = (c >= 'a' && c <= 'f') ? static_cast<char>(c - 32) : c;
  // good is 67 bytes, so the next two cases are one byte short and one byte long, each still
  // ending with a quote.
  const std::string good = test::levels_message(0x40);
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"upper-case hexadecimal digits", test::host_frame(upperHex)},
      {"66 bytes", test::host_frame(good.substr(0, 65) + "\"")},
      {"68 bytes", test::host_frame(good.substr(0, 66) + "0\"")},
      {"a frame of 81 bytes", test::host_frame(std::string(81, '0'))},
      {"a source message again", test::host_frame("\"b1\"")},
  };
  for (const auto& c : cases) {
    test::BrowserHostProcess host;
    start(host, origin());
    // What follows the bad message is never forwarded; the input stays open.
    ASSERT_TRUE(host.write(test::host_frame("\"b1\"") + test::host_frame(good) + c.bytes + test::host_frame(good)));
    // After the hello, a failure ends with a bye and exit code 0, unlike the exit code 1 of
    // failures before any packet.
    EXPECT_EQ(host.wait(kHostTimeoutMs), 0u) << c.what;
    EXPECT_EQ(kinds(), (std::vector<int>{0, 1, 2})) << c.what;
    EXPECT_EQ(host.take_output(), kReadyFrame) << c.what;
  }
}

TEST_F(BrowserHostMode, APipeClosedInsideAFrameEndsWithBye) {
  start(origin());
  ASSERT_TRUE(host_.write_frame("\"b1\""));
  ASSERT_TRUE(host_.write_frame(test::levels_message(3)));
  // The 4-byte length plus only 40 of the 80 body bytes, so the input closes inside the frame.
  ASSERT_TRUE(host_.write(test::host_frame(std::string(80, '0')).substr(0, 4 + 40)));
  EXPECT_EQ(host_.wait_output(kReadyFrame.size(), kHostTimeoutMs), kReadyFrame);
  host_.close_input();
  EXPECT_EQ(host_.wait(kHostTimeoutMs), 0u);
  EXPECT_EQ(kinds(), (std::vector<int>{0, 1, 2}));
}

TEST_F(BrowserHostMode, ARefusedLevelsPacketEndsForwardingWithBye) {
  // The engine dropped the sender before its second level packet.
  reply_ = [](std::size_t index) { return index == 2 ? 0 : 1; };
  start(origin());
  ASSERT_TRUE(host_.write_frame("\"b2\""));
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(host_.write_frame(test::levels_message(static_cast<std::uint8_t>(i))));
  EXPECT_EQ(host_.wait(kHostTimeoutMs), 0u) << "ended with its input still open";
  // Hello, the accepted levels, the refused levels, then bye; the last two levels are never sent.
  EXPECT_EQ(kinds(), (std::vector<int>{0, 1, 1, 2}));
}

TEST_F(BrowserHostMode, LeavesWithOneWithoutConsentOrEngineAndWhenInputIsAFile) {
  {
    set_consent(false);
    test::BrowserHostProcess host;
    start(host, origin());
    ASSERT_TRUE(host.write_frame("\"b1\""));
    EXPECT_EQ(host.wait(kHostTimeoutMs), 1u) << "no consent";
    EXPECT_TRUE(received_.empty());
    // Restored, so the later blocks run with consent.
    set_consent(true);
  }
  {
    // Standard input from a file, as from a command prompt's redirection.
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    const std::wstring file = std::wstring(temp) + L"orvel-host-input.bin";
    // The same frames that a pipe would carry in a successful run.
    const std::string bytes = test::host_frame("\"b1\"") + test::host_frame(test::levels_message(5));
    {
      const win::UniqueFile out(
          ::CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
      // The file handle closes at the end of this block, before the host opens the file.
      DWORD written = 0;
      ASSERT_TRUE(::WriteFile(out.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
    }
    test::BrowserHostProcess host;
    start(host, origin(), &file);
    EXPECT_EQ(host.wait(kHostTimeoutMs), 1u) << "input from a file";
    EXPECT_TRUE(received_.empty());
    ::DeleteFileW(file.c_str());
  }
  {
    // Without an engine the host leaves at once, not waiting for input that never comes.
    window_.reset();
    // With window_ reset, no window of the engine's class exists for the host to send to.
    test::BrowserHostProcess host;
    start(host, origin());
    EXPECT_EQ(host.wait(kHostTimeoutMs), 1u) << "no engine";
  }
}

}  // namespace
}  // namespace orvel
