/*
 * Gives the engine a fixed table of plain functions that reach the media sessions through the
 * Windows Runtime ABI and hand each object on as an opaque MediaObject pointer. An object crosses
 * the table as a raw interface pointer carrying one reference: getters create new references
 * through fetch and hand_out, retain adds one, and the caller gives each back through release.
 * Work the platform does asynchronously, such as the manager, media properties and the thumbnail
 * stream, is started here and then polled by the caller through async_state, and finished with
 * async_result or dropped with async_cancel. Text getters pass their HSTRING through take_text,
 * which frees it whether the read succeeded or not. The functions defined here ignore their void*
 * argument, and the table's self slot is null.
 */
#include "music/media_sessions_win.h"

#include <objidl.h>
#include <roapi.h>
#include <winstring.h>
#include <wrl/client.h>

#include <utility>

#include "music/cover_decode_win.h"
#include "settings/platform/sdk_extras.h"
#include "settings/platform/winrt_media_control.h"

namespace orvel {
namespace {

using media_abi::IAsyncInfo;
using media_abi::IAsyncOperationOfObject;
using Microsoft::WRL::ComPtr;
using Controls = media_abi::IGlobalSystemMediaTransportControlsSessionPlaybackControls;
using Info = media_abi::IGlobalSystemMediaTransportControlsSessionPlaybackInfo;
using Manager = media_abi::IGlobalSystemMediaTransportControlsSessionManager;
using ManagerStatics = media_abi::IGlobalSystemMediaTransportControlsSessionManagerStatics;
using Properties = media_abi::IGlobalSystemMediaTransportControlsSessionMediaProperties;
using Session = media_abi::IGlobalSystemMediaTransportControlsSession;
using Timeline = media_abi::IGlobalSystemMediaTransportControlsSessionTimelineProperties;

// An object travels as the interface pointer the platform handed out (single
// inheritance from IUnknown, so the same address either way); the operation that made
// it knows its interface.
template <class Interface>
Interface* as(MediaObject* object) {
  // No reference is added: the object stays owned by whoever passed it in.
  return reinterpret_cast<Interface*>(object);
}

// Hands the reference a ComPtr holds to the caller.
template <class Interface>
MediaObject* hand_out(ComPtr<Interface>& object) {
  // Detach empties the ComPtr, so the reference it held is not released when the ComPtr goes out
  // of scope; the caller now owns it.
  return reinterpret_cast<MediaObject*>(static_cast<IUnknown*>(object.Detach()));
}

// A getter whose result is a new reference: the object, or null on failure.
template <class Interface, class Call>
MediaObject* fetch(Call&& call) {
  ComPtr<Interface> object;
  // A call that succeeds but writes null still yields null, because detaching an empty ComPtr
  // gives null.
  if (FAILED(call(object.GetAddressOf()))) return nullptr;
  return hand_out(object);
}

// S_OK and S_FALSE (already initialised on this thread) both count as success; a thread already in
// another apartment mode fails.
bool runtime_init(void*) { return SUCCEEDED(::RoInitialize(RO_INIT_MULTITHREADED)); }

// Each successful runtime_init, S_FALSE included, is balanced by one call here.
void runtime_uninit(void*) { ::RoUninitialize(); }

std::uint64_t now_ms(void*) { return ::GetTickCount64(); }

std::int64_t system_time(void*) {
  FILETIME now{};
  ::GetSystemTimeAsFileTime(&now);
  // Joins the two FILETIME halves into one count of 100-ns ticks since 1601 UTC, the same scale as
  // the DateTime that timeline reads. For example, high 1 and low 2 give 0x100000002.
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime);
}

// True only when wait_for times out, that is, when stop stayed unset for ms; a set stop event or
// any other result returns false.
bool wait_step(void*, const SyncEvent& stop, std::uint32_t ms) { return wait_for(stop, ms) == kWaitTimeout; }

MediaObject* retain(void*, MediaObject* object) {
  as<IUnknown>(object)->AddRef();
  return object;
}

void release(void*, MediaObject* object) { as<IUnknown>(object)->Release(); }

ComPtr<IAsyncInfo> async_info(MediaObject* operation) {
  ComPtr<IAsyncInfo> info;
  (void)as<IUnknown>(operation)->QueryInterface(__uuidof(IAsyncInfo), reinterpret_cast<void**>(info.GetAddressOf()));
  return info;
}

AsyncState async_state(void*, MediaObject* operation) {
  const ComPtr<IAsyncInfo> info = async_info(operation);
  media_abi::AsyncStatus status{};
  if (!info || FAILED(info->get_Status(&status))) return AsyncState::Unreadable;
  switch (status) {
    case media_abi::AsyncStatus::Started:
      return AsyncState::Started;
    case media_abi::AsyncStatus::Completed:
      return AsyncState::Completed;
    case media_abi::AsyncStatus::Canceled:
      return AsyncState::Canceled;
    case media_abi::AsyncStatus::Error:
      return AsyncState::Error;
  }
  // Reached by a status value the switch does not name.
  return AsyncState::Unreadable;
}

void async_cancel(void*, MediaObject* operation) {
  if (const ComPtr<IAsyncInfo> info = async_info(operation)) (void)info->Cancel();
}

MediaObject* async_result(void*, MediaObject* operation) {
  // The result is a new reference, or null when GetResults fails.
  return fetch<IInspectable>(
      [&](IInspectable** out) { return as<IAsyncOperationOfObject>(operation)->GetResults(out); });
}

MediaObject* request_manager(void*) {
  HSTRING_HEADER header{};
  HSTRING name = nullptr;
  // Wraps the constant class name without copying it. The header lives on this stack frame, so
  // name is valid only inside this function and needs no delete. The length leaves out the array's
  // terminating null.
  if (FAILED(::WindowsCreateStringReference(media_abi::kSessionManagerClass,
                                            static_cast<UINT32>(std::size(media_abi::kSessionManagerClass) - 1),
                                            &header, &name))) {
    return nullptr;
  }
  ComPtr<ManagerStatics> statics;
  if (FAILED(
          ::RoGetActivationFactory(name, __uuidof(ManagerStatics), reinterpret_cast<void**>(statics.GetAddressOf())))) {
    return nullptr;
  }
  // The factory is released when this function returns. The caller polls the returned operation,
  // whose result is the manager.
  return fetch<IAsyncOperationOfObject>([&](IAsyncOperationOfObject** out) { return statics->RequestAsync(out); });
}

MediaObject* current_session(void*, MediaObject* manager) {
  // Null both when the call fails and when there is no current session.
  return fetch<Session>([&](Session** out) { return as<Manager>(manager)->GetCurrentSession(out); });
}

// Copies at most capacity sessions. For example, 5 sessions and a capacity of 3 return 3, and the
// last two are never read. Each filled slot holds its own reference, or null when that GetAt
// failed. A failure before the loop returns 0 and leaves out untouched.
std::uint32_t list_sessions(void*, MediaObject* manager, MediaObject** out, std::uint32_t capacity) {
  ComPtr<media_abi::IVectorViewOfObject> list;
  UINT32 size = 0;
  if (FAILED(as<Manager>(manager)->GetSessions(&list)) || !list || FAILED(list->get_Size(&size))) return 0;
  const std::uint32_t count = size < capacity ? size : capacity;
  for (std::uint32_t i = 0; i < count; ++i) {
    out[i] = fetch<IInspectable>([&](IInspectable** item) { return list->GetAt(i, item); });
  }
  return count;
}

// Takes ownership of text. On failure it deletes a non-null string; on success
// hstring_to_clean_wstring deletes it. out changes only on success.
bool take_text(HRESULT hr, HSTRING text, std::uint32_t maxUnits, std::wstring& out) {
  if (FAILED(hr)) {
    if (text != nullptr) ::WindowsDeleteString(text);
    return false;
  }
  out = hstring_to_clean_wstring(text, maxUnits);
  return true;
}

bool app_id(void*, MediaObject* session, std::uint32_t maxUnits, std::wstring& out) {
  HSTRING text = nullptr;
  return take_text(as<Session>(session)->get_SourceAppUserModelId(&text), text, maxUnits, out);
}

MediaObject* playback_info(void*, MediaObject* session) {
  return fetch<Info>([&](Info** out) { return as<Session>(session)->GetPlaybackInfo(out); });
}

bool timeline(void*, MediaObject* session, TimelineReading& out) {
  ComPtr<Timeline> properties;
  // A call that succeeds but yields no properties also counts as failure.
  if (FAILED(as<Session>(session)->GetTimelineProperties(&properties)) || !properties) return false;
  media_abi::TimeSpan start{};
  media_abi::TimeSpan end{};
  media_abi::TimeSpan position{};
  if (FAILED(properties->get_StartTime(&start)) || FAILED(properties->get_EndTime(&end)) ||
      FAILED(properties->get_Position(&position))) {
    return false;
  }
  // out is written only after all three spans were read; their Duration values are 100-ns ticks.
  media_abi::DateTime updated{};
  out.start = start.Duration;
  out.end = end.Duration;
  out.position = position.Duration;
  // The update time is optional: when it cannot be read, lastUpdatedRead is false and lastUpdated
  // is left at 0.
  out.lastUpdatedRead = SUCCEEDED(properties->get_LastUpdatedTime(&updated));
  out.lastUpdated = updated.UniversalTime;
  return true;
}

MediaObject* request_properties(void*, MediaObject* session) {
  return fetch<IAsyncOperationOfObject>(
      [&](IAsyncOperationOfObject** out) { return as<Session>(session)->TryGetMediaPropertiesAsync(out); });
}

bool send_command(void*, MediaObject* object, SessionCommand command) {
  Session* const session = as<Session>(object);
  // The operation is dropped at once: the command's effect shows in later polls.
  ComPtr<IInspectable> operation;
  // True means only that the platform call succeeded; whether the player acted is left to later
  // polls.
  switch (command) {
    case SessionCommand::Play:
      return SUCCEEDED(session->TryPlayAsync(&operation));
    case SessionCommand::Pause:
      return SUCCEEDED(session->TryPauseAsync(&operation));
    case SessionCommand::TogglePlayPause:
      return SUCCEEDED(session->TryTogglePlayPauseAsync(&operation));
    case SessionCommand::SkipNext:
      return SUCCEEDED(session->TrySkipNextAsync(&operation));
    case SessionCommand::SkipPrevious:
      return SUCCEEDED(session->TrySkipPreviousAsync(&operation));
  }
  // Reached by a command value the switch does not name.
  return false;
}

bool playback_status(void*, MediaObject* info, std::int32_t& status) {
  media_abi::PlaybackStatus value = 0;
  // The platform's status is passed on as its raw integer, with no mapping.
  if (FAILED(as<Info>(info)->get_PlaybackStatus(&value))) return false;
  status = value;
  return true;
}

MediaObject* controls(void*, MediaObject* info) {
  return fetch<Controls>([&](Controls** out) { return as<Info>(info)->get_Controls(out); });
}

bool playback_rate(void*, MediaObject* info, std::optional<double>& rate) {
  ComPtr<media_abi::IReferenceOfDouble> reference;
  if (FAILED(as<Info>(info)->get_PlaybackRate(&reference))) return false;
  // A missing reference means the session reports no rate: rate stays empty and the call still
  // succeeds. A failed get_Value also leaves rate empty, because it was reset above.
  rate.reset();
  if (!reference) return true;
  DOUBLE value = 0.0;
  if (FAILED(reference->get_Value(&value))) return false;
  rate = value;
  return true;
}

bool control_enabled(void*, MediaObject* object, SessionControl control, bool& enabled) {
  Controls* const controls = as<Controls>(object);
  ::boolean value = 0;
  // Starting at E_INVALIDARG makes a control value outside the switch return false and leaves
  // enabled untouched.
  HRESULT hr = E_INVALIDARG;
  switch (control) {
    case SessionControl::Play:
      hr = controls->get_IsPlayEnabled(&value);
      break;
    case SessionControl::Pause:
      hr = controls->get_IsPauseEnabled(&value);
      break;
    case SessionControl::PlayPauseToggle:
      hr = controls->get_IsPlayPauseToggleEnabled(&value);
      break;
    case SessionControl::Next:
      hr = controls->get_IsNextEnabled(&value);
      break;
    case SessionControl::Previous:
      hr = controls->get_IsPreviousEnabled(&value);
      break;
  }
  if (FAILED(hr)) return false;
  enabled = value != 0;
  return true;
}

bool title(void*, MediaObject* properties, std::uint32_t maxUnits, std::wstring& out) {
  HSTRING text = nullptr;
  return take_text(as<Properties>(properties)->get_Title(&text), text, maxUnits, out);
}

MediaObject* open_thumbnail(void*, MediaObject* properties) {
  ComPtr<media_abi::IRandomAccessStreamReference> thumbnail;
  // No thumbnail gives null. Otherwise the caller polls the returned open operation, whose result
  // is the stream that read_thumbnail takes.
  if (FAILED(as<Properties>(properties)->get_Thumbnail(&thumbnail)) || !thumbnail) return nullptr;
  return fetch<IAsyncOperationOfObject>([&](IAsyncOperationOfObject** out) { return thumbnail->OpenReadAsync(out); });
}

// A clock with no context argument, the form read_cover_file takes.
std::uint64_t tick_count() { return ::GetTickCount64(); }

bool read_thumbnail(void*, MediaObject* stream, const SyncEvent& stop, std::vector<std::uint8_t>& bytes) {
  ComPtr<IStream> com;
  // Wraps the runtime's random-access stream in a classic IStream so read_cover_file can read it,
  // honouring stop.
  if (FAILED(::CreateStreamOverRandomAccessStream(as<IUnknown>(stream), IID_PPV_ARGS(&com)))) return false;
  std::optional<std::vector<std::uint8_t>> file = read_cover_file(com.Get(), stop, &tick_count);
  if (!file) return false;
  // bytes is replaced only when the read succeeded.
  bytes = std::move(*file);
  return true;
}

}  // namespace

