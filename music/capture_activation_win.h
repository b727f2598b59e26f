// The completion object of a process-loopback activation. The platform calls
// ActivateCompleted on a thread of its own and keeps its own reference for as long as
// it may call, so the object lives by its atomic reference count.
#pragma once

#include <windows.h>

#include <audioclient.h>
#include <mmdeviceapi.h>
#include <propidl.h>
#include <wrl/client.h>

#include <atomic>

#include "music/sync_event.h"
#include "settings/platform/sdk_extras.h"

namespace orvel {

class CaptureActivation final : public IActivateAudioInterfaceCompletionHandler {
 public:
  // Reference count 1, for the caller; null when the completion event cannot be made.
  [[nodiscard]] static Microsoft::WRL::ComPtr<CaptureActivation> create(DWORD processId) noexcept;

  // IUnknown, IActivateAudioInterfaceCompletionHandler and IAgileObject.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) noexcept override;
  ULONG STDMETHODCALLTYPE AddRef() noexcept override;
  ULONG STDMETHODCALLTYPE Release() noexcept override;
  HRESULT STDMETHODCALLTYPE ActivateCompleted(IActivateAudioInterfaceAsyncOperation* operation) noexcept override;

  // The activation property value: a blob of the process-loopback parameters.
  [[nodiscard]] PROPVARIANT* property() noexcept { return &property_; }
  // Manual-reset; set once ActivateCompleted has run.
  [[nodiscard]] const SyncEvent& completed() const noexcept { return completed_; }
  // The activated client, and what the activation ended with (the failure of the
  // result query itself when that failed). Read only after completed() is set.
  [[nodiscard]] Microsoft::WRL::ComPtr<IAudioClient> client() const noexcept { return client_; }
  [[nodiscard]] HRESULT outcome() const noexcept { return outcome_; }

 private:
  explicit CaptureActivation(DWORD processId) noexcept;
  ~CaptureActivation() = default;

  AUDIOCLIENT_ACTIVATION_PARAMS params_{};
  PROPVARIANT property_{};
  SyncEvent completed_{EventReset::Manual};
  Microsoft::WRL::ComPtr<IAudioClient> client_;
  HRESULT outcome_ = E_PENDING;
  std::atomic<ULONG> references_{1};
};

static_assert(sizeof(AUDIOCLIENT_ACTIVATION_PARAMS) == 12);

}  // namespace orvel
