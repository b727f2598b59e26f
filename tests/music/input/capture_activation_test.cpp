/*
 * Tests CaptureActivation, the completion handler of an audio interface activation. The tests
 * cover which interfaces it answers, its reference counting, the property blob it offers, and what
 * ActivateCompleted keeps from an operation's result. Hand-written COM fakes live on the test's
 * stack with counts the tests read directly. FakeOperation hands back a scripted call result,
 * activation result and interface. A last test drives a real activation through CoreAudioPlatform
 * and skips itself where the system returns a client.
 */
#include "music/capture_activation_win.h"

#include <gtest/gtest.h>

#include <windows.h>

#include "music/core_audio_seam_win.h"
#include "settings/platform/owned.h"

namespace orvel {
namespace {

using Microsoft::WRL::ComPtr;

// Counts its references so that a test sees who still holds it.
template <class Interface>
class Counted : public Interface {
 public:
  // Answers IUnknown and the one wrapped interface, adding a reference as COM requires. The out
  // pointer is cleared first, so a refused query leaves null behind.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (iid == __uuidof(IUnknown) || iid == __uuidof(Interface)) {
      *out = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
  ULONG STDMETHODCALLTYPE Release() override { return --references; }  // lives on the test's stack
  // Starts at 1 for the test's own hold, so a count of 2 means exactly one other holder.
  ULONG references = 1;
};

// An audio client whose methods are never called by the completion object.
class FakeClient final : public Counted<IAudioClient> {
 public:
  HRESULT STDMETHODCALLTYPE Initialize(AUDCLNT_SHAREMODE, DWORD, REFERENCE_TIME, REFERENCE_TIME, const WAVEFORMATEX*,
                                       LPCGUID) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetBufferSize(UINT32*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetStreamLatency(REFERENCE_TIME*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetCurrentPadding(UINT32*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE IsFormatSupported(AUDCLNT_SHAREMODE, const WAVEFORMATEX*, WAVEFORMATEX**) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetMixFormat(WAVEFORMATEX**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetDevicePeriod(REFERENCE_TIME*, REFERENCE_TIME*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Start() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Stop() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reset() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetEventHandle(HANDLE) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetService(REFIID, void**) override { return E_NOTIMPL; }
};

// Something that is not an audio client.
class FakeOther final : public Counted<IUnknown> {};

// An operation that hands out a scripted activation result.
class FakeOperation final : public Counted<IActivateAudioInterfaceAsyncOperation> {
 public:
  // call is what GetActivateResult returns, result is the activation outcome it writes, and
  // activated is the interface it writes, which may be null.
  FakeOperation(HRESULT call, HRESULT result, IUnknown* activated)
      : call_(call), result_(result), activated_(activated) {}
  HRESULT STDMETHODCALLTYPE GetActivateResult(HRESULT* result, IUnknown** activated) override {
    *result = result_;
    *activated = activated_;
    // The caller receives an added reference. A handler that keeps the interface therefore holds
    // one more, and one that drops it must release it to bring the count back.
    if (activated_ != nullptr) activated_->AddRef();
    return call_;
  }

 private:
  HRESULT call_;
  HRESULT result_;
  IUnknown* activated_;
};

TEST(CaptureActivation, AnswersItsThreeInterfacesAndNothingElse) {
  // create hands back one reference, which the ComPtr takes over.
  const ComPtr<CaptureActivation> activation = CaptureActivation::create(42);
  ASSERT_TRUE(activation);
  IActivateAudioInterfaceCompletionHandler* const self = activation.Get();
  for (const IID& iid :
       {__uuidof(IUnknown), __uuidof(IActivateAudioInterfaceCompletionHandler), __uuidof(IAgileObject)}) {
    void* out = nullptr;
    ASSERT_EQ(activation->QueryInterface(iid, &out), S_OK);
    EXPECT_EQ(out, self);
    // The query added a reference, so releasing it returns to the single reference held by
    // activation.
    EXPECT_EQ(activation->Release(), 1u) << "the query added one reference";
  }
  for (const IID& iid : {__uuidof(IAudioClient), __uuidof(IMarshal), __uuidof(IActivateAudioInterfaceAsyncOperation)}) {
    // A non-null sentinel proves that a refused query overwrites out with null.
    void* out = reinterpret_cast<void*>(0x1234);
    EXPECT_EQ(activation->QueryInterface(iid, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
  }
  // A null out pointer must be refused before anything is written.
  EXPECT_EQ(activation->QueryInterface(__uuidof(IUnknown), nullptr), E_POINTER);
}

TEST(CaptureActivation, CountsReferencesAndDropsItsClientWithTheLastOne) {
  FakeClient client;
  ComPtr<CaptureActivation> activation = CaptureActivation::create(42);
  ASSERT_TRUE(activation);
  EXPECT_EQ(activation->AddRef(), 2u);
  EXPECT_EQ(activation->Release(), 1u);

  FakeOperation operation(S_OK, S_OK, &client);
  EXPECT_EQ(activation->ActivateCompleted(&operation), S_OK);
  // The operation added a reference for the caller and the activation kept it, so the client reads
  // 2: the test's 1 plus the activation's.
  EXPECT_EQ(client.references, 2u) << "held by the activation";
  // Dropping the last reference destroys the activation, which must release the client it held.
  activation.Reset();
  EXPECT_EQ(client.references, 1u) << "released with the activation";
}

TEST(CaptureActivation, ItsPropertyIsTheTwelveByteProcessLoopbackRecord) {
  const ComPtr<CaptureActivation> activation = CaptureActivation::create(4242);
  ASSERT_TRUE(activation);
  const PROPVARIANT* p = activation->property();
  ASSERT_EQ(p->vt, VT_BLOB);
  ASSERT_EQ(p->blob.cbSize, 12u);
  DWORD fields[3] = {};
  // Reads the blob as three consecutive DWORDs.
  memcpy(fields, p->blob.pBlobData, sizeof(fields));
  EXPECT_EQ(fields[0], 1u) << "process loopback";
  EXPECT_EQ(fields[1], 4242u);
  EXPECT_EQ(fields[2], 0u) << "include the target's process tree";
}

TEST(CaptureActivation, CompletionKeepsAClientOnlyFromASuccessfulResultAndAlwaysSignals) {
  struct Case {
    const char* name;
    HRESULT call;
    HRESULT result;
    bool returnsClient;
    bool returnsOther;
    bool keepsClient;
  };
  // Only the first case has both a successful call and a successful result with an audio client.
  // Each of the other cases removes one of these.
  const Case cases[] = {
      {"success", S_OK, S_OK, true, false, true},
      {"the call fails", E_FAIL, S_OK, true, false, false},
      {"the activation failed", S_OK, HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), true, false, false},
      {"no interface", S_OK, S_OK, false, false, false},
      {"not an audio client", S_OK, S_OK, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeClient client;
    FakeOther other;
    IUnknown* activated =
        c.returnsClient ? static_cast<IUnknown*>(&client) : (c.returnsOther ? static_cast<IUnknown*>(&other) : nullptr);
    const ComPtr<CaptureActivation> activation = CaptureActivation::create(42);
    ASSERT_TRUE(activation);
    // Not signalled before ActivateCompleted runs.
    ASSERT_EQ(wait_for(activation->completed(), 0), kWaitTimeout);
    FakeOperation operation(c.call, c.result, activated);
    EXPECT_EQ(activation->ActivateCompleted(&operation), S_OK);
    EXPECT_EQ(wait_for(activation->completed(), 0), 0);
    EXPECT_EQ(activation->client() != nullptr, c.keepsClient);
    // A failed call wins over the activation result: "the call fails" expects E_FAIL even though
    // its result is S_OK.
    EXPECT_EQ(activation->outcome(), FAILED(c.call) ? c.call : c.result);
    // A handler that drops the client must release the reference the operation added, leaving the
    // test's 1.
    EXPECT_EQ(client.references, c.keepsClient ? 2u : 1u);
    // The interface that is not an audio client is released too, even though the call and result
    // both succeeded.
    EXPECT_EQ(other.references, 1u) << "the returned interface is dropped";
  }
}

TEST(CaptureActivation, ALaterCompletionReplacesTheClientItHeld) {
  FakeClient first;
  FakeClient second;
  const ComPtr<CaptureActivation> activation = CaptureActivation::create(42);
  ASSERT_TRUE(activation);
  FakeOperation one(S_OK, S_OK, &first);
  FakeOperation two(S_OK, S_OK, &second);
  (void)activation->ActivateCompleted(&one);
  (void)activation->ActivateCompleted(&two);
  // The reference to the first client is released when the second completion replaces it.
  EXPECT_EQ(first.references, 1u);
  EXPECT_EQ(second.references, 2u);
}

TEST(CaptureActivation, TheRealActivationCompletesThroughTheHandler) {
  // Wine calls the handler with "file not found" for the process-loopback device, so
  // this runs the handler as the platform calls it; real Windows gives a client.
  const win::ComApartment apartment(COINIT_MULTITHREADED);
  // COM must be initialised on this thread before the platform activation is begun.
  ASSERT_TRUE(apartment.ok());
  const SyncEvent stop(EventReset::Manual);
  CoreAudioPlatform platform(stop);
  // The activation targets the test's own process.
  CoreAudioPlatform::Activation activation = platform.begin_activation(::GetCurrentProcessId());
  ASSERT_TRUE(activation);
  // Waits up to 5000 ms for the handler to signal.
  ASSERT_EQ(platform.wait_activation(activation, 5000), WaitResult::Signalled);
  if (platform.activated_client(activation)) GTEST_SKIP() << "this system captures by process";
  EXPECT_EQ(activation.handler->outcome(), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(activation.handler->client(), nullptr);
}

}  // namespace
}  // namespace orvel