std::wstring hstring_to_clean_wstring(HSTRING text, std::uint32_t maxUnits) {
  UINT32 length = 0;
  const wchar_t* raw = ::WindowsGetStringRawBuffer(text, &length);
  // A null raw buffer is read as empty text.
  std::wstring clean =
      clean_runtime_text(raw != nullptr ? std::wstring_view(raw, length) : std::wstring_view(), maxUnits);
  // The string is freed after its text has been copied into clean.
  if (text != nullptr) ::WindowsDeleteString(text);
  return clean;
}

const MediaSessionSource& system_media_session_source() {
  // Built once, with thread-safe static initialisation, and every call returns the same table.
  // Designated initialisers must follow MediaSessionSource's member order.
  static const MediaSessionSource source{
      .self = nullptr,
      .runtime_init = &runtime_init,
      .runtime_uninit = &runtime_uninit,
      .now_ms = &now_ms,
      .system_time = &system_time,
      .wait_step = &wait_step,
      .retain = &retain,
      .release = &release,
      .async_state = &async_state,
      .async_cancel = &async_cancel,
      .async_result = &async_result,
      .request_manager = &request_manager,
      .current_session = &current_session,
      .list_sessions = &list_sessions,
      .app_id = &app_id,
      .playback_info = &playback_info,
      .timeline = &timeline,
      .request_properties = &request_properties,
      .send_command = &send_command,
      .playback_status = &playback_status,
      .controls = &controls,
      .playback_rate = &playback_rate,
      .control_enabled = &control_enabled,
      .title = &title,
      .open_thumbnail = &open_thumbnail,
      .read_thumbnail = &read_thumbnail,
      .decode = &decode_cover_wic,
  };
  return source;
}

}  // namespace orvel
