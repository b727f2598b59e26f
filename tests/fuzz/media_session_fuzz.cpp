// An app id, a title and a timeline come from another program. Whatever they are, a
// poll must keep the snapshot's promises: a cleaned app id of at most 512 units, a title
// of 1..120 units without control or bidi units that is the cleaned text (less at most
// the one unit of a split pair), a progress of -1 or 0..1, and no arithmetic that
// overflows (UBSan watches).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>

#include "music/media_sessions.h"
#include "tests/music/fake_media_sessions.h"

namespace {

class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  template <class T>
  T next() {
    T value{};
    const std::size_t n = std::min(sizeof(T), bytes_.size() - at_);
    std::memcpy(&value, bytes_.data() + at_, n);
    at_ += n;
    return value;
  }
  // UTF-16 units, up to max of them.
  std::wstring units(std::size_t max) {
    std::wstring text;
    const std::size_t count = next<std::uint16_t>() % (max + 1);
    for (std::size_t i = 0; i < count && at_ < bytes_.size(); ++i) text.push_back(next<std::uint16_t>());
    return text;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

bool unsafe(wchar_t u) { return u < 0x20 || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069); }

void check_text(const std::wstring& text, std::size_t max) {
  if (text.size() > max) std::abort();
  for (const wchar_t u : text) {
    if (unsafe(u)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orvel;
  Reader in(std::span<const std::uint8_t>(data, size));
  test::FakeMediaSessions fake;
  test::FakeSession session;
  // Half the inputs name a supported player, so that the rest of the poll runs.
  const std::uint8_t choice = in.next<std::uint8_t>();
  session.appId = (choice & 1) ? std::wstring(L"Spotify.exe") : in.units(600);
  session.status = (choice & 2) ? kSessionPlaying : kSessionPaused;
  session.title = in.units(300);
  session.timeline.start = in.next<std::int64_t>();
  session.timeline.end = in.next<std::int64_t>();
  session.timeline.position = in.next<std::int64_t>();
  session.timeline.lastUpdatedRead = (choice & 4) != 0;
  session.timeline.lastUpdated = in.next<std::int64_t>();
  fake.systemNow = in.next<std::int64_t>();
  if (choice & 8) session.rate = in.next<double>();
  fake.sessions = {session};
  fake.current = 0;

  MediaSessionOwner owner;
  media_sessions_open(owner, fake.source());
  const SyncEvent stop(EventReset::Manual);
  MediaSnapshot out;
  poll_media_sessions(out, owner, stop, true, true);
  check_text(out.appId, 512);
  if (out.title) {
    // The cleaned title, or one unit less where the cut split a pair.
    const std::wstring whole = clean_runtime_text(session.title, 120);
    check_text(*out.title, 120);
    if (out.title->empty() || out.title->size() + 1 < whole.size() ||
        whole.compare(0, out.title->size(), *out.title) != 0) {
      std::abort();
    }
  }
  if (!(out.progress == -1.0f || (out.progress >= 0.0f && out.progress <= 1.0f))) std::abort();
  media_sessions_close(owner);
  if (fake.live_references() != 0) std::abort();
  return 0;
}
