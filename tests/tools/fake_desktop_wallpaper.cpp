// An in-process COM server that stands in for the shell's desktop-wallpaper object,
// which Wine lacks. Its state lives in the file that fake_shell_state.h describes.
#include <windows.h>

#include <objbase.h>
#include <shobjidl.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <new>
#include <string>
#include <vector>

#include "tests/tools/fake_shell_state.h"
#include "tests/tools/test_com_object.h"
#include "tests/tools/utf8_text.h"

namespace {

// Counts the FakeDesktopWallpaper objects alive; the constructor and destructor keep it, and
// DllCanUnloadNow lets the module go only at zero.
std::atomic<long> g_objects{0};

using Monitor = orvel::test::ShellMonitor;
using State = orvel::test::ShellState;

// The state file's path comes from the FixtureState value under kShellClassKey; an absent value,
// or one longer than the 1024-character buffer, gives an empty path.
std::wstring state_path() {
  wchar_t path[1024] = {};
  DWORD bytes = sizeof path;
  if (::RegGetValueW(HKEY_LOCAL_MACHINE, orvel::test::kShellClassKey, L"FixtureState", RRF_RT_REG_SZ, nullptr, path,
                     &bytes) != ERROR_SUCCESS)
    return {};
  return path;
}

// Reads the whole file in 4096-byte chunks; a file that cannot be opened reads as empty.
std::string read_all(const std::wstring& path) {
  std::string bytes;
  FILE* f = _wfopen(path.c_str(), L"rb");
  if (!f) return bytes;
  char chunk[4096];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) bytes.append(chunk, n);
  std::fclose(f);
  return bytes;
}

