// An in-process COM server that stands in for the shell's desktop-wallpaper object,
// which Wine lacks. Tests register it in their own prefix under the desktop-wallpaper
// class id (HKLM\Software\Classes\CLSID\{...}\InprocServer32, ThreadingModel Apartment)
// and name its state file in the value FixtureState of the class id's key.
//
// The state file, UTF-8, one setting a line, fields separated by tabs:
//   colour  DECIMAL                              the solid background colour (COLORREF)
//   hang    1                                    every call blocks forever (a hung shell)
//   monitor ID LEFT TOP RIGHT BOTTOM WALLPAPER   one monitor; WALLPAPER may be empty
// SetWallpaper rewrites the monitor's line and appends "set ID PATH" to STATE.log.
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

#include "tests/tools/test_com_object.h"

namespace {

constexpr wchar_t kClassKey[] = L"Software\\Classes\\CLSID\\{C2CF3110-460E-4FC1-B9D0-8A1C0C9CC4BD}";

std::atomic<long> g_objects{0};

struct Monitor {
  std::wstring id;
  RECT rect{};
  std::wstring wallpaper;
};

struct State {
  COLORREF colour = 0;
  bool hang = false;
  std::vector<Monitor> monitors;
};

std::wstring state_path() {
  wchar_t path[1024] = {};
  DWORD bytes = sizeof path;
  if (::RegGetValueW(HKEY_LOCAL_MACHINE, kClassKey, L"FixtureState", RRF_RT_REG_SZ, nullptr, path, &bytes) !=
      ERROR_SUCCESS)
    return {};
  return path;
}

std::string read_all(const std::wstring& path) {
  std::string bytes;
  FILE* f = _wfopen(path.c_str(), L"rb");
  if (!f) return bytes;
  char chunk[4096];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) bytes.append(chunk, n);
  std::fclose(f);
  return bytes;
}

void write_all(const std::wstring& path, const std::string& bytes, const wchar_t* mode) {
  FILE* f = _wfopen(path.c_str(), mode);
  if (!f) return;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

std::wstring widen(const std::string& s) {
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring w(static_cast<std::size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
  return w;
}

std::string narrow(const std::wstring& w) {
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
  std::string s(static_cast<std::size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
  return s;
}

std::vector<std::wstring> fields(const std::wstring& line) {
  std::vector<std::wstring> out(1);
  for (const wchar_t c : line) {
    if (c == L'\t')
      out.emplace_back();
    else if (c != L'\r')
      out.back().push_back(c);
  }
  return out;
}

State load() {
  State state;
  std::wstring text = widen(read_all(state_path()));
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(L'\n', start);
    if (end == std::wstring::npos) end = text.size();
    const std::vector<std::wstring> f = fields(text.substr(start, end - start));
    start = end + 1;
    if (f[0] == L"colour" && f.size() >= 2) state.colour = std::wcstoul(f[1].c_str(), nullptr, 10);
    if (f[0] == L"hang" && f.size() >= 2) state.hang = f[1] == L"1";
    if (f[0] == L"monitor" && f.size() >= 7) {
      Monitor m;
      m.id = f[1];
      m.rect = RECT{std::wcstol(f[2].c_str(), nullptr, 10), std::wcstol(f[3].c_str(), nullptr, 10),
                    std::wcstol(f[4].c_str(), nullptr, 10), std::wcstol(f[5].c_str(), nullptr, 10)};
      m.wallpaper = f[6];
      state.monitors.push_back(m);
    }
  }
  // A hung shell: the caller never gets an answer.
  if (state.hang) ::Sleep(INFINITE);
  return state;
}

void save(const State& state) {
  std::wstring text = L"colour\t" + std::to_wstring(state.colour) + L"\n";
  for (const Monitor& m : state.monitors) {
    text += L"monitor\t" + m.id + L"\t" + std::to_wstring(m.rect.left) + L"\t" + std::to_wstring(m.rect.top) + L"\t" +
            std::to_wstring(m.rect.right) + L"\t" + std::to_wstring(m.rect.bottom) + L"\t" + m.wallpaper + L"\n";
  }
  write_all(state_path(), narrow(text), L"wb");
}

Monitor* find(State& state, LPCWSTR id) {
  if (!id) return nullptr;
  for (Monitor& m : state.monitors)
    if (m.id == id) return &m;
  return nullptr;
}

HRESULT copy_out(const std::wstring& text, LPWSTR* out) {
  if (!out) return E_POINTER;
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  *out = static_cast<LPWSTR>(::CoTaskMemAlloc(bytes));
  if (!*out) return E_OUTOFMEMORY;
  std::memcpy(*out, text.c_str(), bytes);
  return S_OK;
}

class FakeDesktopWallpaper final : public orvel::test::TestComObject<IDesktopWallpaper, IDesktopWallpaper> {
 public:
  FakeDesktopWallpaper() { ++g_objects; }
  ~FakeDesktopWallpaper() override { --g_objects; }

  HRESULT STDMETHODCALLTYPE SetWallpaper(LPCWSTR monitorID, LPCWSTR wallpaper) override {
    State state = load();
    Monitor* m = find(state, monitorID);
    if (!m || !wallpaper) return E_INVALIDARG;
    // The shell refuses a picture it cannot open.
    if (::GetFileAttributesW(wallpaper) == INVALID_FILE_ATTRIBUTES) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    m->wallpaper = wallpaper;
    save(state);
    write_all(state_path() + L".log", narrow(L"set\t" + m->id + L"\t" + wallpaper + L"\n"), L"ab");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetWallpaper(LPCWSTR monitorID, LPWSTR* wallpaper) override {
    State state = load();
    const Monitor* m = find(state, monitorID);
    if (!m) return E_INVALIDARG;
    return copy_out(m->wallpaper, wallpaper);
  }
  HRESULT STDMETHODCALLTYPE GetMonitorDevicePathAt(UINT index, LPWSTR* monitorID) override {
    const State state = load();
    if (index >= state.monitors.size()) return E_INVALIDARG;
    return copy_out(state.monitors[index].id, monitorID);
  }
  HRESULT STDMETHODCALLTYPE GetMonitorDevicePathCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = static_cast<UINT>(load().monitors.size());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetMonitorRECT(LPCWSTR monitorID, RECT* rect) override {
    State state = load();
    const Monitor* m = find(state, monitorID);
    if (!m || !rect) return E_INVALIDARG;
    *rect = m->rect;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetBackgroundColor(COLORREF) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetBackgroundColor(COLORREF* color) override {
    if (!color) return E_POINTER;
    *color = load().colour;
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

STDAPI DllGetClassObject(REFCLSID clsid, REFIID riid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (clsid != CLSID_DesktopWallpaper) return CLASS_E_CLASSNOTAVAILABLE;
  return g_factory.QueryInterface(riid, out);
}

STDAPI DllCanUnloadNow() { return g_objects.load() == 0 ? S_OK : S_FALSE; }
