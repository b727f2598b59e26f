// The draft model carried out in the studio window: the style slots kept in step with
// the draft, the style switch, "Reset visual defaults", "Apply to desktop" and the
// saving of style-drafts.ini. The decisions are draft_slots.h and style_drafts.h.
#pragma once

namespace orvel {

struct StudioApp;

// Start-up, once the settings are loaded: the style drafts from the saved settings,
// then from style-drafts.ini when it is valid, and the draft's design from the file's
// current slot (the draft keeps its system flags and widget block).
void load_style_drafts(StudioApp& app);

// After every successful validation: the draft's design into the slot of its style;
// a change marks the drafts for saving and (re)starts the save timer.
void store_draft_in_slot(StudioApp& app);

// A style combo chose selection: the draft takes that style's remembered design.
void switch_style(StudioApp& app, int selection);

// The draft's design back to the defaults, keeping its style, system flags and widget.
void reset_visual_defaults(StudioApp& app);

// Validates the draft, writes settings.ini and tells the engine to reload it, or
// starts the engine when none runs; the outcome goes to the status line.
void apply_draft(StudioApp& app);

// Stops the save timer and writes style-drafts.ini when the drafts changed; a failure
// keeps them marked, so the next change, Apply or closing tries again.
void save_style_drafts(StudioApp& app);

}  // namespace orvel
