/*
 * Checks the studio's look functions as plain value-in, value-out calls. item_look maps an item
 * kind and its state flags to fill, face, border and text colours. plan_gradient_range turns
 * LookSettings and a preset index into one colour per preview column, plus start and end marks.
 * checkbox_shape, combo_shape and slider_shape derive pixel geometry from sizes and DPI, and every
 * expected value is written out as a worked case.
 */
#include "studio/studio_look.h"

#include <gtest/gtest.h>

#include "render/palette.h"

namespace orvel {
namespace {

namespace c = studio_color;

TEST(StudioLook, OwnerDrawnItemColours) {
  struct Case {
    const char* what;
    ItemKind kind;
    ItemState state;
    std::uint32_t fill, face, border, text;
  };
  // The rows fix the precedence item_look must keep. Disabled overrides both hover and the
  // always-accented flag. Focus on a button turns its face and border to the accent, and a held
  // button shows the pressed accent. An inactive tab shows focus only through its border.
  const Case cases[] = {
      {"button at rest", ItemKind::Button, {}, c::kPanel, c::kFace, c::kBorder, c::kText},
      {"button under the mouse", ItemKind::Button, {.hovered = true}, c::kPanel, c::kHover, c::kBorder, c::kText},
      {"button focused", ItemKind::Button, {.focus = true}, c::kPanel, c::kAccent, c::kAccent, c::kAccentText},
      {"button held down",
       ItemKind::Button,
       {.selected = true, .hovered = true},
       c::kPanel,
       c::kAccentPressed,
       c::kBorder,
       c::kAccentText},
      {"disabled button under the mouse",
       ItemKind::Button,
       {.disabled = true, .hovered = true},
       c::kPanel,
       c::kFace,
       c::kBorder,
       c::kDisabledText},
      {"active tab, focus elsewhere",
       ItemKind::Tab,
       {.tabActive = true},
       c::kPanel,
       c::kAccent,
       c::kBorder,
       c::kAccentText},
      {"inactive tab with the focus", ItemKind::Tab, {.focus = true}, c::kPanel, c::kFace, c::kAccent, c::kText},
      {"inactive tab held down", ItemKind::Tab, {.selected = true}, c::kPanel, c::kPressed, c::kBorder, c::kText},
      {"Apply enabled", ItemKind::Button, {.alwaysAccented = true}, c::kPanel, c::kAccent, c::kBorder, c::kAccentText},
      {"Apply disabled",
       ItemKind::Button,
       {.disabled = true, .alwaysAccented = true},
       c::kPanel,
       c::kFace,
       c::kBorder,
       c::kDisabledText},
      {"combo item at rest", ItemKind::ComboItem, {}, c::kFace, c::kFace, c::kFace, c::kText},
      {"combo item selected",
       ItemKind::ComboItem,
       {.selected = true},
       c::kAccent,
       c::kAccent,
       c::kAccent,
       c::kAccentText},
  };
  for (const Case& k : cases) {
    const ItemLook look = item_look(k.kind, k.state);
    EXPECT_EQ(look.fill, k.fill) << k.what;
    // Every kind but ComboItem gets a rounded face. Face and border are compared only when it
    // does, so those columns of the combo rows go unchecked.
    EXPECT_EQ(look.roundedFace, k.kind != ItemKind::ComboItem) << k.what;
    if (look.roundedFace) {
      EXPECT_EQ(look.face, k.face) << k.what;
      EXPECT_EQ(look.border, k.border) << k.what;
    }
    EXPECT_EQ(look.text, k.text) << k.what;
  }
}

TEST(StudioLook, GradientRangeColumns) {
  LookSettings look;
  // Custom set to 1 makes the plan use GradientFrom and GradientTo rather than a preset, as the
  // mode test below contrasts.
  look.Custom = 1;
  look.GradientFrom = make_colorref(0, 0, 0);
  look.GradientTo = make_colorref(200, 100, 250);
  look.GradientStart = 20;
  look.GradientEnd = 80;
  look.GradientMidpoint = 50;
  // Start, end and midpoint are percentages of the 100-column width. Columns 0 to 20 hold the
  // start colour and 80 to 99 the end colour. Column 50 is halfway: (100, 50, 125) between (0, 0,
  // 0) and (200, 100, 250).
  const GradientRangePlan plan = plan_gradient_range(look, 0, 100);
  ASSERT_EQ(plan.columns.size(), 100u);
  // The start colour over the first fifth, the end colour over the last fifth, the
  // halfway colour at the centre.
  for (int i = 0; i <= 20; ++i) EXPECT_EQ(plan.columns[i], look.GradientFrom) << i;
  for (int i = 80; i < 100; ++i) EXPECT_EQ(plan.columns[i], look.GradientTo) << i;
  EXPECT_EQ(plan.columns[50], make_colorref(100, 50, 125));
  EXPECT_EQ(plan.startMark, 20);
  EXPECT_EQ(plan.endMark, 80);

  // A midpoint of 25 reaches the halfway colour a quarter of the way along the range.
  look.GradientMidpoint = 25;
  // The range spans columns 20 to 80, so a quarter of its 60 columns puts the halfway colour at 20
  // + 15 = 35.
  EXPECT_EQ(plan_gradient_range(look, 0, 100).columns[35], make_colorref(100, 50, 125));

  // An end at 100 puts its mark on the last column, not past it.
  look.GradientEnd = 100;
  EXPECT_EQ(plan_gradient_range(look, 0, 100).endMark, 99);
}

TEST(StudioLook, GradientRangeColoursPerMode) {
  LookSettings look;
  look.GradientFrom = make_colorref(10, 20, 30);
  look.GradientTo = make_colorref(200, 210, 220);
  look.Gradient = 3;
  look.GradientEnd = 90;  // so that the last columns reach the end colour

  look.Custom = 1;
  look.SolidColor = 1;
  for (const ColorRef col : plan_gradient_range(look, 0, 50).columns) EXPECT_EQ(col, look.GradientFrom);

  // The preset of the engine's session in the dynamic mode, else the chosen one.
  look.Custom = 0;
  look.SolidColor = 0;
  look.Dynamic = 1;
  // In the dynamic mode the preset index passed in (2) picks the colours. With Dynamic off, the
  // look's own Gradient value (3) picks them.
  GradientRangePlan plan = plan_gradient_range(look, 2, 50);
  EXPECT_EQ(plan.columns.front(), to_colorref(kPresetGradients[2].from));
  EXPECT_EQ(plan.columns.back(), to_colorref(kPresetGradients[2].to));
  look.Dynamic = 0;
  plan = plan_gradient_range(look, 2, 50);
  EXPECT_EQ(plan.columns.front(), to_colorref(kPresetGradients[3].from));

  // A preview without width still has one column.
  EXPECT_EQ(plan_gradient_range(look, 0, 0).columns.size(), 1u);
}

TEST(StudioLook, CheckBoxesAndCornersGrowWithTheDpiSlidersDoNot) {
  // At 96 DPI the box is 15 pixels, centred in a 24-pixel row at y = (24 - 15) / 2 = 4. At 192 DPI
  // both sizes double, and the box sits at (48 - 30) / 2 = 9.
  EXPECT_EQ(checkbox_shape(24, 96).box, (PixelRect{2, 4, 15, 15}));
  EXPECT_EQ(checkbox_shape(48, 192).box, (PixelRect{2, 9, 30, 30}));
  EXPECT_EQ(checkbox_shape(24, 96).textLeft, 2 + 15 + 8);
  EXPECT_EQ(combo_shape(222, 96).radius, 8);
  EXPECT_EQ(combo_shape(444, 192).radius, 16);
  EXPECT_EQ(combo_shape(222, 96).glyphRight, 222 - 8);

  const PixelRect channel{8, 10, 137, 4};
  for (const PixelRect thumb : {PixelRect{20, 2, 10, 20}, PixelRect{40, 4, 20, 40}}) {
    // Both input thumbs give a 13-wide thumb and a track of the channel's height and width. The
    // given thumb therefore moves only where the accented fill ends.
    const SliderShape s = slider_shape(channel, thumb);
    EXPECT_EQ(s.thumb.width, 13);
    EXPECT_EQ(s.track.height, 4);
    EXPECT_EQ(s.track.width, channel.width);
    EXPECT_EQ(s.filled.right(), thumb.x + thumb.width / 2);  // the track is accented up to the thumb
  }
}

}  // namespace
}  // namespace orvel
