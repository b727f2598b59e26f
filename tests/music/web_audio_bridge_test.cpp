// The web-audio bridge's wire formats: the 40-byte packet, the native-messaging frames
// on standard input and output, the extension's messages and its origin.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "music/browser_host_protocol.h"
#include "music/web_audio_packet.h"
#include "orvel/build_config.h"

namespace orvel {
namespace {

// Band i holds i*8+7, so band 0 is 7 and band 31 is 255; every band differs, which lets the layout
// test see the band order and the top of the byte range.
WebAudioPacket sample_packet() {
  WebAudioPacket packet;
  packet.senderPid = 0x12345678;
  packet.kind = WebAudioKind::Levels;
  packet.source = 3;
  for (std::size_t i = 0; i < packet.levels.size(); ++i) packet.levels[i] = static_cast<std::uint8_t>(i * 8 + 7);
  return packet;
}

// The 40 bytes are the sender pid little-endian in bytes 0 to 3, the kind in 4, the source in 5,
// the 32 bands in 6 to 37 and two zero bytes in 38 and 39; decoding the same bytes must give the
// packet back.
TEST(WebAudioPacket, LaysOutTheFieldsLittleEndianWithZeroPadding) {
  const WebAudioPacketBytes bytes = encode_web_audio_packet(sample_packet());
  EXPECT_EQ(bytes[0], 0x78);
  EXPECT_EQ(bytes[1], 0x56);
  EXPECT_EQ(bytes[2], 0x34);
  EXPECT_EQ(bytes[3], 0x12);
  EXPECT_EQ(bytes[4], 1) << "kind levels";
  EXPECT_EQ(bytes[5], 3) << "source";
  EXPECT_EQ(bytes[6], 7) << "band 0";
  EXPECT_EQ(bytes[37], 31 * 8 + 7) << "band 31";
  EXPECT_EQ(bytes[38], 0);
  EXPECT_EQ(bytes[39], 0);

  const auto decoded = decode_web_audio_packet(kWebAudioTag, bytes.data(), bytes.size());
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->senderPid, 0x12345678u);
  EXPECT_EQ(decoded->kind, WebAudioKind::Levels);
  EXPECT_EQ(decoded->source, 3);
  EXPECT_EQ(decoded->levels, sample_packet().levels);
}

TEST(WebAudioPacket, DecodesOnlyTheBridgesTagSizeSenderKindAndSource) {
  const WebAudioPacketBytes good = encode_web_audio_packet(sample_packet());
  struct Case {
    const char* what;
    std::uintptr_t tag;
    std::size_t offset;  // byte changed, or none
    std::uint8_t value;
    std::size_t size;
    bool accepted;
  };
  // 99 lies outside the 41-byte buffer, so it can only mean that no byte is changed.
  constexpr std::size_t kNone = 99;
  // Accepted packets are exactly 40 bytes long, with kind 0 to 2 and source 1 to 3; the padding
  // byte is never checked.
  std::vector<Case> cases = {
      {"the packet as sent", kWebAudioTag, kNone, 0, 40, true},
      {"padding is not looked at", kWebAudioTag, 39, 0xFF, 40, true},
      {"kind hello", kWebAudioTag, 4, 0, 40, true},
      {"kind bye", kWebAudioTag, 4, 2, 40, true},
      {"source 1", kWebAudioTag, 5, 1, 40, true},
      {"another tag", 0x4F574D32, kNone, 0, 40, false},
      {"the tag's characters reversed", 0x314D574F, kNone, 0, 40, false},
      {"39 bytes", kWebAudioTag, kNone, 0, 39, false},
      {"41 bytes", kWebAudioTag, kNone, 0, 41, false},
      {"unknown kind 3", kWebAudioTag, 4, 3, 40, false},
      {"source 0", kWebAudioTag, 5, 0, 40, false},
      {"source 4", kWebAudioTag, 5, 4, 40, false},
  };
  if constexpr (sizeof(std::uintptr_t) == 8) {
    // Compared as the whole pointer-sized value.
    cases.push_back({"tag with its upper half set", (std::uintptr_t{1} << 32) | kWebAudioTag, kNone, 0, 40, false});
  }
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bytes(good.begin(), good.end());
    // The copy is padded to 41 bytes so that the 41-byte case reads a real extra byte; every other
    // case passes 39 or 40 bytes of the same buffer.
    bytes.resize(41, 0);
    if (c.offset != kNone) bytes[c.offset] = c.value;
    EXPECT_EQ(decode_web_audio_packet(c.tag, bytes.data(), c.size).has_value(), c.accepted) << c.what;
  }

  // Zeroing bytes 0 to 3 leaves sender pid 0, which is refused on its own; a null buffer is
  // refused even with the right size.
  std::vector<std::uint8_t> noSender(good.begin(), good.end());
  std::fill_n(noSender.begin(), 4, 0);
  EXPECT_FALSE(decode_web_audio_packet(kWebAudioTag, noSender.data(), noSender.size())) << "sender id 0";
  EXPECT_FALSE(decode_web_audio_packet(kWebAudioTag, nullptr, 40)) << "no data";
}

