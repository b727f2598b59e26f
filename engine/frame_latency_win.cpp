/*
 * Gets frame pacing from DXGI through the IDXGISwapChain2 interface. A swap chain that lacks it
 * makes these functions return the failing HRESULT or a null handle, and nothing else is tried.
 */
#include "engine/frame_latency.h"

#include <dxgi1_3.h>
#include <wrl/client.h>

namespace orvel {

using Microsoft::WRL::ComPtr;

HRESULT limit_frame_latency(IDXGISwapChain1* swapChain) {
  ComPtr<IDXGISwapChain2> chain;
  const HRESULT hr = swapChain->QueryInterface(IID_PPV_ARGS(&chain));
  if (FAILED(hr)) return hr;
  return chain->SetMaximumFrameLatency(1);
}

HANDLE open_frame_latency_waitable(IDXGISwapChain1* swapChain) {
  ComPtr<IDXGISwapChain2> chain;
  if (FAILED(swapChain->QueryInterface(IID_PPV_ARGS(&chain)))) return nullptr;
  return chain->GetFrameLatencyWaitableObject();
}

// DXGI signals the waitable object itself.
void frame_presented(HANDLE) {}

}  // namespace orvel
