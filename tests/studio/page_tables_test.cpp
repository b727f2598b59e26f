#include "studio/page_tables.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "studio/control_values.h"

namespace orvel {
namespace {

// A control as it sits on its page: its rows and columns in 96-DPI units.
struct Placed {
  int id;
  int page;
  int x, y, width, height;
  std::wstring_view what;
};

// Every page control in creation order, slider rows expanded, at a row pitch of 28
// (any window at least 529 units high). Combo boxes count with their closed height.
std::vector<Placed> placed_controls() {
  constexpr int pitch = 28;
  std::vector<Placed> out;
  for (const ControlSpec& c : page_control_specs()) {
    if (c.kind == ControlKind::SliderRows) {
      for (std::size_t k = 0; k < kSliderCount; ++k) {
        const SliderSpec& s = kSliders[k];
        const int y = s.row * pitch;
        out.push_back({kNoId, s.page, 0, y, kSliderLabelWidth, kSliderLabelHeight, s.label});
        out.push_back({value_edit_id(k), s.page, kValueEditX, y, kValueEditWidth, kValueEditHeight, s.label});
        out.push_back({slider_id(k), s.page, kTrackbarX, y, kTrackbarWidth, kTrackbarHeight, s.label});
      }
      continue;
    }
    const int height = c.kind == ControlKind::Combo ? 24 : c.height;
    out.push_back({c.id, c.page, c.x, c.row * pitch, c.width, height, c.text});
  }
  return out;
}

TEST(PageTables, SliderRowsFillTheirPagesInTableOrder) {
  // Bars and style parameters from row 1 of their section, response from row 0 of page
  // 2, look from row 5 of page 0, widget from row 5 of page 3.
  const std::map<int, int> firstRow = {{0, 5}, {2, 0}, {3, 5}, {7, 1}, {8, 1}, {9, 1}, {10, 1}, {11, 1}, {12, 1}};
  std::map<int, int> next = firstRow;
  for (const SliderSpec& s : kSliders) {
    ASSERT_TRUE(next.count(s.page)) << "slider on page " << s.page;
    EXPECT_EQ(s.row, next[s.page]++) << std::string(s.key);
  }
  // Section 7's other two rows and the notes follow the sliders.
  EXPECT_EQ(next[7], 11);
  EXPECT_EQ(next[12], 4);
  EXPECT_EQ(next[2], 7);
}

TEST(PageTables, EverySliderAndCheckboxEditsAKey) {
  std::set<std::string_view> keys;
  for (std::size_t k = 0; k < kSliderCount; ++k) {
    EXPECT_EQ(slider_key(k).name, kSliders[k].key);
    EXPECT_TRUE(keys.insert(kSliders[k].key).second) << "two sliders edit " << std::string(kSliders[k].key);
  }
  for (std::size_t i = 0; i < kDraftCheckboxes.size(); ++i) {
    EXPECT_EQ(checkbox_key(i).name, kDraftCheckboxes[i].key);
    EXPECT_EQ(checkbox_key(i).max, 1u);
  }
  // Spot checks against the ranges the settings file allows.
  EXPECT_EQ(slider_key(0).max, 98u);
  EXPECT_EQ(slider_key(13).max, 1000u);
  EXPECT_EQ(slider_key(38).min, 40u);
}

TEST(PageTables, IdsAreUnique) {
  std::set<int> ids;
  for (std::size_t i = 0; i < kTabs.size(); ++i) EXPECT_TRUE(ids.insert(kFirstTab + int(i)).second);
  for (const Placed& p : placed_controls()) {
    if (p.id != kNoId) {
      EXPECT_TRUE(ids.insert(p.id).second) << p.id;
    }
  }
  for (int id : std::initializer_list<int>{kAnimateDemoCheck, kRevertButton, kApplyButton, kTitleStatic,
                                           kSubtitleStatic, kPreviewCaption, kDisplaySizeLabel, kPreviewWindow,
                                           kPreviewHint, kEngineStatus, kStatusLine}) {
    EXPECT_TRUE(ids.insert(id).second) << id;
  }
}

TEST(PageTables, ControlsShownTogetherNeverOverlap) {
  const std::vector<Placed> all = placed_controls();
  for (int page = 0; page < kPageCount; ++page) {
    for (std::uint32_t style = 0; style < kStyleNames.size(); ++style) {
      std::vector<const Placed*> shown;
      for (const Placed& p : all) {
        if (page_control_shown(p.page, page, style)) shown.push_back(&p);
      }
      for (std::size_t i = 0; i < shown.size(); ++i) {
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
          const Placed& a = *shown[i];
          const Placed& b = *shown[j];
          const bool apart =
              a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
          EXPECT_TRUE(apart) << "page " << page << " style " << style << ": control at (" << a.x << ", " << a.y
                             << ") overlaps the one at (" << b.x << ", " << b.y << ")";
        }
      }
    }
  }
}

TEST(PageTables, EveryPageControlFitsThePanel) {
  // The left panel spans x 15..437; the layout adds 38 to x.
  for (const Placed& p : placed_controls()) {
    EXPECT_GE(p.x + 38, 15);
    EXPECT_LE(p.x + 38 + p.width, 437) << p.id;
  }
}

}  // namespace
}  // namespace orvel
