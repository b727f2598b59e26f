# Music input: the MediaWorker, its capture thread and the Core Audio adapter.
# The native build has no Win32 events, so it gets the portable one.
set(orvel_music_input_portable_events sync_event_std.cpp)
if(WIN32)
  set(orvel_music_input_portable_events)
endif()

orvel_library(orvel_music_input
  PORTABLE
    media_worker.cpp
    media_worker_sessions.cpp
    ${orvel_music_input_portable_events}
  WINDOWS
    sync_event_win.cpp
    capture_activation_win.cpp
    core_audio_seam_win.cpp
    media_worker_win.cpp
  WINDOWS_LIBS
    ole32
    mmdevapi
)
