// A scripted CoreAudioSeam for the capture loop. Time is the fake's own: waits advance
// it and return at once, so a loop runs on the test thread and stops at `stopAt`. Each
// wait's asked length is recorded, since the clock alone cannot tell a shorter wait.
// Every call (but the process check, which runs under the worker's lock) first runs
// the actions that are due and records the worker's state when it has signalled.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "music/core_audio_seam.h"
#include "music/media_worker.h"

namespace orvel::test {

// Script for one pid. opens false makes open_process return the empty Process. pathReadable false
// makes process_image_path fail while still filling the path. running is what process_runs
// reports.
struct FakeProcess {
  std::wstring imagePath;
  std::wstring appId;
  bool opens = true;
  bool pathReadable = true;
  bool running = true;
};

// One audio session on an endpoint. pidResult is returned while pid is still written out. hasMeter
// false yields an empty Meter. peakReadable false makes read_peak fail after writing peak.
struct FakeSession {
  std::uint32_t pid = 0;
  float peak = 0.5f;
  bool active = true;
  HResult pidResult = kSOk;
  bool hasMeter = true;
  bool peakReadable = true;
};

struct FakeEndpoint {
  std::vector<FakeSession> sessions;
  bool opens = true;
};

// Refused makes begin_activation return an empty Activation. NoClient completes, but
// activated_client gives an invalid Client. NeverCompletes lets wait_activation run for the whole
// length it was asked.
enum class ActivationOutcome : std::uint8_t { Client, Refused, NoClient, NeverCompletes };

struct FakePacket {
  std::vector<std::int16_t> samples;  // interleaved left, right
  std::uint32_t flags = 0;
  // get_buffer still reports frames and flags but hands out a null data pointer.
  bool nullData = false;
  HResult sizeResult = kSOk;
  HResult getResult = kSOk;
  HResult releaseResult = kSOk;
  // Two samples make one frame, so 6 samples give 3 frames and an odd trailing sample is dropped.
  [[nodiscard]] std::uint32_t frames() const { return static_cast<std::uint32_t>(samples.size() / 2); }
};

// The buffer event fires at `at` with these packets ready (none: an event with no packet).
struct FakeBufferEvent {
  std::uint64_t at = 0;
  std::vector<FakePacket> packets;
};

// One wait the loop asked for: which and how long (the fake's clock may cut it short).
enum class WaitKind : std::uint8_t { Stop, Activation, Packets };
struct RecordedWait {
  WaitKind kind = WaitKind::Stop;
  std::uint32_t ms = 0;
  bool operator==(const RecordedWait&) const = default;
};

// The worker's state at a call after it had signalled its changed event.
struct Observation {
  std::uint64_t at = 0;
  MusicStatus status = MusicStatus::Idle;
  BandLevels levels{};
};

class FakeCoreAudio {
 public:
  // The fake clock starts here, and every recorded time, stopAt and action key is an absolute time
  // on this clock.
  static constexpr std::uint64_t kStart = 10000;
  // An activation that completes does so this many fake milliseconds into its wait, whatever
  // length was asked.
  static constexpr std::uint64_t kActivationDelayMs = 5;

  struct Process {
    std::uint32_t pid = 0;
    // Pid 0 marks the empty handle.
    explicit operator bool() const { return pid != 0; }
  };
  struct Meter {
    const FakeSession* session = nullptr;
    explicit operator bool() const { return session != nullptr; }
  };
  struct Activation {
    std::uint32_t pid = 0;
    ActivationOutcome outcome = ActivationOutcome::Refused;
    explicit operator bool() const { return pid != 0; }
  };
  struct Client {
    bool valid = false;
    explicit operator bool() const { return valid; }
  };
  struct Stream {
    bool valid = false;
    std::deque<FakePacket> ready;
    std::vector<std::uint8_t> bytes;
    explicit operator bool() const { return valid; }
  };

  explicit FakeCoreAudio(MediaWorker& worker) : worker_(worker) {}

  // The script.
  bool opens = true;
  bool endpointsListed = true;
  std::vector<FakeEndpoint> endpoints;
  std::map<std::uint32_t, FakeProcess> processes;
  std::map<std::uint32_t, ActivationOutcome> activations;  // missing: Client
  bool streamStarts = true;
  std::deque<FakeBufferEvent> bufferEvents;
  // Any wait that would reach this time returns Stopped with the clock set to it. Buffer events at
  // or after it never fire.
  std::uint64_t stopAt = kStart + 1000;
  // Callbacks keyed by fake time, which observe runs once the clock reaches them. The multimap
  // keeps several actions at one time in insertion order.
  std::multimap<std::uint64_t, std::function<void()>> actions;

