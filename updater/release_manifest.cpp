/*
 * Parses the four-line update manifest and X.Y.Z version text strictly, with nothing skipped or
 * trimmed. take_line and take_ended_line consume the view line by line; each field then goes
 * through its own parser, the numeric ones built on parse_digits, and any deviation yields
 * nothing.
 */
#include "updater/release_manifest.h"

#include <charconv>

namespace orvel {
namespace {

constexpr std::size_t kMaxVersionPartBytes = 5;
constexpr std::uint32_t kVersionPartLimit = 65536;
constexpr std::size_t kMaxSizeLineBytes = 8;
constexpr std::size_t kDigestLineBytes = 64;

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A line that must end with an LF.
std::optional<std::string_view> take_ended_line(std::string_view& bytes) {
  // take_line returns an empty line both for a real empty line and for no LF at all; requiring the
  // LF here tells the two apart.
  if (bytes.find('\n') == std::string_view::npos) return std::nullopt;
  return take_line(bytes);
}

// Digits only, read whole; nothing on an empty run, any other byte or overflow.
std::optional<std::uint32_t> parse_digits(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  // Each byte is checked to be 0-9 first, so from_chars sees plain digits only; it still fails on
  // a value past the uint32 range.
  for (const char c : digits) {
    if (!is_digit(c)) return std::nullopt;
  }
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

std::optional<std::uint32_t> parse_version_part(std::string_view part) {
  if (part.empty() || part.size() > kMaxVersionPartBytes) return std::nullopt;
  // A lone "0" passes, "01" does not; "65535" is accepted, "65536" fails the limit.
  if (part.size() > 1 && part.front() == '0') return std::nullopt;
  const auto value = parse_digits(part);
  if (!value || *value >= kVersionPartLimit) return std::nullopt;
  return value;
}

std::optional<std::uint32_t> parse_patch_size(std::string_view line) {
  if (line.empty() || line.size() > kMaxSizeLineBytes) return std::nullopt;
  while (!line.empty() && line.front() == '0') line.remove_prefix(1);
  const auto value = parse_digits(line);
  if (!value || *value < 1 || *value > kMaxPatchBytes) return std::nullopt;
  return value;
}

int hex_value(char c) {
  if (is_digit(c)) return c - '0';
  // Upper-case hex digits give -1, so a digest written in capitals fails.
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::optional<Sha256Digest> parse_digest(std::string_view line) {
  if (line.size() != kDigestLineBytes) return std::nullopt;
  Sha256Digest digest{};
  for (std::size_t i = 0; i < digest.size(); ++i) {
    const int high = hex_value(line[2 * i]);
    const int low = hex_value(line[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    // Byte i comes from characters 2i and 2i+1, high nibble first: "ff" gives 255.
    digest[i] = static_cast<std::uint8_t>(high * 16 + low);
  }
  return digest;
}

}  // namespace

std::string_view take_line(std::string_view& bytes) {
  const std::size_t end = bytes.find('\n');
  if (end == std::string_view::npos) return {};
  const std::string_view line = bytes.substr(0, end);
  bytes.remove_prefix(end + 1);
  return line;
}

std::optional<ReleaseVersion> parse_release_version(std::string_view text) {
  std::uint32_t parts[3] = {};
  for (int i = 0; i < 3; ++i) {
    const std::size_t dot = text.find('.');
    const bool last = i == 2;
    if (last != (dot == std::string_view::npos)) return std::nullopt;
    const auto part = parse_version_part(text.substr(0, dot));
    if (!part) return std::nullopt;
    parts[i] = *part;
    if (!last) text.remove_prefix(dot + 1);
  }
  return ReleaseVersion{parts[0], parts[1], parts[2]};
}

std::optional<UpdateManifest> parse_update_manifest(std::string_view bytes) {
  const auto id = take_ended_line(bytes);
  if (!id || *id != kManifestId) return std::nullopt;

  const auto versionLine = take_ended_line(bytes);
  if (!versionLine || !versionLine->starts_with('v')) return std::nullopt;
  const auto version = parse_release_version(versionLine->substr(1));
  if (!version) return std::nullopt;

  const auto sizeLine = take_ended_line(bytes);
  if (!sizeLine) return std::nullopt;
  const auto patchSize = parse_patch_size(*sizeLine);
  if (!patchSize) return std::nullopt;

  // The last line needs its LF too: without it take_line returns empty and leaves bytes untouched,
  // so the emptiness check fails, as it does for bytes after the fourth LF.
  const std::string_view digestLine = take_line(bytes);
  if (!bytes.empty()) return std::nullopt;
  const auto digest = parse_digest(digestLine);
  if (!digest) return std::nullopt;

  return UpdateManifest{std::string(*versionLine), *version, *patchSize, *digest};
}

}  // namespace orvel
