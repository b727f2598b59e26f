/*
 * Decodes standard-alphabet Base64 strictly: the length is a nonzero multiple of four, '=' may
 * appear only as one or two final characters, and every other character must map to a sextet.
 */
#include "updater/base64.h"

#include <cstdint>

namespace orvel {
namespace {

int sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::optional<std::string> decode_base64_strict(std::string_view text) {
  if (text.empty() || text.size() % 4 != 0) return std::nullopt;
  std::size_t padding = 0;
  if (text.ends_with("==")) {
    padding = 2;
  } else if (text.ends_with('=')) {
    padding = 1;
  }

  std::string bytes;
  bytes.reserve(text.size() / 4 * 3);
  // An '=' left inside the symbol range fails sextet. For "QQ==", two symbols give 12 bits: one
  // byte 0x41 and four leftover bits, which the check below requires to be zero.
  const std::size_t symbols = text.size() - padding;
  std::uint32_t bits = 0;
  int pending = 0;
  for (std::size_t i = 0; i < symbols; ++i) {
    const int value = sextet(text[i]);
    if (value < 0) return std::nullopt;
    bits = (bits << 6) | static_cast<std::uint32_t>(value);
    pending += 6;
    // Emits a byte whenever eight bits are pending. Unsigned shifting drops older high bits, which
    // have already been emitted.
    if (pending >= 8) {
      pending -= 8;
      bytes.push_back(static_cast<char>((bits >> pending) & 0xFF));
    }
  }
  // What is left over must be the zero bits that pad the last byte.
  if ((bits & ((1u << pending) - 1)) != 0) return std::nullopt;
  return bytes;
}

}  // namespace orvel
