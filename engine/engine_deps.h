// What the engine takes from the other folders, in one include.
#pragma once

#include "music/band_levels.h"
#include "music/media_worker.h"
#include "music/playback_state.h"
#include "music/track.h"
#include "music/web_audio_receiver.h"
#include "settings/settings_record.h"

#ifdef _WIN32
#include "music/browser_host.h"
#include "music/media_worker_win.h"
#include "music/web_sender_identity_win.h"
#include "render/scene_renderer.h"
#include "settings/browser_host_registration.h"
#include "settings/file_access.h"
#include "settings/process_helpers.h"
#include "settings/settings_files.h"
#endif
