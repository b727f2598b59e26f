/*
 * Implements the capture seam on Windows as thin wrappers over Core Audio and process calls. A
 * scan lists the active render endpoints, then one endpoint's sessions, into members that later
 * index-based calls read; end_scan releases both. Every wait goes through wait_for or wait_for_any
 * with the worker's stop event first, so index 0 means stop and index 1 the other event. A
 * process-loopback activation runs asynchronously and is awaited on its handler's completion
 * event. Its client is then started for event-driven 44100 Hz stereo 16-bit shared capture.
 */
#include "music/core_audio_seam_win.h"

#include <cwchar>

#include "music/capture_loop.h"
#include "settings/process_helpers.h"

namespace orvel {
namespace {

using Microsoft::WRL::ComPtr;

// Maps a wait index to a WaitResult: the stop event is always passed first, so 0 is Stopped and 1
// is the second event; any other value, such as an error code, becomes Failed.
WaitResult wait_result(int woke) {
  switch (woke) {
    case 0:
      return WaitResult::Stopped;
    case 1:
      return WaitResult::Signalled;
    case kWaitTimeout:
      return WaitResult::TimedOut;
    default:
      return WaitResult::Failed;
  }
}

// Loopback of the target's audio, event driven, converted by the platform to our format.
constexpr DWORD kStreamFlags =
    AUDCLNT_STREAMFLAGS_LOOPBACK | AUDCLNT_STREAMFLAGS_EVENTCALLBACK | AUDCLNT_STREAMFLAGS_AUTOCONVERTPCM;
// Pins the combined flag value, so a change to any of the three flags stops the build.
static_assert(kStreamFlags == 0x80060000);

// Size of the app id buffer, in wide characters.
constexpr UINT32 kAppIdChars = 512;

// Looked up once through a function-local static; empty when kernel32 is not loaded or does not
// export the function, and callers then treat every process as having no app id.
GetApplicationUserModelIdFn app_user_model_id_function() {
  static const GetApplicationUserModelIdFn fn = [] {
    const HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
    if (kernel == nullptr) return GetApplicationUserModelIdFn{};
    // Through void(*)() so that the compiler accepts the change of function type.
    return reinterpret_cast<GetApplicationUserModelIdFn>(
        reinterpret_cast<void (*)()>(::GetProcAddress(kernel, "GetApplicationUserModelId")));
  }();
  return fn;
}

}  // namespace

// The apartment stays engaged even when joining fails, so its destructor still runs when the
// platform goes away.
bool CoreAudioPlatform::open() {
  apartment_.emplace(COINIT_MULTITHREADED);
  if (!apartment_->ok()) return false;
  return SUCCEEDED(::CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL,
                                      IID_PPV_ARGS(enumerator_.ReleaseAndGetAddressOf())));
}

std::uint64_t CoreAudioPlatform::now_ms() { return ::GetTickCount64(); }

WaitResult CoreAudioPlatform::wait_stop(std::uint32_t ms) { return wait_result(wait_for(stop_, ms)); }

// endpoints_ is reset first, so a failed call leaves no stale collection and a following
// list_sessions fails on the empty pointer.
bool CoreAudioPlatform::list_endpoints(std::uint32_t& count) {
  count = 0;
  endpoints_.Reset();
  if (!enumerator_ ||
      FAILED(enumerator_->EnumAudioEndpoints(eRender, DEVICE_STATE_ACTIVE, endpoints_.ReleaseAndGetAddressOf()))) {
    return false;
  }
  UINT n = 0;
  if (FAILED(endpoints_->GetCount(&n))) return false;
  count = n;
  return true;
}

