// What the engine takes from the other folders, in one include.
#pragma once

#include "music/band_levels.h"
#include "music/media_worker.h"
#include "music/playback_state.h"
#include "music/track.h"
#include "settings/settings_record.h"

#ifdef _WIN32
#include "music/media_worker_win.h"
#include "render/scene_renderer.h"
#include "settings/file_access.h"
#include "settings/process_helpers.h"
#include "settings/settings_files.h"
#endif
