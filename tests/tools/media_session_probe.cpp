// media-session-probe.exe: checks on a real Windows system, in one run, the media-session
// interfaces the engine declares itself (settings/platform/winrt_media_control.h). Start a
// player (Spotify, Apple Music or YouTube Music), then run it from a console:
//
//   media-session-probe.exe                  reads everything and prints it
//   media-session-probe.exe --send next      also sends one command (play-pause, next,
//                                            previous) through the engine's own code
//
// Every object is asked for the interface it is declared as (a wrong IID fails there)
// and every declared method that the engine calls is called once; the printed values
// show whether each slot is the method it is declared as (the app id, status and title
// are the player's own; a slot out of place gives garbage or fails). Then the engine's
// own poll runs once and prints its snapshot.
//
// Exit code: 0 every check passed; 1 a check failed; 2 the session manager is not
// available (what Wine gives: REGDB_E_CLASSNOTREG).
#include <windows.h>

#include <objidl.h>
#include <roapi.h>
#include <winstring.h>
#include <wrl/client.h>

#include <cstdio>
#include <cwchar>
#include <optional>
#include <string>
#include <vector>

#include "music/cover_decode_win.h"
#include "music/cover_format.h"
#include "music/media_sessions.h"
#include "music/media_sessions_win.h"
#include "settings/platform/sdk_extras.h"
#include "settings/platform/winrt_media_control.h"