// Standard input as a sequence of reads, each giving at most the next chunk's bytes.
class ScriptedInput {
 public:
  explicit ScriptedInput(std::vector<std::string> chunks) : chunks_(std::move(chunks)) {}
  // A read returns the smaller of size and what is left of the current chunk, and never crosses
  // into the next chunk, so the chunk list fixes how the bytes are split; once every chunk is used
  // it returns 0, as a closed pipe does.
  std::uint32_t operator()(char* buffer, std::uint32_t size) {
    if (next_ == chunks_.size()) return 0;  // the pipe was closed
    std::string& chunk = chunks_[next_];
    const auto n = static_cast<std::uint32_t>(std::min<std::size_t>(size, chunk.size()));
    std::memcpy(buffer, chunk.data(), n);
    chunk.erase(0, n);
    if (chunk.empty()) ++next_;
    return n;
  }

 private:
  std::vector<std::string> chunks_;
  std::size_t next_ = 0;
};

// Four bytes, least significant first: 67 gives 0x43, 0, 0, 0.
std::string length_prefix(std::uint32_t length) {
  return std::string{static_cast<char>(length), static_cast<char>(length >> 8), static_cast<char>(length >> 16),
                     static_cast<char>(length >> 24)};
}

// A quote, 'f', the digits and a quote; 64 digits, two per band for 32 bands, make a 67-byte
// frame.
std::string levels_text(const std::string& digits) { return "\"f" + digits + "\""; }

std::string all_digits(char digit) { return std::string(64, digit); }

// Only lengths 1 to 80 are read; 0, 81 and larger are refused, and a pipe that closes inside the
// length or the body fails the read. Single NUL bytes are built as std::string(1, '\0') because a
// "\0" literal would make an empty string.
TEST(HostFrames, ReadsOneFrameOf1To80BytesThroughShortReads) {
  const std::string eighty(80, 'x');
  const struct {
    const char* what;
    std::vector<std::string> input;
    bool read;
    std::string text;
  } cases[] = {
      {"source message in one read", {length_prefix(4) + "\"b1\""}, true, "\"b1\""},
      {"every byte a read of its own",
       {"\x04", std::string(1, '\0'), std::string(2, '\0'), "\"", "b", "2", "\""},
       true,
       "\"b2\""},
      {"80 bytes, the largest frame", {length_prefix(80) + eighty}, true, eighty},
      {"length 0", {length_prefix(0)}, false, ""},
      {"81 bytes announced", {length_prefix(81) + eighty + "x"}, false, ""},
      {"a length in the gigabytes", {length_prefix(0x7FFFFFFF)}, false, ""},
      {"only two bytes of the length, then closed", {"\x04", std::string(1, '\0')}, false, ""},
      {"nothing at all", {}, false, ""},
      {"80 announced, the pipe closed after 40", {length_prefix(80) + std::string(40, 'x')}, false, ""},
  };
  for (const auto& c : cases) {
    ScriptedInput input(c.input);
    std::string text;
    EXPECT_EQ(read_host_frame(input, text), c.read) << c.what;
    if (c.read) {
      EXPECT_EQ(text, c.text) << c.what;
    }
  }
}

TEST(HostFrames, ReadsConsecutiveFramesFromOneStream) {
  // The second frame's length shares the first chunk, so the reader must ask only for the bytes it
  // still needs; a larger request would swallow that length.
  ScriptedInput input({length_prefix(4) + "\"b3\"" + length_prefix(67), levels_text(all_digits('0'))});
  std::string text;
  ASSERT_TRUE(read_host_frame(input, text));
  EXPECT_EQ(text, "\"b3\"");
  ASSERT_TRUE(read_host_frame(input, text));
  EXPECT_EQ(text.size(), 67u);
  EXPECT_FALSE(read_host_frame(input, text)) << "the pipe is closed";
}

// The frame is the length 7, for the seven bytes of "ready" with its quotes, followed by the text:
// 11 bytes in all, so three bytes per call need at least four calls.
TEST(HostFrames, WritesReadyAsItsLengthAndTextAcrossPartialWrites) {
  std::string out;
  std::size_t calls = 0;
  // Takes at most three bytes per call.
  const auto partial = [&](const char* bytes, std::uint32_t size) -> std::uint32_t {
    ++calls;
    const std::uint32_t n = std::min<std::uint32_t>(size, 3);
    out.append(bytes, n);
    return n;
  };
  ASSERT_TRUE(write_host_frame(partial, kReadyMessage));
  EXPECT_EQ(out, std::string("\x07\0\0\0\"ready\"", 11));
  EXPECT_GT(calls, 2u);

  // A writer that accepts nothing must make the write fail rather than loop.
  const auto broken = [](const char*, std::uint32_t) -> std::uint32_t { return 0; };
  EXPECT_FALSE(write_host_frame(broken, kReadyMessage));
}

