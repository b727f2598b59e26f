// The draft model's rules: which style slot an edit lands in, what a style switch puts
// into the draft, "Reset visual defaults", and the texts of "Apply to desktop".
//
// Without a data folder the slots still follow the edits in memory, so switching styles
// and back keeps the edits of the session; only the file and its save timer are skipped.
#pragma once

#include <cstdint>
#include <string_view>

#include "settings/settings_record.h"
#include "studio/style_drafts.h"

namespace orvel {

// Puts the draft's visual part into the slot of its Style and makes that the current
// style. True when the slots now differ from style-drafts.ini and the save timer is to
// be (re)started: a new current style, or a changed design of the current one; never
// without a data folder.
[[nodiscard]] bool store_draft_in_slot(StyleDraftSet& drafts, const WallpaperSettings& draft, bool hasDataFolder);

struct StyleSwitch {
  bool switched = false;   // the draft now holds the new style's design
  bool markDirty = false;  // as store_draft_in_slot's result
};

// A selection outside 0..5 does nothing. Otherwise the draft's current design goes to
// its slot first, then the new style's slot becomes the draft's visual part; the draft's
// system flags and widget block stay.
[[nodiscard]] StyleSwitch switch_draft_style(StyleDraftSet& drafts, WallpaperSettings& draft, std::int32_t newStyle,
                                             bool hasDataFolder);

// The visual part back to its defaults, except Style; system flags and widget stay.
void reset_visual_defaults(WallpaperSettings& draft);

enum class ApplyOutcome {
  SaveFailed,         // settings.ini could not be written; the engine is not contacted
  EngineStarted,      // no engine window; the engine was started with "--startup"
  EngineStartFailed,  // no engine window and the engine could not be started
  EngineAccepted,     // the engine answered the reload request with 1
  EngineUnconfirmed,  // no message id, time-out, hung engine or another reply
};

[[nodiscard]] ApplyOutcome apply_launch_outcome(bool launched);

// callSucceeded is SendMessageTimeoutW's result; reply its reply value.
[[nodiscard]] ApplyOutcome apply_reload_outcome(std::uint32_t messageId, bool callSucceeded, std::uintptr_t reply);

[[nodiscard]] std::wstring_view apply_status_text(ApplyOutcome outcome);

}  // namespace orvel