namespace {

using Microsoft::WRL::ComPtr;
using namespace orvel;
using namespace orvel::media_abi;

// Counts every failed check in the run, whether `check` saw a failing HRESULT or `wait_for_result`
// saw an operation that did not complete; `probe` exits with 0 only while it stays zero.
int failures = 0;

// Prints the label padded to 52 columns, then ok or FAILED and the HRESULT in hex, so each line of
// output is one check; it returns success so that callers can chain a check straight into an `if`
// or `&&`.
bool check(HRESULT hr, const char* what) {
  std::printf("  %-52s %s (0x%08lX)\n", what, SUCCEEDED(hr) ? "ok" : "FAILED", static_cast<unsigned long>(hr));
  if (FAILED(hr)) ++failures;
  return SUCCEEDED(hr);
}

// The object answers to the interface under our IID and names its runtime class.
template <class Interface>
bool answers(IInspectable* object, const char* name) {
  // A failed QueryInterface here is what a wrong IID shows up as: it is counted and stops the
  // caller's probe of that object; the class name is only printed, so a failure of
  // GetRuntimeClassName is not counted.
  ComPtr<Interface> same;
  if (!check(object->QueryInterface(__uuidof(Interface), reinterpret_cast<void**>(same.GetAddressOf())), name)) {
    return false;
  }
  HSTRING className = nullptr;
  if (SUCCEEDED(object->GetRuntimeClassName(&className))) {
    std::printf("    class %ls\n", hstring_to_clean_wstring(className, 200).c_str());
  }
  return true;
}

// Printable values pass through the same `hstring_to_clean_wstring` with a limit of 200 that
// `answers` uses for class names.
std::wstring text(HSTRING value) { return hstring_to_clean_wstring(value, 200); }

// Polls an operation for up to five seconds; its result.
ComPtr<IInspectable> wait_for_result(IAsyncOperationOfObject* operation, const char* what) {
  ComPtr<IAsyncInfo> info;
  if (!check(operation->QueryInterface(__uuidof(IAsyncInfo), reinterpret_cast<void**>(info.GetAddressOf())),
             "operation answers to IAsyncInfo")) {
    return {};
  }
  AsyncStatus status = AsyncStatus::Started;
  // The loop polls at most 500 times with a 10 ms sleep, about five seconds; it also stops as soon
  // as `get_Status` fails, leaving `status` at Started, which then counts as a failure.
  for (int i = 0; i < 500 && SUCCEEDED(info->get_Status(&status)) && status == AsyncStatus::Started; ++i) ::Sleep(10);
  std::printf("  %s: status %d\n", what, static_cast<int>(status));
  // A timeout, error or cancellation adds a failure although no FAILED line is printed; only the
  // status number shows what happened.
  if (status != AsyncStatus::Completed) {
    ++failures;
    return {};
  }
  ComPtr<IInspectable> result;
  // A failing GetResults is counted, but the empty pointer is still returned; every caller tests
  // the result for null.
  check(operation->GetResults(&result), "GetResults");
  return result;
}

void probe_properties(IGlobalSystemMediaTransportControlsSession* session) {
  ComPtr<IAsyncOperationOfObject> request;
  if (!check(session->TryGetMediaPropertiesAsync(&request), "TryGetMediaPropertiesAsync")) return;
  const ComPtr<IInspectable> result = wait_for_result(request.Get(), "media properties");
  if (!result ||
      !answers<IGlobalSystemMediaTransportControlsSessionMediaProperties>(result.Get(), "media properties")) {
    return;
  }
  ComPtr<IGlobalSystemMediaTransportControlsSessionMediaProperties> properties;
  (void)result.As(&properties);
  HSTRING title = nullptr;
  if (check(properties->get_Title(&title), "get_Title")) std::printf("    title \"%ls\"\n", text(title).c_str());
  ComPtr<IRandomAccessStreamReference> thumbnail;
  // A call that succeeds with a null thumbnail prints "no thumbnail" and is not a failure; a
  // player may offer no cover.
  if (!check(properties->get_Thumbnail(&thumbnail), "get_Thumbnail") || !thumbnail) {
    std::printf("    no thumbnail\n");
    return;
  }
  if (!answers<IRandomAccessStreamReference>(thumbnail.Get(), "thumbnail reference")) return;
  ComPtr<IAsyncOperationOfObject> open;
  if (!check(thumbnail->OpenReadAsync(&open), "OpenReadAsync")) return;
  const ComPtr<IInspectable> stream = wait_for_result(open.Get(), "thumbnail stream");
  if (!stream) return;
  ComPtr<IStream> com;
  if (!check(::CreateStreamOverRandomAccessStream(stream.Get(), IID_PPV_ARGS(&com)),
             "CreateStreamOverRandomAccessStream")) {
    return;
  }
  // This manual-reset event is never set here, so `read_cover_file` is never stopped by it and
  // only its own size and time limits apply; the lambda gives it a millisecond clock from
  // GetTickCount64.
  const SyncEvent never(EventReset::Manual);
  const std::optional<std::vector<std::uint8_t>> bytes =
      read_cover_file(com.Get(), never, [] { return static_cast<std::uint64_t>(::GetTickCount64()); });
  if (!bytes) {
    std::printf("    thumbnail unreadable, outside 8..4194304 bytes or slower than %llu ms\n",
                static_cast<unsigned long long>(kCoverReadDeadlineMs));
    return;
  }
  const CoverFormat format = sniff_cover_format(*bytes);
  // Anything `sniff_cover_format` does not call PNG or JPEG is printed as another format and is
  // not counted as a failure.
  std::printf("    thumbnail %zu bytes, %s\n", bytes->size(),
              format == CoverFormat::Png    ? "PNG"
              : format == CoverFormat::Jpeg ? "JPEG"
                                            : "another format");
  // A cover that does not decode prints nothing and counts nothing; only the stream steps before
  // it are checks.
  if (const std::optional<DecodedCover> cover = decode_cover_wic(*bytes, format)) {
    std::printf("    decoded to %u x %u\n", cover->width, cover->height);
  }
}

void probe_session(IInspectable* item) {
  if (!answers<IGlobalSystemMediaTransportControlsSession>(item, "session")) return;
  ComPtr<IGlobalSystemMediaTransportControlsSession> session;
  (void)item->QueryInterface(__uuidof(IGlobalSystemMediaTransportControlsSession),
                             reinterpret_cast<void**>(session.GetAddressOf()));
  HSTRING appId = nullptr;
  if (check(session->get_SourceAppUserModelId(&appId), "get_SourceAppUserModelId")) {
    std::printf("    app id \"%ls\"\n", text(appId).c_str());
  }
  ComPtr<IGlobalSystemMediaTransportControlsSessionPlaybackInfo> info;
  if (check(session->GetPlaybackInfo(&info), "GetPlaybackInfo") &&
      answers<IGlobalSystemMediaTransportControlsSessionPlaybackInfo>(info.Get(), "playback info")) {
    PlaybackStatus status = -1;
    if (check(info->get_PlaybackStatus(&status), "get_PlaybackStatus")) {
      std::printf("    status %d (4 playing, 5 paused)\n", status);
    }
    ComPtr<IReferenceOfDouble> rate;
    if (check(info->get_PlaybackRate(&rate), "get_PlaybackRate")) {
      DOUBLE value = 0.0;
      // The rate is a reference value that may be null; a null rate prints "no rate" and is not a
      // failure when `get_PlaybackRate` itself succeeded.
      if (rate && SUCCEEDED(rate->get_Value(&value))) std::printf("    rate %g\n", value);
      if (!rate) std::printf("    no rate\n");
    }
    ComPtr<IGlobalSystemMediaTransportControlsSessionPlaybackControls> controls;
    if (check(info->get_Controls(&controls), "get_Controls") &&
        answers<IGlobalSystemMediaTransportControlsSessionPlaybackControls>(controls.Get(), "controls")) {
      ::boolean play = 0, pause = 0, toggle = 0, next = 0, previous = 0;
      check(controls->get_IsPlayEnabled(&play), "get_IsPlayEnabled");
      check(controls->get_IsPauseEnabled(&pause), "get_IsPauseEnabled");
      check(controls->get_IsPlayPauseToggleEnabled(&toggle), "get_IsPlayPauseToggleEnabled");
      check(controls->get_IsNextEnabled(&next), "get_IsNextEnabled");
      check(controls->get_IsPreviousEnabled(&previous), "get_IsPreviousEnabled");
      // The five flags are printed as 0 or 1 even when their own getter failed, so a failed getter
      // shows 0.
      std::printf("    play %d, pause %d, toggle %d, next %d, previous %d\n", play, pause, toggle, next, previous);
    }
  }
  ComPtr<IGlobalSystemMediaTransportControlsSessionTimelineProperties> timeline;
  if (check(session->GetTimelineProperties(&timeline), "GetTimelineProperties") &&
      answers<IGlobalSystemMediaTransportControlsSessionTimelineProperties>(timeline.Get(), "timeline")) {
    TimeSpan start{}, end{}, position{};
    DateTime updated{};
    check(timeline->get_StartTime(&start), "get_StartTime");
    check(timeline->get_EndTime(&end), "get_EndTime");
    check(timeline->get_Position(&position), "get_Position");
    check(timeline->get_LastUpdatedTime(&updated), "get_LastUpdatedTime");
    // TimeSpan durations count 100-nanosecond ticks, so dividing by 1e7 gives seconds:
    // 2,150,000,000 ticks prints as 215.0 s; the update time is printed as its raw UniversalTime
    // value.
    std::printf("    start %.1f s, end %.1f s, position %.1f s, updated at %lld\n", start.Duration / 1e7,
                end.Duration / 1e7, position.Duration / 1e7, static_cast<long long>(updated.UniversalTime));
  }
  // The media properties come last because they need two asynchronous waits, each of up to five
  // seconds.
  probe_properties(session.Get());
}

// The engine's own poll, once, and a command through the engine's own code.
void run_engine_poll(const wchar_t* send) {
  // The stop event is never set, so nothing cancels the poll; the engine's own results are only
  // printed and never add to `failures`.
  const SyncEvent stop(EventReset::Manual);
  MediaSessionOwner owner;
  media_sessions_open(owner, system_media_session_source());
  MediaSnapshot out;
  poll_media_sessions(out, owner, stop, true, true);
  std::printf("engine poll: kind %u, app id \"%ls\", playing %u, buttons %u%u%u, progress %.3f, title \"%ls\",\n",
              out.kind, out.appId.c_str(), out.playing, out.canPrevious, out.canPlayPause, out.canNext, out.progress,
              out.title ? out.title->c_str() : L"");
  std::printf("             cover %u x %u, accent %06X, token %llu\n", out.track ? out.track->width : 0,
              out.track ? out.track->height : 0, out.track ? out.track->accent : 0,
              static_cast<unsigned long long>(out.token));
  if (send != nullptr) {
    const std::wstring name = send;
    // Every value of `--send` other than next or previous, a misspelt one too, sends PlayPause.
    const PlaybackCommand command = name == L"next"       ? PlaybackCommand::Next
                                    : name == L"previous" ? PlaybackCommand::Previous
                                                          : PlaybackCommand::PlayPause;
    std::printf("sending %ls with token %llu\n", send, static_cast<unsigned long long>(out.token));
    // The command uses the token and playing flag from the snapshot just taken, so it goes through
    // the same owner that this poll filled.
    execute_playback_command(owner, out.token, static_cast<std::uint32_t>(command), out.playing != 0);
  }
  media_sessions_close(owner);
}

// Everything that holds a runtime reference, so that all are gone before RoUninitialize.
int probe(const wchar_t* send) {
  // The header lives on the stack and the reference string borrows `kSessionManagerClass`; its
  // length leaves out the terminating null, so a class name of 60 characters in an array of 61
  // gives 60.
  HSTRING_HEADER header{};
  HSTRING name = nullptr;
  ComPtr<IGlobalSystemMediaTransportControlsSessionManagerStatics> statics;
  HRESULT hr = ::WindowsCreateStringReference(kSessionManagerClass,
                                              static_cast<UINT32>(std::size(kSessionManagerClass) - 1), &header, &name);
  if (SUCCEEDED(hr)) {
    hr = ::RoGetActivationFactory(name, __uuidof(IGlobalSystemMediaTransportControlsSessionManagerStatics),
                                  reinterpret_cast<void**>(statics.GetAddressOf()));
  }
  // Without the factory nothing else can run, so the probe returns 2 before any check is counted.
  if (FAILED(hr)) {
    std::printf("media sessions unavailable: 0x%08lX\n", static_cast<unsigned long>(hr));
    return 2;
  }
  std::printf("session manager factory: ok\n");
  ComPtr<IAsyncOperationOfObject> request;
  ComPtr<IInspectable> result;
  if (check(statics->RequestAsync(&request), "RequestAsync")) result = wait_for_result(request.Get(), "manager");
  ComPtr<IGlobalSystemMediaTransportControlsSessionManager> manager;
  if (result && answers<IGlobalSystemMediaTransportControlsSessionManager>(result.Get(), "manager")) {
    (void)result.As(&manager);
    ComPtr<IGlobalSystemMediaTransportControlsSession> current;
    if (check(manager->GetCurrentSession(&current), "GetCurrentSession")) {
      std::printf("current session: %s\n", current ? "yes" : "none");
    }
    ComPtr<IVectorViewOfObject> sessions;
    UINT32 count = 0;
    // The `&&` means `get_Size` is only called when GetSessions succeeded; with a count of zero
    // the loop below is skipped and only the engine poll follows.
    if (check(manager->GetSessions(&sessions), "GetSessions") && check(sessions->get_Size(&count), "get_Size")) {
      std::printf("%u sessions\n", count);
      for (UINT32 i = 0; i < count; ++i) {
        ComPtr<IInspectable> item;
        std::printf("session %u\n", i);
        // A failed GetAt is counted and skips just that session; the others are still probed in
        // index order.
        if (check(sessions->GetAt(i, &item), "GetAt")) probe_session(item.Get());
      }
    }
  }
  // The engine poll runs even when the manager steps above failed, so its snapshot is always
  // printed.
  run_engine_poll(send);
  std::printf("%s\n", failures == 0 ? "all checks passed" : "SOME CHECKS FAILED");
  return failures == 0 ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // `--send` counts only as the first argument and only with a value after it; a lone `--send` or
  // any other first argument runs the read-only probe.
  const wchar_t* send = argc >= 3 && std::wcscmp(argv[1], L"--send") == 0 ? argv[2] : nullptr;
  // A failed RoInitialize returns 1, the same code as a failed check, not the 2 that means the
  // session manager is missing.
  if (FAILED(::RoInitialize(RO_INIT_MULTITHREADED))) {
    std::printf("RoInitialize failed\n");
    return 1;
  }
  const int code = probe(send);
  ::RoUninitialize();
  return code;
}