  // What happened.
  std::vector<Observation> observed;
  // Fake time of each list_endpoints call.
  std::vector<std::uint64_t> scans;
  std::vector<std::pair<std::uint64_t, std::uint32_t>> activationsBegun;  // time, pid
  // Frame count passed to each release_buffer, in call order.
  std::vector<std::uint32_t> releasedFrames;
  std::vector<RecordedWait> waits;
  int streamsStarted = 0;
  int streamsStopped = 0;

  [[nodiscard]] std::uint64_t now() const { return now_; }

  // CoreAudioSeam.
  bool open() {
    observe();
    return opens;
  }
  std::uint64_t now_ms() {
    observe();
    return now_;
  }
  WaitResult wait_stop(std::uint32_t ms) {
    observe();
    waits.push_back({WaitKind::Stop, ms});
    return advance(ms);
  }

  bool list_endpoints(std::uint32_t& count) {
    observe();
    scans.push_back(now_);
    count = static_cast<std::uint32_t>(endpoints.size());
    return endpointsListed;
  }
  // Selects the endpoint that the session calls below read until end_scan. endpoints.at throws on
  // an index out of range, and the count is filled even when opens is false.
  bool list_sessions(std::uint32_t endpoint, std::uint32_t& count) {
    current_ = &endpoints.at(endpoint);
    count = static_cast<std::uint32_t>(current_->sessions.size());
    return current_->opens;
  }
  // These session calls do no observation and read current_, so they belong between list_sessions
  // and end_scan.
  bool session_is_active(std::uint32_t s) { return current_->sessions.at(s).active; }
  HResult session_process_id(std::uint32_t s, std::uint32_t& pid) {
    pid = current_->sessions.at(s).pid;
    return current_->sessions.at(s).pidResult;
  }
  Meter session_meter(std::uint32_t s) {
    const FakeSession& session = current_->sessions.at(s);
    // The meter points into the scripted endpoint, so read_peak sees any change that an action
    // later makes to that session's peak.
    return session.hasMeter ? Meter{&session} : Meter{};
  }
  void end_scan() { current_ = nullptr; }
  bool read_peak(const Meter& meter, float& peak) {
    observe();
    peak = meter.session->peak;
    return meter.session->peakReadable;
  }

  Process open_process(std::uint32_t pid) {
    const auto it = processes.find(pid);
    // A pid with no scripted entry, or whose opens is false, gives the empty Process.
    return it != processes.end() && it->second.opens ? Process{pid} : Process{};
  }
  bool process_image_path(const Process& process, std::wstring& path) {
    const FakeProcess& p = processes.at(process.pid);
    path = p.imagePath;
    return p.pathReadable;
  }
  std::wstring process_app_id(const Process& process) { return processes.at(process.pid).appId; }
  // Runs under the worker's lock: no observation here.
  bool process_runs(const Process& process) { return processes.at(process.pid).running; }

  Activation begin_activation(std::uint32_t pid) {
    observe();
    activationsBegun.emplace_back(now_, pid);
    const auto it = activations.find(pid);
    // A pid missing from activations completes with a Client.
    const ActivationOutcome outcome = it == activations.end() ? ActivationOutcome::Client : it->second;
    return outcome == ActivationOutcome::Refused ? Activation{} : Activation{pid, outcome};
  }
  WaitResult wait_activation(Activation& activation, std::uint32_t ms) {
    observe();
    waits.push_back({WaitKind::Activation, ms});
    // NeverCompletes only lets time pass, ending TimedOut or Stopped. Any other outcome ends after
    // kActivationDelayMs and turns a timeout into Signalled. With stopAt 11000, a wait begun at
    // 10000 returns Signalled at 10005, while one begun at 10998 returns Stopped at 11000.
    if (activation.outcome == ActivationOutcome::NeverCompletes) return advance(ms);
    const WaitResult r = advance(kActivationDelayMs);
    return r == WaitResult::TimedOut ? WaitResult::Signalled : r;
  }
  Client activated_client(Activation& activation) { return Client{activation.outcome == ActivationOutcome::Client}; }

