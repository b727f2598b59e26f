// A SHA-256 digest as the manifest writes it: 64 lower-case hexadecimal digits.
#pragma once

#include <cstdint>
#include <string>

#include "updater/release_manifest.h"

namespace orvel::test {

inline std::string digest_hex(const Sha256Digest& digest) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  for (const std::uint8_t b : digest) {
    text += digits[b >> 4];
    text += digits[b & 15];
  }
  return text;
}

}  // namespace orvel::test