// "wb" replaces the file and "ab" appends to it; a file that cannot be opened is skipped without a
// report.
void write_all(const std::wstring& path, const std::string& bytes, const wchar_t* mode) {
  FILE* f = _wfopen(path.c_str(), mode);
  if (!f) return;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// The state as call finds it.
State load(const wchar_t* call) {
  // Each method reads the file afresh, so a test can change the state between calls.
  const State state = orvel::test::parse_shell_state(orvel::test::from_utf8(read_all(state_path())));
  // A hung shell: the caller never gets an answer. FILE.hung tells a test a caller is stuck.
  if (state.hang) {
    // The marker is written before the endless sleep, because after it this thread never returns
    // to the caller.
    write_all(state_path() + L".hung", "hung", L"wb");
    ::Sleep(INFINITE);
  }
  // A shell held at one call, so that a test can act while the caller waits for it.
  if (state.pause == call) {
    // Polls every 10 ms for FILE.resume. The state returned is the one read before the pause, so
    // changes made while paused reach only the next call.
    write_all(state_path() + L".paused", "paused", L"wb");
    const std::wstring resume = state_path() + L".resume";
    while (::GetFileAttributesW(resume.c_str()) == INVALID_FILE_ATTRIBUTES) ::Sleep(10);
  }
  return state;
}

// Rewrites the whole file as UTF-8 text of the formatted state.
void save(const State& state) {
  write_all(state_path(), orvel::test::to_utf8(orvel::test::format_shell_state(state)), L"wb");
}

// Exact match on the monitor id; a null id finds nothing, which the callers answer with
// E_INVALIDARG.
Monitor* find(State& state, LPCWSTR id) {
  if (!id) return nullptr;
  for (Monitor& m : state.monitors)
    if (m.id == id) return &m;
  return nullptr;
}

// The terminating null is copied too: "ab" takes 3 wchar_t, 6 bytes. The memory comes from
// CoTaskMemAlloc, so the caller frees it with CoTaskMemFree.
HRESULT copy_out(const std::wstring& text, LPWSTR* out) {
  if (!out) return E_POINTER;
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  *out = static_cast<LPWSTR>(::CoTaskMemAlloc(bytes));
  if (!*out) return E_OUTOFMEMORY;
  std::memcpy(*out, text.c_str(), bytes);
  return S_OK;
}

// Serves the monitor list, each monitor's wallpaper and rectangle, and the background colour from
// the state file; every other IDesktopWallpaper method answers E_NOTIMPL.
class FakeDesktopWallpaper final : public orvel::test::TestComObject<IDesktopWallpaper, IDesktopWallpaper> {
 public:
  FakeDesktopWallpaper() { ++g_objects; }
  ~FakeDesktopWallpaper() override { --g_objects; }

  // The state is changed and saved only after the monitor, the argument and the picture file all
  // pass, and the "set" line goes to FILE.log only after the save; a refused call leaves both
  // untouched.
  HRESULT STDMETHODCALLTYPE SetWallpaper(LPCWSTR monitorID, LPCWSTR wallpaper) override {
    State state = load(L"SetWallpaper");
    Monitor* m = find(state, monitorID);
    if (!m || !wallpaper) return E_INVALIDARG;
    // The shell refuses a picture it cannot open.
    if (::GetFileAttributesW(wallpaper) == INVALID_FILE_ATTRIBUTES) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    m->wallpaper = wallpaper;
    save(state);
    write_all(state_path() + L".log", orvel::test::to_utf8(L"set\t" + m->id + L"\t" + wallpaper + L"\n"), L"ab");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetWallpaper(LPCWSTR monitorID, LPWSTR* wallpaper) override {
    State state = load(L"GetWallpaper");
    const Monitor* m = find(state, monitorID);
    if (!m) return E_INVALIDARG;
    return copy_out(m->wallpaper, wallpaper);
  }
  // The index is checked against the monitor count of the same load, so it cannot pass the end.
  HRESULT STDMETHODCALLTYPE GetMonitorDevicePathAt(UINT index, LPWSTR* monitorID) override {
    const State state = load(L"GetMonitorDevicePathAt");
    if (index >= state.monitors.size()) return E_INVALIDARG;
    return copy_out(state.monitors[index].id, monitorID);
  }
  // A null pointer is refused before load, so it never meets a hang or a pause.
  HRESULT STDMETHODCALLTYPE GetMonitorDevicePathCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = static_cast<UINT>(load(L"GetMonitorDevicePathCount").monitors.size());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetMonitorRECT(LPCWSTR monitorID, RECT* rect) override {
    State state = load(L"GetMonitorRECT");
    const Monitor* m = find(state, monitorID);
    if (!m || !rect) return E_INVALIDARG;
    *rect = m->rect;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetBackgroundColor(COLORREF) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetBackgroundColor(COLORREF* color) override {
    if (!color) return E_POINTER;
    *color = load(L"GetBackgroundColor").colour;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetPosition(DESKTOP_WALLPAPER_POSITION) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetPosition(DESKTOP_WALLPAPER_POSITION*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetSlideshow(IShellItemArray*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetSlideshow(IShellItemArray**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetSlideshowOptions(DESKTOP_SLIDESHOW_OPTIONS, UINT) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetSlideshowOptions(DESKTOP_SLIDESHOW_OPTIONS*, UINT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE AdvanceSlideshow(LPCWSTR, DESKTOP_SLIDESHOW_DIRECTION) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetStatus(DESKTOP_SLIDESHOW_STATE*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Enable(WINBOOL) override { return E_NOTIMPL; }
};

// The factory is one static object, so its reference counts are fixed and it is never deleted.
class Factory final : public IClassFactory {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IClassFactory) {
      *out = static_cast<IClassFactory*>(this);
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // One static factory for the module's lifetime.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  // *out is cleared first, so every failure, aggregation included, leaves the caller a null
  // pointer.
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    auto* object = new (std::nothrow) FakeDesktopWallpaper();
    if (!object) return E_OUTOFMEMORY;
    const HRESULT hr = object->QueryInterface(riid, out);
    object->Release();
    return hr;
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }
};

Factory g_factory;

}  // namespace

// Only CLSID_DesktopWallpaper is served, and every request gets the same static factory.
STDAPI DllGetClassObject(REFCLSID clsid, REFIID riid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (clsid != CLSID_DesktopWallpaper) return CLASS_E_CLASSNOTAVAILABLE;
  return g_factory.QueryInterface(riid, out);
}

// LockServer keeps no count, so only live wallpaper objects keep the module loaded.
STDAPI DllCanUnloadNow() { return g_objects.load() == 0 ? S_OK : S_FALSE; }
