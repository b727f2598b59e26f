// The operations the capture thread needs from Core Audio, processes, events and the
// clock. The capture logic (capture_loop.h) is a template over a type that provides
// them: the real one calls Core Audio (core_audio_seam_win.h), the tests' one is
// scripted. Every call returns at once except the three waits, which also wake on the
// worker's stop event.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>

namespace orvel {

// An HRESULT, kept portable: negative is a failure, 0 is S_OK.
using HResult = std::int32_t;
inline constexpr HResult kSOk = 0;
[[nodiscard]] constexpr bool hr_failed(HResult hr) { return hr < 0; }

// How a wait on the stop event (and possibly one more event) ended.
enum class WaitResult : std::uint8_t { Stopped, Signalled, TimedOut, Failed };

// AUDCLNT_BUFFERFLAGS_SILENT: the packet is to be treated as silence.
inline constexpr std::uint32_t kBufferFlagSilent = 0x2;

// Handles are owned by the values the operations return: Process (opened for limited
// query information and synchronisation), Meter (a session's peak meter), Activation
// (a pending process-loopback activation), Client (the activated audio client) and
// Stream (a started capture with its buffer event). Each is empty (false) on failure
// and gives up what it holds when destroyed.
template <class P>
concept CoreAudioSeam = requires(P p, std::uint32_t u, std::wstring& text, float& peak, const std::uint8_t*& data,
                                 std::uint32_t& out, const typename P::Process& process, const typename P::Meter& meter,
                                 typename P::Activation& activation, typename P::Client& client,
                                 typename P::Stream& stream) {
  // Joins COM's multithreaded apartment and makes the device enumerator; false when
  // either fails (whatever worked is undone when the value is destroyed).
  { p.open() } -> std::same_as<bool>;
  { p.now_ms() } -> std::same_as<std::uint64_t>;
  { p.wait_stop(u) } -> std::same_as<WaitResult>;

  // Scan: the active render endpoints, one endpoint's session list, one session of it.
  { p.list_endpoints(out) } -> std::same_as<bool>;
  { p.list_sessions(u, out) } -> std::same_as<bool>;
  { p.session_is_active(u) } -> std::same_as<bool>;
  { p.session_process_id(u, out) } -> std::same_as<HResult>;
  { p.session_meter(u) } -> std::same_as<typename P::Meter>;
  p.end_scan();
  { p.read_peak(meter, peak) } -> std::same_as<bool>;

  { p.open_process(u) } -> std::same_as<typename P::Process>;
  { p.process_image_path(process, text) } -> std::same_as<bool>;
  { p.process_app_id(process) } -> std::same_as<std::wstring>;
  { p.process_runs(process) } -> std::same_as<bool>;

  // Process loopback: start it, wait for its completion, take its client.
  { p.begin_activation(u) } -> std::same_as<typename P::Activation>;
  { p.wait_activation(activation, u) } -> std::same_as<WaitResult>;
  { p.activated_client(activation) } -> std::same_as<typename P::Client>;

  // Shared-mode capture at 44100 Hz, 2 channels, 16 bits.
  { p.start_capture(client) } -> std::same_as<typename P::Stream>;
  { p.wait_packets(stream, u) } -> std::same_as<WaitResult>;
  { p.next_packet_size(stream, out) } -> std::same_as<HResult>;
  { p.get_buffer(stream, data, out, out) } -> std::same_as<HResult>;
  { p.release_buffer(stream, u) } -> std::same_as<HResult>;
  p.stop_capture(stream);
};

}  // namespace orvel
