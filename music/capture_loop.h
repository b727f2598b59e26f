// The capture thread's decisions: which audio session belongs to the published player,
// per-process loopback capture into the analyzer, the silence gap, the level-meter
// fallback and the MusicStatus codes. Written over CoreAudioSeam so that the same loop
// runs on Core Audio and on a scripted platform.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <string_view>

#include "music/core_audio_seam.h"
#include "music/media_worker.h"
#include "music/player_identity.h"
#include "music/band_analyzer.h"

namespace orvel {

inline constexpr std::uint32_t kCaptureSampleRate = 44100;
// YouTube Music: the one player whose audio a browser carries.
inline constexpr std::uint32_t kBrowserPlayerKind = 3;

struct CaptureTimings {
  static constexpr std::uint32_t kNoTargetWaitMs = 200;
  static constexpr std::uint32_t kNoCandidateWaitMs = 400;
  static constexpr std::uint32_t kActivationWaitMs = 800;
  static constexpr std::uint32_t kPacketWaitMs = 80;
  static constexpr std::uint64_t kSilenceGapMs = 251;
  static constexpr std::uint64_t kFallbackMs = 4500;
  static constexpr std::uint32_t kFallbackTickMs = 24;
};

struct ScanLimits {
  static constexpr std::uint32_t kEndpoints = 16;
  static constexpr std::uint32_t kSessionsPerEndpoint = 256;
};

// The image path after its last "/" or "\" (the whole path when there is none).
[[nodiscard]] inline std::wstring_view executable_name(std::wstring_view path) {
  const std::size_t slash = path.find_last_of(L"/\\");
  return slash == std::wstring_view::npos ? path : path.substr(slash + 1);
}

// One little-endian signed 16-bit sample as a float in -1..1.
[[nodiscard]] inline float pcm16_sample(const std::uint8_t* bytes) {
  const auto value = static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8)));
  return static_cast<float>(value) / 32768.0f;
}

// The meter fallback spreads one peak over the bands, falling 2% per band.
inline void meter_fallback_bars(float peak, std::span<float, kBandCount> bars) {
  for (std::size_t i = 0; i < bars.size(); ++i) {
    bars[i] = std::clamp(peak * (1.0f - 0.02f * static_cast<float>(i)), 0.0f, 1.0f);
  }
}

template <CoreAudioSeam P>
class CaptureLoop {
 public:
  CaptureLoop(MediaWorker& worker, P& platform) : worker_(worker), p_(platform) {}

  // The thread body: passes until the stop event is set.
  void run() {
    if (!p_.open()) {
      set_music_status(worker_, MusicStatus::SessionsUnavailable);
      return;
    }
    // A stop event that cannot be waited on ends the thread rather than spinning.
    while (p_.wait_stop(0) == WaitResult::TimedOut) pass();
  }

 private:
  struct Candidate {
    std::uint32_t pid = 0;
    typename P::Process process{};
    typename P::Meter meter{};
  };

  enum class CaptureEnd : std::uint8_t { Healthy, Unhealthy };

  void pass() {
    const CaptureTarget target = take_capture_target(worker_);
    if (target.kind == 0) {
      set_music_status(worker_, published_sessions_available(worker_) ? MusicStatus::WaitingForPlayer
                                                                      : MusicStatus::SessionsUnavailable);
      clear_published_levels(worker_);
      (void)p_.wait_stop(CaptureTimings::kNoTargetWaitMs);
      return;
    }
    Candidate candidate = scan(target);
    if (!candidate.process) {
      set_music_status(
          worker_, target.kind == kBrowserPlayerKind ? MusicStatus::YouTubeMusicShared : MusicStatus::WaitingForPlayer);
      clear_published_levels(worker_);
      (void)p_.wait_stop(CaptureTimings::kNoCandidateWaitMs);
      return;
    }
    // A browser carries every tab's sound, so YouTube Music is never captured by process.
    if (target.kind != kBrowserPlayerKind) {
      typename P::Client client = activate(candidate.pid);
      if (client && holds(target, candidate)) {
        set_music_status(worker_, MusicStatus::IsolatedCapture);
        if (capture(target, candidate, client) == CaptureEnd::Healthy) return;
      }
    }
    meter_fallback(target, candidate);
  }

  [[nodiscard]] bool holds(const CaptureTarget& target, const Candidate& candidate) {
    return capture_target_holds(worker_, target, [&] { return p_.process_runs(candidate.process); });
  }

