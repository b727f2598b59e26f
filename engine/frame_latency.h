// Where a swap chain's frame pacing comes from. The shipped engine asks the swap chain
// for its frame-latency waitable object (frame_latency_win.cpp); a test build links a
// substitute instead, for systems whose swap chains have no such object.
#pragma once

#include <dxgi1_2.h>
#include <windows.h>

namespace orvel {

// Limits the swap chain to one queued frame.
[[nodiscard]] HRESULT limit_frame_latency(IDXGISwapChain1* swapChain);

// A handle, owned by the caller, that is signalled whenever the swap chain can take the
// next frame; null on failure.
[[nodiscard]] HANDLE open_frame_latency_waitable(IDXGISwapChain1* swapChain);

// Called after every Present with the handle from open_frame_latency_waitable.
void frame_presented(HANDLE waitable);

}  // namespace orvel
