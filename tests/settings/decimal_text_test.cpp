/*
 * Checks that parse_decimal_u32 accepts only ASCII digits that fit in 32 bits, with leading zeros
 * allowed. It must reject empty text, spaces, signs, digits of other scripts and overflow. Each
 * case is run on both a wstring and a u16string.
 */
#include "settings/decimal_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace orvel {
namespace {

TEST(DecimalText, DigitsOnly) {
  struct Case {
    const wchar_t* text;
    std::optional<std::uint32_t> value;
  };
  const Case cases[] = {
      {L"0", 0u},          {L"98", 98u},
      {L"0007", 7u},       {L"4294967295", 4294967295u},
      {L"4294967296", {}}, {L"99999999999999999999", {}},
      {L"", {}},           {L"1a", {}},
      {L" 5", {}},         {L"5 ", {}},
      {L"-0", {}},         {L"+5", {}},
      {L"\u0661", {}},  // an Arabic-Indic one
  };
  for (const Case& c : cases) {
    const std::wstring wide(c.text);
    EXPECT_EQ(parse_decimal_u32(wide), c.value) << wide.size();
    // The same units as UTF-16, as a previous-background record holds them.
    const std::u16string units(wide.begin(), wide.end());
    EXPECT_EQ(parse_decimal_u32(units), c.value) << wide.size();
  }
}

}  // namespace
}  // namespace orvel