  Stream start_capture(Client&) {
    observe();
    // With streamStarts false the Stream is empty and streamsStarted is left unchanged.
    if (!streamStarts) return {};
    ++streamsStarted;
    return Stream{true, {}, {}};
  }
  WaitResult wait_packets(Stream& stream, std::uint32_t ms) {
    observe();
    waits.push_back({WaitKind::Packets, ms});
    // Only the front event is considered, and it fires if it falls within this wait and before
    // stopAt. The clock jumps to its time (never backwards), its packets queue on the stream, and
    // the wait reports Signalled. From 10000 with ms 100, an event at 10050 fires at 10050. An
    // event at 10200 stays queued, and the wait times out at 10100.
    if (!bufferEvents.empty() && bufferEvents.front().at <= now_ + ms && bufferEvents.front().at < stopAt) {
      now_ = std::max(now_, bufferEvents.front().at);
      for (FakePacket& p : bufferEvents.front().packets) stream.ready.push_back(std::move(p));
      bufferEvents.pop_front();
      return WaitResult::Signalled;
    }
    return advance(ms);
  }
  HResult next_packet_size(Stream& stream, std::uint32_t& frames) {
    observe();
    frames = 0;
    // An empty queue reports zero frames with success, which is how a drain loop learns it is
    // done.
    if (stream.ready.empty()) return kSOk;
    if (hr_failed(stream.ready.front().sizeResult)) return stream.ready.front().sizeResult;
    frames = stream.ready.front().frames();
    return kSOk;
  }
  HResult get_buffer(Stream& stream, const std::uint8_t*& data, std::uint32_t& frames, std::uint32_t& flags) {
    observe();
    // Reads the front packet, so it must follow a next_packet_size that found frames.
    const FakePacket& p = stream.ready.front();
    if (hr_failed(p.getResult)) return p.getResult;
    // Samples are re-encoded as little-endian 16-bit bytes in the stream's own buffer; -2 becomes
    // 0xFFFE, stored as FE then FF. The pointer stays valid until the next get_buffer on that
    // stream.
    stream.bytes.clear();
    for (const std::int16_t s : p.samples) {
      const auto u = static_cast<std::uint16_t>(s);
      stream.bytes.push_back(static_cast<std::uint8_t>(u & 0xFF));
      stream.bytes.push_back(static_cast<std::uint8_t>(u >> 8));
    }
    data = p.nullData ? nullptr : stream.bytes.data();
    frames = p.frames();
    flags = p.flags;
    return kSOk;
  }
  HResult release_buffer(Stream& stream, std::uint32_t frames) {
    observe();
    releasedFrames.push_back(frames);
    // The packet leaves the queue even when its releaseResult is a failure.
    const HResult hr = stream.ready.front().releaseResult;
    stream.ready.pop_front();
    return hr;
  }
  void stop_capture(Stream&) {
    observe();
    ++streamsStopped;
  }

 private:
  void observe() {
    // The zero-length wait consumes the changed event's signal, so each signalled change is
    // recorded once. The status is decoded from the low 16 bits minus one.
    if (wait_for(worker_.changed_event(), 0) == 0) {
      const std::uint32_t word = worker_.status_word();
      observed.push_back({now_, static_cast<MusicStatus>((word & 0xFFFF) - 1), worker_.copy_levels()});
    }
    // Due actions run after the observation, in time order. Each action is erased before it runs,
    // so an action that schedules more does not disturb the loop.
    while (!actions.empty() && actions.begin()->first <= now_) {
      const auto action = std::move(actions.begin()->second);
      actions.erase(actions.begin());
      action();
    }
  }

  WaitResult advance(std::uint32_t ms) {
    // Reaching stopAt exactly counts as stopped: from 10990, a 10 ms wait with stopAt 11000
    // returns Stopped at 11000.
    if (now_ + ms >= stopAt) {
      now_ = std::max(now_, stopAt);
      return WaitResult::Stopped;
    }
    now_ += ms;
    return WaitResult::TimedOut;
  }

  MediaWorker& worker_;
  std::uint64_t now_ = kStart;
  // The endpoint chosen by list_sessions; it is null outside a scan.
  const FakeEndpoint* current_ = nullptr;
};

// Checks at compile time that the fake meets the seam concept that the capture loop is written
// against.
static_assert(CoreAudioSeam<FakeCoreAudio>);

}  // namespace orvel::test
