// Reference counting and QueryInterface for the tests' heap-made stand-ins of COM
// objects: made with new and a count of 1 (hand them to a ComPtr with Attach), deleted
// at the last Release. Answers IUnknown and each of Also, whose IIDs the headers must
// declare.
#pragma once

#include <unknwn.h>

#include <atomic>

namespace orvel::test {

template <typename Interface, typename... Also>
class TestComObject : public Interface {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (iid == __uuidof(IUnknown) || ((iid == __uuidof(Also)) || ...)) {
      *out = static_cast<Interface*>(this);
      this->AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  TestComObject() = default;
  virtual ~TestComObject() = default;

 private:
  std::atomic<ULONG> references_{1};
};

}  // namespace orvel::test