// sessions_ is replaced for each endpoint, so the session indices passed to the calls below refer
// to the endpoint listed last. A negative count is rejected before the cast to unsigned.
bool CoreAudioPlatform::list_sessions(std::uint32_t endpoint, std::uint32_t& count) {
  count = 0;
  sessions_.Reset();
  ComPtr<IMMDevice> device;
  ComPtr<IAudioSessionManager2> manager;
  int n = 0;
  if (!endpoints_ || FAILED(endpoints_->Item(endpoint, &device)) ||
      FAILED(device->Activate(__uuidof(IAudioSessionManager2), CLSCTX_ALL, nullptr,
                              reinterpret_cast<void**>(manager.GetAddressOf()))) ||
      FAILED(manager->GetSessionEnumerator(&sessions_)) || FAILED(sessions_->GetCount(&n)) || n < 0) {
    // Any failure leaves sessions_ empty, so session() then returns nothing and every session
    // query fails.
    sessions_.Reset();
    return false;
  }
  count = static_cast<std::uint32_t>(n);
  return true;
}

ComPtr<IAudioSessionControl> CoreAudioPlatform::session(std::uint32_t index) {
  ComPtr<IAudioSessionControl> control;
  // A failed GetSession leaves control empty, which callers treat as a missing session.
  if (sessions_) (void)sessions_->GetSession(static_cast<int>(index), &control);
  return control;
}

bool CoreAudioPlatform::session_is_active(std::uint32_t index) {
  const ComPtr<IAudioSessionControl> control = session(index);
  AudioSessionState state = AudioSessionStateInactive;
  return control && SUCCEEDED(control->GetState(&state)) && state == AudioSessionStateActive;
}

// Returns GetProcessId's own result, success codes included, so the scan can tell S_OK from the
// code given for a session shared by several processes; E_FAIL when the session is missing.
HResult CoreAudioPlatform::session_process_id(std::uint32_t index, std::uint32_t& pid) {
  pid = 0;
  ComPtr<IAudioSessionControl2> control;
  const ComPtr<IAudioSessionControl> plain = session(index);
  if (!plain) return E_FAIL;
  if (const HRESULT hr = plain.As(&control); FAILED(hr)) return hr;
  DWORD id = 0;
  const HRESULT hr = control->GetProcessId(&id);
  pid = id;
  return hr;
}

CoreAudioPlatform::Meter CoreAudioPlatform::session_meter(std::uint32_t index) {
  Meter meter;
  // Queries the session control for its peak meter; the Meter stays empty when either step fails.
  if (const ComPtr<IAudioSessionControl> control = session(index)) (void)control.As(&meter);
  return meter;
}

// Drops the session list before the endpoint collection, so nothing from one scan is kept into the
// next pass.
void CoreAudioPlatform::end_scan() {
  sessions_.Reset();
  endpoints_.Reset();
}

bool CoreAudioPlatform::read_peak(const Meter& meter, float& peak) {
  return meter && SUCCEEDED(meter->GetPeakValue(&peak));
}

CoreAudioPlatform::Process CoreAudioPlatform::open_process(std::uint32_t pid) {
  // Limited query access serves the image path and app id; SYNCHRONIZE is needed for the
  // zero-timeout wait in process_runs. A failed open gives an empty handle.
  return Process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, pid));
}

bool CoreAudioPlatform::process_image_path(const Process& process, std::wstring& path) {
  path = orvel::process_image_path(process.get());
  return !path.empty();
}

std::wstring CoreAudioPlatform::process_app_id(const Process& process) {
  const GetApplicationUserModelIdFn get = app_user_model_id_function();
  if (get == nullptr) return {};
  wchar_t buffer[kAppIdChars];
  UINT32 length = kAppIdChars;
  // Any result other than ERROR_SUCCESS yields an empty id. wcsnlen caps the length at the buffer
  // size even without a terminator.
  if (get(process.get(), &length, buffer) != ERROR_SUCCESS) return {};
  return std::wstring(buffer, ::wcsnlen(buffer, kAppIdChars));
}

bool CoreAudioPlatform::process_runs(const Process& process) {
  // A process handle is signalled once the process exits, so only WAIT_TIMEOUT means it still
  // runs; WAIT_FAILED also counts as not running.
  return ::WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT;
}

