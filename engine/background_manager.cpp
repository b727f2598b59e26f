#include "engine/background_manager.h"

#include <utility>

namespace orvel {

namespace {

constexpr std::chrono::milliseconds kStatusPoll{25};

}  // namespace

BackgroundWork::BackgroundWork(std::wstring dataFolder, const BackgroundPlatform& platform)
    : dataFolder_(std::move(dataFolder)), platform_(platform) {}

void BackgroundWork::thread_main() noexcept {
  const bool inApartment = platform_.enter(platform_.context);
  for (;;) {
    BackgroundRequest request;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return pending_ != 0 || stop_.load() != 0; });
      // Closing drops a still frame that has not begun, but not a restore: with the
      // engine gone nothing else would put the user's own background back.
      if (stop_.load() != 0 && !(pending_ != 0 && request_.enabled == 0)) break;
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
  std::lock_guard lock(mutex_);
  ended_ = true;
  changed_.notify_all();
}

BackgroundManager::BackgroundManager(std::wstring dataFolder, const BackgroundPlatform& platform,
                                     std::chrono::milliseconds exitLimit)
    : work_(std::make_shared<BackgroundWork>(std::move(dataFolder), platform)), exitLimit_(exitLimit) {
  // The worker keeps its own share of the work.
  worker_ = std::thread([work = work_] { work->thread_main(); });
}

BackgroundManager::~BackgroundManager() {
  std::unique_lock lock(work_->mutex_);
  work_->stop_.store(1);
  work_->changed_.notify_all();
  const bool ended = work_->changed_.wait_for(lock, exitLimit_, [this] { return work_->ended_; });
  lock.unlock();
  // A worker still in the shell after the limit would keep the engine, and its
  // single-instance mutex, alive for good; it ends by itself, or with the process.
  if (ended)
    worker_.join();
  else
    worker_.detach();
}

void BackgroundManager::request_pass(std::uint8_t enabled, const WallpaperSettings& settings,
                                     std::uint32_t paletteIndex) {
  {
    std::lock_guard lock(work_->mutex_);
    const std::uint64_t generation = work_->generation_.fetch_add(1) + 1;
    work_->request_ = BackgroundRequest{enabled, {}, paletteIndex, generation};
    set_visual_part(work_->request_.visual, visual_part(settings));
    work_->pending_ = 1;
    work_->status_.store(BackgroundPassStatus::Working);
  }
  work_->changed_.notify_all();
}

BackgroundPassStatus BackgroundManager::wait_while_working(std::chrono::milliseconds limit) const {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  BackgroundPassStatus status = work_->status_.load();
  while (status == BackgroundPassStatus::Working && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(kStatusPoll);
    status = work_->status_.load();
  }
  return status;
}

}  // namespace orvel
