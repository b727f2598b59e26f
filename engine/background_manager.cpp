#include "engine/background_manager.h"

#include <utility>

namespace orvel {

namespace {

constexpr std::chrono::milliseconds kStatusPoll{25};

}  // namespace

BackgroundManager::BackgroundManager(std::wstring dataFolder, const BackgroundPlatform& platform)
    : dataFolder_(std::move(dataFolder)), platform_(platform) {
  worker_ = std::thread([this] { thread_main(); });
}

BackgroundManager::~BackgroundManager() {
  {
    std::lock_guard lock(mutex_);
    stop_ = 1;
  }
  wake_.notify_one();
  worker_.join();
}

void BackgroundManager::request_pass(std::uint8_t enabled, const WallpaperSettings& settings,
                                     std::uint32_t paletteIndex) {
  {
    std::lock_guard lock(mutex_);
    const std::uint64_t generation = generation_.fetch_add(1) + 1;
    request_ = BackgroundRequest{enabled, {}, paletteIndex, generation};
    set_visual_part(request_.visual, visual_part(settings));
    pending_ = 1;
    status_.store(BackgroundPassStatus::Working);
  }
  wake_.notify_one();
}

BackgroundPassStatus BackgroundManager::wait_while_working(std::chrono::milliseconds limit) const {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  BackgroundPassStatus status = status_.load();
  while (status == BackgroundPassStatus::Working && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(kStatusPoll);
    status = status_.load();
  }
  return status;
}

void BackgroundManager::thread_main() noexcept {
  const bool inApartment = platform_.enter(platform_.context);
  for (;;) {
    BackgroundRequest request;
    {
      std::unique_lock lock(mutex_);
      // A pending request is always taken before a stop.
      wake_.wait(lock, [this] { return pending_ != 0 || stop_ != 0; });
      if (pending_ == 0) break;
      request = request_;
      pending_ = 0;
    }
    const bool ok = inApartment && !dataFolder_.empty() && platform_.run_pass(*this, request, platform_.context);
    std::lock_guard lock(mutex_);
    // A pass overtaken by a newer request publishes nothing: the newer one will.
    if (generation_.load() == request.generation) {
      if (!ok)
        status_.store(BackgroundPassStatus::Failed);
      else
        status_.store(request.enabled == 1 ? BackgroundPassStatus::Set : BackgroundPassStatus::Restored);
    }
  }
  if (inApartment) platform_.leave(platform_.context);
}

}  // namespace orvel
