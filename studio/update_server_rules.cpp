/*
 * Builds the update-server field's cue and message texts around one example host. It also turns
 * the field's text into the host to store and decides whether storing is needed.
 */
#include "studio/update_server_rules.h"

#include <cstdint>

#include "orvel/build_config.h"
#include "settings/ascii_text.h"
#include "settings/update_host.h"

namespace orvel {
std::wstring example_update_host() { return L"project" + widen_ascii(build::staticHostingSuffix); }

std::wstring update_server_cue_banner() { return L"Optional, " + example_update_host(); }

std::wstring update_server_message() {
  return L"Enter the public Cloudflare Pages URL, such as " + example_update_host() + L".";
}

std::optional<std::string> update_host_from_field(std::wstring_view field) {
  std::string bytes;
  bytes.reserve(field.size());
  for (const wchar_t c : field) {
    // Any wide character above 0x7F refuses the whole field, so the narrowing cast below only ever
    // sees ASCII.
    if (static_cast<std::uint32_t>(c) > 0x7F) return std::nullopt;
    bytes.push_back(static_cast<char>(c));
  }
  return normalize_update_host(bytes);
}

bool update_host_needs_write(const std::string& normalized, const std::optional<std::string>& stored) {
  return !stored || *stored != normalized;
}

}  // namespace orvel
