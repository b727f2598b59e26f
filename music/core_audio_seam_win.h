// CoreAudioSeam on Windows: Core Audio endpoints and sessions, process queries, process
// loopback activation and shared-mode capture. Lives on the capture thread, which it
// joins to COM's multithreaded apartment.
#pragma once

#include <windows.h>

#include <audioclient.h>
#include <audiopolicy.h>
#include <endpointvolume.h>
#include <mmdeviceapi.h>
#include <wrl/client.h>

#include <cstdint>
#include <optional>
#include <string>

#include "music/capture_activation_win.h"
#include "music/core_audio_seam.h"
#include "music/sync_event.h"
#include "settings/platform/owned.h"
#include "settings/platform/sdk_extras.h"

namespace orvel {

// Forward declaration for the thread function's parameter.
class MediaWorker;

// Owns the COM apartment, the device enumerator and the current scan's collections; CaptureLoop
// holds it by reference for the thread's life.
class CoreAudioPlatform {
 public:
  using Process = win::UniqueHandle;
  using Meter = Microsoft::WRL::ComPtr<IAudioMeterInformation>;
  using Client = Microsoft::WRL::ComPtr<IAudioClient>;

  // A pending process-loopback activation: the handler carries the target pid, completion event
  // and resulting client; the operation is the async call's handle.
  struct Activation {
    Microsoft::WRL::ComPtr<CaptureActivation> handler;
    Microsoft::WRL::ComPtr<IActivateAudioInterfaceAsyncOperation> operation;
    explicit operator bool() const noexcept { return handler && operation; }
  };

  // A started capture. client is set only once Start succeeded, and stop_capture uses it to stop
  // the stream.
  struct Stream {
    Client client;
    Microsoft::WRL::ComPtr<IAudioCaptureClient> capture;
    // Auto-reset, so each wake by wait_packets consumes the signal and the next waits for new
    // data.
    SyncEvent buffer{EventReset::Auto};
    explicit operator bool() const noexcept { return client && capture; }
  };

  // Waits also wake on stop, the worker's stop event.
  explicit CoreAudioPlatform(const SyncEvent& stop) noexcept : stop_(stop) {}
  // Copying is removed; the instance owns the apartment and COM references and holds the stop
  // event by reference.
  CoreAudioPlatform(const CoreAudioPlatform&) = delete;
  CoreAudioPlatform& operator=(const CoreAudioPlatform&) = delete;

  [[nodiscard]] bool open();
  [[nodiscard]] std::uint64_t now_ms();
  [[nodiscard]] WaitResult wait_stop(std::uint32_t ms);

  [[nodiscard]] bool list_endpoints(std::uint32_t& count);
  [[nodiscard]] bool list_sessions(std::uint32_t endpoint, std::uint32_t& count);
  [[nodiscard]] bool session_is_active(std::uint32_t session);
  [[nodiscard]] HResult session_process_id(std::uint32_t session, std::uint32_t& pid);
  [[nodiscard]] Meter session_meter(std::uint32_t session);
  void end_scan();
  [[nodiscard]] bool read_peak(const Meter& meter, float& peak);

  [[nodiscard]] Process open_process(std::uint32_t pid);
  [[nodiscard]] bool process_image_path(const Process& process, std::wstring& path);
  [[nodiscard]] std::wstring process_app_id(const Process& process);
  [[nodiscard]] bool process_runs(const Process& process);

  [[nodiscard]] Activation begin_activation(std::uint32_t pid);
  [[nodiscard]] WaitResult wait_activation(Activation& activation, std::uint32_t ms);
  [[nodiscard]] Client activated_client(Activation& activation);

  [[nodiscard]] Stream start_capture(Client& client);
  [[nodiscard]] WaitResult wait_packets(Stream& stream, std::uint32_t ms);
  [[nodiscard]] HResult next_packet_size(Stream& stream, std::uint32_t& frames);
  [[nodiscard]] HResult get_buffer(Stream& stream, const std::uint8_t*& data, std::uint32_t& frames,
                                   std::uint32_t& flags);
  [[nodiscard]] HResult release_buffer(Stream& stream, std::uint32_t frames);
  void stop_capture(Stream& stream);

 private:
  // The current endpoint's session at index, or empty when there is no list or the lookup fails.
  [[nodiscard]] Microsoft::WRL::ComPtr<IAudioSessionControl> session(std::uint32_t index);

  // The worker's stop event; it must outlive the platform.
  const SyncEvent& stop_;
  // Declared before the COM references so that it is left after they are released.
  std::optional<win::ComApartment> apartment_;
  // Created by open; empty until then, and list_endpoints fails while it is.
  Microsoft::WRL::ComPtr<IMMDeviceEnumerator> enumerator_;
  // Live only between list_endpoints and end_scan.
  Microsoft::WRL::ComPtr<IMMDeviceCollection> endpoints_;
  // The session list of the endpoint listed last; live only until the next list_sessions or
  // end_scan.
  Microsoft::WRL::ComPtr<IAudioSessionEnumerator> sessions_;
};

// Fails the build if any seam operation is missing or returns the wrong type.
static_assert(CoreAudioSeam<CoreAudioPlatform>);

// The capture thread's body on Core Audio; context is unused.
void core_audio_capture_thread(MediaWorker& worker, void* context);

}  // namespace orvel
