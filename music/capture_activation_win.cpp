/*
 * Implements the completion handler for a process-loopback audio activation. create gives the
 * caller one reference. property() exposes a blob that names the target process and its process
 * tree. When the platform calls ActivateCompleted, the handler records the outcome and any
 * IAudioClient, then sets the completed event, after which client() and outcome() may be read.
 */
#include "music/capture_activation_win.h"

#include <new>

namespace orvel {

using Microsoft::WRL::ComPtr;

CaptureActivation::CaptureActivation(DWORD processId) noexcept {
  params_.ActivationType = AUDIOCLIENT_ACTIVATION_TYPE_PROCESS_LOOPBACK;
  params_.ProcessLoopbackParams.TargetProcessId = processId;
  params_.ProcessLoopbackParams.ProcessLoopbackMode = PROCESS_LOOPBACK_MODE_INCLUDE_TARGET_PROCESS_TREE;
  // The blob points into this object, which never moves; nothing here is for PropVariantClear.
  property_.vt = VT_BLOB;
  property_.blob.cbSize = sizeof(params_);
  property_.blob.pBlobData = reinterpret_cast<BYTE*>(&params_);
}

ComPtr<CaptureActivation> CaptureActivation::create(DWORD processId) noexcept {
  // Adopts the creation reference. Not Attach: MinGW-w64's Attach adds a reference.
  ComPtr<CaptureActivation> activation;
  *activation.ReleaseAndGetAddressOf() = new (std::nothrow) CaptureActivation(processId);
  // nothrow new may give null; if the event is invalid, Reset drops the only reference and deletes
  // the object.
  if (activation && !activation->completed_.valid()) activation.Reset();
  return activation;
}

HRESULT CaptureActivation::QueryInterface(REFIID iid, void** out) noexcept {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (iid == __uuidof(IUnknown) || iid == __uuidof(IActivateAudioInterfaceCompletionHandler) ||
      iid == __uuidof(IAgileObject)) {
    *out = static_cast<IActivateAudioInterfaceCompletionHandler*>(this);
    AddRef();
    return S_OK;
  }
  return E_NOINTERFACE;
}

ULONG CaptureActivation::AddRef() noexcept { return references_.fetch_add(1, std::memory_order_relaxed) + 1; }

ULONG CaptureActivation::Release() noexcept {
  // acq_rel makes every earlier use by other holders happen before the delete.
  const ULONG left = references_.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (left == 0) delete this;
  return left;
}

HRESULT CaptureActivation::ActivateCompleted(IActivateAudioInterfaceAsyncOperation* operation) noexcept {
  HRESULT result = E_FAIL;
  ComPtr<IUnknown> activated;
  const HRESULT query =
      operation != nullptr ? operation->GetActivateResult(&result, activated.GetAddressOf()) : E_POINTER;
  // The query's own failure wins over the activation result.
  outcome_ = FAILED(query) ? query : result;
  if (SUCCEEDED(query) && SUCCEEDED(result) && activated) {
    client_.Reset();
    (void)activated.As(&client_);
  }
  // Set last, so a waiter that sees the event also sees outcome_ and client_.
  completed_.set();
  return S_OK;
}

}  // namespace orvel