  // The loudest matching active session; ties keep the one met first.
  Candidate scan(const CaptureTarget& target) {
    Candidate best;
    float bestPeak = -1.0f;
    std::uint32_t endpoints = 0;
    if (p_.list_endpoints(endpoints)) {
      for (std::uint32_t e = 0; e < std::min(endpoints, ScanLimits::kEndpoints); ++e) {
        std::uint32_t sessions = 0;
        if (!p_.list_sessions(e, sessions)) continue;
        for (std::uint32_t s = 0; s < std::min(sessions, ScanLimits::kSessionsPerEndpoint); ++s) {
          if (!p_.session_is_active(s)) continue;
          std::uint32_t pid = 0;
          // A session shared by several processes answers with a success code other than S_OK.
          if (p_.session_process_id(s, pid) != kSOk || pid == 0) continue;
          typename P::Process process = p_.open_process(pid);
          if (!process) continue;
          std::wstring path;
          if (!p_.process_image_path(process, path)) continue;
          const std::wstring appId = p_.process_app_id(process);
          if (!session_process_matches(static_cast<PlayerKind>(target.kind), target.appId, appId,
                                       executable_name(path))) {
            continue;
          }
          typename P::Meter meter = p_.session_meter(s);
          float peak = 0.0f;
          if (!meter || !p_.read_peak(meter, peak) || !std::isfinite(peak) || !(peak > bestPeak)) continue;
          bestPeak = peak;
          best = Candidate{pid, std::move(process), std::move(meter)};
        }
      }
    }
    p_.end_scan();
    return best;
  }

  typename P::Client activate(std::uint32_t pid) {
    typename P::Activation activation = p_.begin_activation(pid);
    if (!activation) return {};
    if (p_.wait_activation(activation, CaptureTimings::kActivationWaitMs) != WaitResult::Signalled) return {};
    return p_.activated_client(activation);
  }

  CaptureEnd capture(const CaptureTarget& target, const Candidate& candidate, typename P::Client& client) {
    typename P::Stream stream = p_.start_capture(client);
    if (!stream) return CaptureEnd::Unhealthy;
    publish_levels(worker_, target, zeros_);
    analyzer_.init(kCaptureSampleRate);
    std::uint64_t lastPacket = p_.now_ms();
    bool healthy = true;
    for (;;) {
      if (!holds(target, candidate)) break;
      const WaitResult woke = p_.wait_packets(stream, CaptureTimings::kPacketWaitMs);
      if (woke == WaitResult::Stopped || woke == WaitResult::Failed) break;
      if (!holds(target, candidate)) break;
      if (woke == WaitResult::Signalled) healthy = drain(target, candidate, stream, lastPacket);
      if (!healthy) break;
      if (p_.now_ms() - lastPacket >= CaptureTimings::kSilenceGapMs) publish_levels(worker_, target, zeros_);
    }
    p_.stop_capture(stream);
    return healthy ? CaptureEnd::Healthy : CaptureEnd::Unhealthy;
  }

  // Reads every packet that is ready; false when a capture call failed.
  bool drain(const CaptureTarget& target, const Candidate& candidate, typename P::Stream& stream,
             std::uint64_t& lastPacket) {
    for (;;) {
      if (!holds(target, candidate)) return true;
      std::uint32_t size = 0;
      if (hr_failed(p_.next_packet_size(stream, size))) return false;
      if (size == 0) return true;
      const std::uint8_t* data = nullptr;
      std::uint32_t frames = 0;
      std::uint32_t flags = 0;
      if (hr_failed(p_.get_buffer(stream, data, frames, flags))) return false;
      const bool silent = (flags & kBufferFlagSilent) != 0 || data == nullptr;
      bool produced = false;
      for (std::uint32_t i = 0; i < frames; ++i) {
        const float left = silent ? 0.0f : pcm16_sample(data + i * 4);
        const float right = silent ? 0.0f : pcm16_sample(data + i * 4 + 2);
        if (analyzer_.push(left, right, levels_)) produced = true;
      }
      if (hr_failed(p_.release_buffer(stream, frames))) return false;
      lastPacket = p_.now_ms();
      if (produced && holds(target, candidate)) publish_levels(worker_, target, levels_);
    }
  }

  void meter_fallback(const CaptureTarget& target, const Candidate& candidate) {
    set_music_status(worker_, MusicStatus::LevelMeter);
    const std::uint64_t deadline = p_.now_ms() + CaptureTimings::kFallbackMs;
    for (;;) {
      if (!holds(target, candidate)) break;
      float peak = 0.0f;
      if (!p_.read_peak(candidate.meter, peak) || !std::isfinite(peak)) break;
      meter_fallback_bars(peak, levels_);
      publish_levels(worker_, target, levels_);
      if (p_.now_ms() >= deadline) break;
      if (p_.wait_stop(CaptureTimings::kFallbackTickMs) != WaitResult::TimedOut) break;
    }
    clear_published_levels(worker_);
  }

  MediaWorker& worker_;
  P& p_;
  SpectrumAnalyzer analyzer_;
  BandLevels levels_{};
  const BandLevels zeros_{};
};

// The capture thread's body over platform p.
template <CoreAudioSeam P>
void run_capture_thread(MediaWorker& worker, P& platform) {
  CaptureLoop<P>(worker, platform).run();
}

}  // namespace orvel
