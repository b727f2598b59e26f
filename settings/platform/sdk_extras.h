// Declarations the MinGW-w64 headers lack, written from the public API
// documentation. Only the pieces this system uses; add new ones here, nowhere else.
#pragma once

#include <windows.h>

// Process-loopback activation parameters for ActivateAudioInterfaceAsync
// (audioclientactivationparams.h, Windows 10 build 20348 and later).
#if __has_include(<audioclientactivationparams.h>)
#include <audioclientactivationparams.h>
#else
typedef enum AUDIOCLIENT_ACTIVATION_TYPE {
  AUDIOCLIENT_ACTIVATION_TYPE_DEFAULT = 0,
  AUDIOCLIENT_ACTIVATION_TYPE_PROCESS_LOOPBACK = 1,
} AUDIOCLIENT_ACTIVATION_TYPE;

typedef enum PROCESS_LOOPBACK_MODE {
  PROCESS_LOOPBACK_MODE_INCLUDE_TARGET_PROCESS_TREE = 0,
  PROCESS_LOOPBACK_MODE_EXCLUDE_TARGET_PROCESS_TREE = 1,
} PROCESS_LOOPBACK_MODE;

typedef struct AUDIOCLIENT_PROCESS_LOOPBACK_PARAMS {
  DWORD TargetProcessId;
  PROCESS_LOOPBACK_MODE ProcessLoopbackMode;
} AUDIOCLIENT_PROCESS_LOOPBACK_PARAMS;

typedef struct AUDIOCLIENT_ACTIVATION_PARAMS {
  AUDIOCLIENT_ACTIVATION_TYPE ActivationType;
  union {
    AUDIOCLIENT_PROCESS_LOOPBACK_PARAMS ProcessLoopbackParams;
  };
} AUDIOCLIENT_ACTIVATION_PARAMS;

#define VIRTUAL_AUDIO_DEVICE_PROCESS_LOOPBACK L"VAD\\Process_Loopback"
#endif

// GetApplicationUserModelId (appmodel.h, kernel32.dll, Windows 8 and later). Some
// systems lack the export, so callers resolve it at run time with GetProcAddress.
// Returns ERROR_SUCCESS, or an error such as APPMODEL_ERROR_NO_APPLICATION.
using GetApplicationUserModelIdFn = LONG(WINAPI*)(HANDLE hProcess, UINT32* applicationUserModelIdLength,
                                                  PWSTR applicationUserModelId);

// IAudioMeterInformation (endpointvolume.h): the headers here only forward-declare it.
#include <endpointvolume.h>
#ifndef __IAudioMeterInformation_INTERFACE_DEFINED__
#define __IAudioMeterInformation_INTERFACE_DEFINED__
struct IAudioMeterInformation : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetPeakValue(float* pfPeak) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetMeteringChannelCount(UINT* pnChannelCount) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetChannelsPeakValues(UINT32 u32ChannelCount, float* afPeakValues) = 0;
  virtual HRESULT STDMETHODCALLTYPE QueryHardwareSupport(DWORD* pdwHardwareSupportMask) = 0;
};
__CRT_UUID_DECL(IAudioMeterInformation, 0xc02216f6, 0x8c67, 0x4b5b, 0x9d, 0x00, 0xd0, 0x08, 0xe7, 0x3e, 0x00, 0x64)
#endif

// SYSTEM_POWER_STATUS's fourth byte is SystemStatusFlag (1 while battery saver is on);
// some headers still call it Reserved1, so it is read by its documented position.
#include <cstddef>
static_assert(offsetof(SYSTEM_POWER_STATUS, BatteryLifeTime) == 4, "four status bytes come first");
[[nodiscard]] inline BYTE power_status_system_flag(const SYSTEM_POWER_STATUS& status) noexcept {
  return reinterpret_cast<const BYTE*>(&status)[3];
}

// CreateStreamOverRandomAccessStream (shcore.h, shcore.dll, Windows 8 and later): a COM
// stream over a Windows Runtime random-access stream.
#if __has_include(<shcore.h>)
#include <shcore.h>
#else
extern "C" HRESULT WINAPI CreateStreamOverRandomAccessStream(IUnknown* randomAccessStream, REFIID riid, void** ppv);
#endif
