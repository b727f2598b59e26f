// Any accepted host is in its stored form: normalising it again, or as read back from
// the file with its CR LF, gives the same text, and it is one label on the suffix.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "orvel/build_config.h"
#include "settings/update_host.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto host = orvel::normalize_update_host(text);
  if (!host || host->empty()) return 0;

  constexpr std::string_view suffix = orvel::build::staticHostingSuffix;
  if (!std::string_view(*host).ends_with(suffix)) std::abort();
  const std::string_view label = std::string_view(*host).substr(0, host->size() - suffix.size());
  if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') std::abort();
  for (const char c : label) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) std::abort();
  }
  if (orvel::normalize_update_host(*host) != host) std::abort();
  if (orvel::normalize_update_host(*host + "\r\n") != host) std::abort();
  return 0;
}
