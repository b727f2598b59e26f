/*
 * Reduces an update host, typed by the user or read from the file, to its stored form. The text is
 * trimmed, loses the scheme prefix and one trailing slash, is lower-cased, and must then be a
 * single DNS label followed by the build's static-hosting suffix.
 */
#include "settings/update_host.h"

#include <algorithm>

#include "orvel/build_config.h"
#include "settings/ascii_text.h"
#include "settings/text_blanks.h"

namespace orvel {
namespace {

constexpr std::string_view kSchemePrefix = "https://";
constexpr std::size_t kMaxLabelBytes = 63;  // a DNS label

constexpr std::string_view kSuffix = build::staticHostingSuffix;
static_assert(kSuffix.size() >= 2 && kSuffix.front() == '.',
              "the static-hosting suffix is a domain beginning with '.'");
static_assert(std::none_of(kSuffix.begin(), kSuffix.end(), [](char c) { return c >= 'A' && c <= 'Z'; }),
              "hosts are compared in lower case");

constexpr bool is_label_char(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; }

}  // namespace

std::optional<std::string> normalize_update_host(std::string_view text) {
  text = trim_text_blanks(text);
  // Blank text is a valid answer, not a failure: it yields the empty host.
  if (text.empty()) return std::string();
  if (text.starts_with(kSchemePrefix)) {
    text.remove_prefix(kSchemePrefix.size());
    if (text.empty()) return std::nullopt;
  }
  if (text.ends_with('/')) text.remove_suffix(1);
  // This bounds the label to 1..63 bytes before any copy is made; with a 10-byte suffix, for
  // example, only lengths 11 through 73 pass.
  if (text.size() < kSuffix.size() + 1 || text.size() > kSuffix.size() + kMaxLabelBytes) return std::nullopt;

  std::string host(text);
  std::transform(host.begin(), host.end(), host.begin(), ascii_lower<char>);
  // Lower-casing first lets "Name.SUFFIX" match, since the suffix is known to be lower case.
  if (!std::string_view(host).ends_with(kSuffix)) return std::nullopt;
  const std::string_view label = std::string_view(host).substr(0, host.size() - kSuffix.size());
  // Only a-z, 0-9 and '-' are allowed, which rejects a dot (a second label), ':' (a port) and '/'
  // (a path); the size test keeps the label non-empty, so front and back below exist.
  if (!std::all_of(label.begin(), label.end(), is_label_char)) return std::nullopt;
  if (label.front() == '-' || label.back() == '-') return std::nullopt;
  return host;
}

}  // namespace orvel
