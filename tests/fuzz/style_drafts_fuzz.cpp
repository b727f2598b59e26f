// Any accepted style-drafts text gives a set whose slots keep their own styles and whose
// text parses back to the same set; any accepted pack writes a text that reads back equal.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "studio/pack_rules.h"
#include "studio/style_drafts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const auto drafts = orvel::parse_style_drafts(text)) {
    if (drafts->currentStyle < 0 || drafts->currentStyle >= orvel::kStyleCount) std::abort();
    for (std::int32_t i = 0; i < orvel::kStyleCount; ++i) {
      if (drafts->slots[i].look.Style != static_cast<std::uint32_t>(i)) std::abort();
    }
    if (orvel::parse_style_drafts(orvel::serialize_style_drafts(*drafts)) != drafts) std::abort();
  }
  if (const auto pack = orvel::parse_pack(text)) {
    if (orvel::parse_pack(orvel::serialize_pack_text(*pack)) != pack) std::abort();
  }
  return 0;
}