CoreAudioPlatform::Activation CoreAudioPlatform::begin_activation(std::uint32_t pid) {
  Activation activation;
  activation.handler = CaptureActivation::create(pid);
  if (!activation.handler) return {};
  // The operation is stored alongside the handler, and Activation is true only when both are set.
  if (FAILED(::ActivateAudioInterfaceAsync(VIRTUAL_AUDIO_DEVICE_PROCESS_LOOPBACK, __uuidof(IAudioClient),
                                           activation.handler->property(), activation.handler.Get(),
                                           activation.operation.GetAddressOf()))) {
    return {};
  }
  return activation;
}

WaitResult CoreAudioPlatform::wait_activation(Activation& activation, std::uint32_t ms) {
  // Index 1 is the handler's completion event. The caller takes the client only on Signalled.
  return wait_result(wait_for_any({&stop_, &activation.handler->completed()}, ms));
}

CoreAudioPlatform::Client CoreAudioPlatform::activated_client(Activation& activation) {
  return activation.handler->client();
}

// The buffer event is checked before any client call, because SetEventHandle needs a valid handle.
CoreAudioPlatform::Stream CoreAudioPlatform::start_capture(Client& client) {
  Stream stream;
  if (!stream.buffer.valid()) return {};
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = 2;
  format.nSamplesPerSec = kCaptureSampleRate;
  format.wBitsPerSample = 16;
  // Two channels of 2 bytes give 4 bytes per frame, so the rate is 44100 × 4 = 176400 bytes per
  // second; pcm16_sample reads frame i at offsets i×4 and i×4+2.
  format.nBlockAlign = 4;
  format.nAvgBytesPerSec = kCaptureSampleRate * 4;
  format.cbSize = 0;
  if (FAILED(client->Initialize(AUDCLNT_SHAREMODE_SHARED, kStreamFlags, 0, 0, &format, nullptr)) ||
      FAILED(client->SetEventHandle(stream.buffer.native_handle())) ||
      FAILED(client->GetService(IID_PPV_ARGS(stream.capture.GetAddressOf()))) || FAILED(client->Start())) {
    return {};
  }
  // The client is stored only after Start succeeds; an empty Stream is false, and the caller
  // returns before stop_capture.
  stream.client = client;
  return stream;
}

WaitResult CoreAudioPlatform::wait_packets(Stream& stream, std::uint32_t ms) {
  return wait_result(wait_for_any({&stop_, &stream.buffer}, ms));
}

// Reports frames in the next packet; 0 ends a drain.
HResult CoreAudioPlatform::next_packet_size(Stream& stream, std::uint32_t& frames) {
  UINT32 n = 0;
  const HRESULT hr = stream.capture->GetNextPacketSize(&n);
  frames = n;
  return hr;
}

HResult CoreAudioPlatform::get_buffer(Stream& stream, const std::uint8_t*& data, std::uint32_t& frames,
                                      std::uint32_t& flags) {
  BYTE* bytes = nullptr;
  UINT32 n = 0;
  DWORD f = 0;
  // Device position and timestamp are not requested. Each successful call must be matched by
  // release_buffer with the same frame count.
  const HRESULT hr = stream.capture->GetBuffer(&bytes, &n, &f, nullptr, nullptr);
  data = bytes;
  frames = n;
  flags = f;
  return hr;
}

HResult CoreAudioPlatform::release_buffer(Stream& stream, std::uint32_t frames) {
  return stream.capture->ReleaseBuffer(frames);
}

void CoreAudioPlatform::stop_capture(Stream& stream) {
  // The capture client and the buffer event go with the stream.
  if (stream.client) (void)stream.client->Stop();
}

void core_audio_capture_thread(MediaWorker& worker, void*) {
  // The platform lives on this thread's stack, so the COM apartment is joined and left by the
  // capture thread itself.
  CoreAudioPlatform platform(worker.stop_event());
  run_capture_thread(worker, platform);
}

}  // namespace orvel