// Only a four-byte quoted lower-case 'b' followed by one digit from 1 to 3 is taken; '/' and ':'
// sit just outside '0' to '9', so they show that the digit is range-checked.
TEST(HostMessages, TheFirstMessageNamesTheSource) {
  const struct {
    std::string text;
    int source;  // 0: refused
  } cases[] = {
      {"\"b1\"", 1}, {"\"b2\"", 2}, {"\"b3\"", 3}, {"\"b0\"", 0},  {"\"b4\"", 0},  {"\"a1\"", 0},
      {"\"B1\"", 0}, {"b1", 0},     {"\"b1", 0},   {"\"b1\" ", 0}, {"\"b12\"", 0}, {"'b1'", 0},
      {"", 0},       {"\"b\"", 0},  {"\"b/\"", 0}, {"\"b:\"", 0},
  };
  for (const auto& c : cases) {
    const auto source = parse_source_message(c.text);
    EXPECT_EQ(source.value_or(0), c.source) << c.text;
  }
}

TEST(HostMessages, LevelMessagesAreLowerCaseHexPairsBandByBand) {
  WebAudioPacket packet;
  std::string digits;
  // Each band goes out high nibble first in lower-case hex: band 1 is 11, written "0b", and band
  // 31 is 251, written "fb".
  for (int band = 0; band < 32; ++band) {
    static const char kHex[] = "0123456789abcdef";
    const int value = band * 8 + 3;
    digits += kHex[value >> 4];
    digits += kHex[value & 15];
  }
  ASSERT_TRUE(parse_levels_message(levels_text(digits), packet));
  for (int band = 0; band < 32; ++band) EXPECT_EQ(packet.levels[band], band * 8 + 3) << band;

  ASSERT_TRUE(parse_levels_message(levels_text(all_digits('f')), packet));
  EXPECT_EQ(packet.levels[0], 255);
  EXPECT_EQ(packet.levels[31], 255);

  // The text must be exactly 67 bytes long, open with a quote and 'f', close with a quote and hold
  // only lower-case hex digits.
  const struct {
    const char* what;
    std::string text;
  } refused[] = {
      {"upper-case digits", levels_text(all_digits('A'))},
      {"66 bytes", levels_text(all_digits('0').substr(1))},
      {"68 bytes", levels_text(all_digits('0') + "0")},
      {"no leading f", "\"g" + all_digits('0') + "\""},
      {"unquoted end", "\"f" + all_digits('0') + "0"},
      {"not a hex digit", levels_text(all_digits('0').replace(10, 1, "g"))},
      {"a blank", levels_text(all_digits('0').replace(10, 1, " "))},
      {"the source message", "\"b1\""},
  };
  for (const auto& c : refused) {
    WebAudioPacket ignored;
    EXPECT_FALSE(parse_levels_message(c.text, ignored)) << c.what;
  }
}

// Bands are written in order and parsing stops at the first bad digit, so a refused message can
// still have changed earlier bands: band 5's digits sit at 10 and 11, so bands 0 to 4 hold 0x11
// while 5 to 31 keep the 0xEE set first.
TEST(HostMessages, ABadDigitLeavesTheBandsBeforeItWritten) {
  WebAudioPacket packet;
  packet.levels.fill(0xEE);
  std::string digits = all_digits('1');
  digits[2 * 5 + 1] = 'X';  // band 5's low digit
  EXPECT_FALSE(parse_levels_message(levels_text(digits), packet));
  for (int band = 0; band < 5; ++band) EXPECT_EQ(packet.levels[band], 0x11) << band;
  for (int band = 5; band < 32; ++band) EXPECT_EQ(packet.levels[band], 0xEE) << band;
}

TEST(HostOrigin, OnlyTheExtensionsExactOriginStartsTheHost) {
  const std::wstring id(build::webAudioExtensionId.begin(), build::webAudioExtensionId.end());
  const std::wstring origin = L"chrome-extension://" + id + L"/";
  ASSERT_EQ(origin.size(), 52u);
  std::wstring upper = origin;
  for (wchar_t& c : upper) c = (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - 32) : c;
  std::wstring otherId = origin;
  otherId[19] = otherId[19] == L'a' ? L'b' : L'a';

  EXPECT_TRUE(is_web_audio_origin(origin));
  EXPECT_FALSE(is_web_audio_origin(upper)) << "upper-case letters";
  EXPECT_FALSE(is_web_audio_origin(otherId)) << "another extension";
  EXPECT_FALSE(is_web_audio_origin(origin.substr(0, 51))) << "no trailing slash";
  EXPECT_FALSE(is_web_audio_origin(origin + L"x"));
  EXPECT_FALSE(is_web_audio_origin(L"chrome-extension://"));
  EXPECT_FALSE(is_web_audio_origin(L""));
}

}  // namespace
}  // namespace orvel
