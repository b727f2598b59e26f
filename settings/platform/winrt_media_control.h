// The Windows Runtime interfaces of Windows.Media.Control (and the few generic ones
// they hand out) that the media-session source calls, declared at the ABI level: the
// MinGW-w64 headers have none of them. Written from the public API documentation.
//
// Where the order of the methods comes from: the reference pages of Windows.Media.Control
// list members alphabetically, so each interface's order (and IID) is taken from its
// definition in the Windows metadata as the interface tables of the published Windows
// bindings reference show it ("windows::Media::Control::I..._Vtbl" and
// "windows::Foundation::..._Vtbl" at microsoft.github.io/windows-docs-rs). Each table
// starts after IInspectable's six methods. An interface ends with the last method used
// here; the slots after it are never called, so they are left out.
//
// tests/tools/media_session_probe.cpp checks these on a real Windows system in one run.
#pragma once

#include <windows.h>

#include <hstring.h>
#include <inspectable.h>

// Left unformatted: the formatter does not read MIDL_INTERFACE as a declaration.
// clang-format off
namespace orvel::media_abi {

// Windows.Foundation.TimeSpan and DateTime: 100-ns ticks (DateTime since 1601).
struct TimeSpan {
  INT64 Duration;
};
struct DateTime {
  INT64 UniversalTime;
};

// GlobalSystemMediaTransportControlsSessionPlaybackStatus, a 32-bit enumeration.
using PlaybackStatus = INT32;

// Windows.Foundation.IAsyncInfo, which every asynchronous operation also answers to:
// get_Id, get_Status, get_ErrorCode, Cancel (then Close, unused). Declared here rather
// than taken from asyncinfo.h, whose namespaces differ between toolchains.
enum class AsyncStatus : INT32 { Started = 0, Completed = 1, Canceled = 2, Error = 3 };
MIDL_INTERFACE("00000036-0000-0000-c000-000000000046")
IAsyncInfo : public IInspectable {
  virtual HRESULT STDMETHODCALLTYPE get_Id(UINT32* id) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Status(AsyncStatus* status) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ErrorCode(HRESULT* errorCode) = 0;
  virtual HRESULT STDMETHODCALLTYPE Cancel() = 0;
};

// IAsyncOperation<T> for a T that is an object (runtime class or interface): after
// IInspectable, put_Completed, get_Completed, GetResults (Windows.Foundation's
// IAsyncOperation_Vtbl). Never queried for, so it needs no IID here.
struct IAsyncOperationOfObject : public IInspectable {
  virtual HRESULT STDMETHODCALLTYPE put_Completed(IUnknown* handler) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Completed(IUnknown** handler) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetResults(IInspectable** results) = 0;
};

// IVectorView<T> for an object T: GetAt, get_Size (then IndexOf, GetMany, unused).
struct IVectorViewOfObject : public IInspectable {
  virtual HRESULT STDMETHODCALLTYPE GetAt(UINT32 index, IInspectable** item) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Size(UINT32* size) = 0;
};

// IReference<Double>: get_Value.
struct IReferenceOfDouble : public IInspectable {
  virtual HRESULT STDMETHODCALLTYPE get_Value(DOUBLE* value) = 0;
};

// Windows.Storage.Streams.IRandomAccessStreamReference: OpenReadAsync, whose result is
// an IRandomAccessStreamWithContentType.
MIDL_INTERFACE("33ee3134-1dd6-4e3a-8067-d1c162e8642b")
IRandomAccessStreamReference : public IInspectable {
  virtual HRESULT STDMETHODCALLTYPE OpenReadAsync(IAsyncOperationOfObject** operation) = 0;
};

MIDL_INTERFACE("6501a3e6-bc7a-503a-bb1b-68f158f3fb03")
IGlobalSystemMediaTransportControlsSessionPlaybackControls : public IInspectable {
  virtual HRESULT STDMETHODCALLTYPE get_IsPlayEnabled(::boolean* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsPauseEnabled(::boolean* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsStopEnabled(::boolean* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsRecordEnabled(::boolean* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsFastForwardEnabled(::boolean* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsRewindEnabled(::boolean* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsNextEnabled(::boolean* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsPreviousEnabled(::boolean* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsChannelUpEnabled(::boolean* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsChannelDownEnabled(::boolean* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsPlayPauseToggleEnabled(::boolean* value) = 0;
};

MIDL_INTERFACE("94b4b6cf-e8ba-51ad-87a7-c10ade106127")
IGlobalSystemMediaTransportControlsSessionPlaybackInfo : public IInspectable {
  virtual HRESULT STDMETHODCALLTYPE get_Controls(IGlobalSystemMediaTransportControlsSessionPlaybackControls *
                                                 *value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_PlaybackStatus(PlaybackStatus* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_PlaybackType(IInspectable** value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_AutoRepeatMode(IInspectable** value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_PlaybackRate(IReferenceOfDouble** value) = 0;
};

MIDL_INTERFACE("ede34136-6f25-588d-8ecf-ea5b6735aaa5")
IGlobalSystemMediaTransportControlsSessionTimelineProperties : public IInspectable {
  virtual HRESULT STDMETHODCALLTYPE get_StartTime(TimeSpan* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_EndTime(TimeSpan* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_MinSeekTime(TimeSpan* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_MaxSeekTime(TimeSpan* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Position(TimeSpan* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_LastUpdatedTime(DateTime* value) = 0;
};

MIDL_INTERFACE("68856cf6-adb4-54b2-ac16-05837907acb6")
IGlobalSystemMediaTransportControlsSessionMediaProperties : public IInspectable {
  virtual HRESULT STDMETHODCALLTYPE get_Title(HSTRING* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Subtitle(HSTRING* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_AlbumArtist(HSTRING* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Artist(HSTRING* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_AlbumTitle(HSTRING* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_TrackNumber(INT32* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Genres(IInspectable** value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_AlbumTrackCount(INT32* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_PlaybackType(IInspectable** value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Thumbnail(IRandomAccessStreamReference** value) = 0;
};

// The Try...Async commands give an IAsyncOperation<Boolean>, only ever released here.
MIDL_INTERFACE("7148c835-9b14-5ae2-ab85-dc9b1c14e1a8")
IGlobalSystemMediaTransportControlsSession : public IInspectable {
  virtual HRESULT STDMETHODCALLTYPE get_SourceAppUserModelId(HSTRING* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE TryGetMediaPropertiesAsync(IAsyncOperationOfObject** operation) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetTimelineProperties(IGlobalSystemMediaTransportControlsSessionTimelineProperties *
                                                          *value) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetPlaybackInfo(IGlobalSystemMediaTransportControlsSessionPlaybackInfo *
                                                    *value) = 0;
  virtual HRESULT STDMETHODCALLTYPE TryPlayAsync(IInspectable** operation) = 0;
  virtual HRESULT STDMETHODCALLTYPE TryPauseAsync(IInspectable** operation) = 0;
  virtual HRESULT STDMETHODCALLTYPE TryStopAsync(IInspectable** operation) = 0;
  virtual HRESULT STDMETHODCALLTYPE TryRecordAsync(IInspectable** operation) = 0;
  virtual HRESULT STDMETHODCALLTYPE TryFastForwardAsync(IInspectable** operation) = 0;
  virtual HRESULT STDMETHODCALLTYPE TryRewindAsync(IInspectable** operation) = 0;
  virtual HRESULT STDMETHODCALLTYPE TrySkipNextAsync(IInspectable** operation) = 0;
  virtual HRESULT STDMETHODCALLTYPE TrySkipPreviousAsync(IInspectable** operation) = 0;
  virtual HRESULT STDMETHODCALLTYPE TryChangeChannelUpAsync(IInspectable** operation) = 0;
  virtual HRESULT STDMETHODCALLTYPE TryChangeChannelDownAsync(IInspectable** operation) = 0;
  virtual HRESULT STDMETHODCALLTYPE TryTogglePlayPauseAsync(IInspectable** operation) = 0;
};

// GetSessions gives an IVectorView<GlobalSystemMediaTransportControlsSession>.
MIDL_INTERFACE("cace8eac-e86e-504a-ab31-5ff8ff1bce49")
IGlobalSystemMediaTransportControlsSessionManager : public IInspectable {
  virtual HRESULT STDMETHODCALLTYPE GetCurrentSession(IGlobalSystemMediaTransportControlsSession** value) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetSessions(IVectorViewOfObject** value) = 0;
};

// The activation factory's interface; RequestAsync's result is the manager.
MIDL_INTERFACE("2050c4ee-11a0-57de-aed7-c97c70338245")
IGlobalSystemMediaTransportControlsSessionManagerStatics : public IInspectable {
  virtual HRESULT STDMETHODCALLTYPE RequestAsync(IAsyncOperationOfObject** operation) = 0;
};

inline constexpr wchar_t kSessionManagerClass[] =
    L"Windows.Media.Control.GlobalSystemMediaTransportControlsSessionManager";
static_assert(sizeof(kSessionManagerClass) / sizeof(wchar_t) - 1 == 70);

}  // namespace orvel::media_abi
// clang-format on

#ifdef __CRT_UUID_DECL
__CRT_UUID_DECL(orvel::media_abi::IAsyncInfo, 0x00000036, 0x0000, 0x0000, 0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                0x46)
__CRT_UUID_DECL(orvel::media_abi::IRandomAccessStreamReference, 0x33ee3134, 0x1dd6, 0x4e3a, 0x80, 0x67, 0xd1, 0xc1,
                0x62, 0xe8, 0x64, 0x2b)
__CRT_UUID_DECL(orvel::media_abi::IGlobalSystemMediaTransportControlsSessionPlaybackControls, 0x6501a3e6, 0xbc7a,
                0x503a, 0xbb, 0x1b, 0x68, 0xf1, 0x58, 0xf3, 0xfb, 0x03)
__CRT_UUID_DECL(orvel::media_abi::IGlobalSystemMediaTransportControlsSessionPlaybackInfo, 0x94b4b6cf, 0xe8ba, 0x51ad,
                0x87, 0xa7, 0xc1, 0x0a, 0xde, 0x10, 0x61, 0x27)
__CRT_UUID_DECL(orvel::media_abi::IGlobalSystemMediaTransportControlsSessionTimelineProperties, 0xede34136, 0x6f25,
                0x588d, 0x8e, 0xcf, 0xea, 0x5b, 0x67, 0x35, 0xaa, 0xa5)
__CRT_UUID_DECL(orvel::media_abi::IGlobalSystemMediaTransportControlsSessionMediaProperties, 0x68856cf6, 0xadb4, 0x54b2,
                0xac, 0x16, 0x05, 0x83, 0x79, 0x07, 0xac, 0xb6)
__CRT_UUID_DECL(orvel::media_abi::IGlobalSystemMediaTransportControlsSession, 0x7148c835, 0x9b14, 0x5ae2, 0xab, 0x85,
                0xdc, 0x9b, 0x1c, 0x14, 0xe1, 0xa8)
__CRT_UUID_DECL(orvel::media_abi::IGlobalSystemMediaTransportControlsSessionManager, 0xcace8eac, 0xe86e, 0x504a, 0xab,
                0x31, 0x5f, 0xf8, 0xff, 0x1b, 0xce, 0x49)
__CRT_UUID_DECL(orvel::media_abi::IGlobalSystemMediaTransportControlsSessionManagerStatics, 0x2050c4ee, 0x11a0, 0x57de,
                0xae, 0xd7, 0xc9, 0x7c, 0x70, 0x33, 0x82, 0x45)
#endif
