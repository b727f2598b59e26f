// Test substitute for the swap chain's frame-latency waitable object, which not every
// system offers: an auto-reset event, signalled at first and again after each Present.
#include "engine/frame_latency.h"

namespace orvel {

HRESULT limit_frame_latency(IDXGISwapChain1*) { return S_OK; }

HANDLE open_frame_latency_waitable(IDXGISwapChain1*) { return ::CreateEventW(nullptr, FALSE, TRUE, nullptr); }

void frame_presented(HANDLE waitable) { ::SetEvent(waitable); }

}  // namespace orvel
