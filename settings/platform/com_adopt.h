// Taking over a reference that a factory function handed out. MinGW-w64's
// ComPtr::Attach adds a reference of its own (Microsoft's does not), so Attach would
// leak there; this takes ownership the same way under both toolchains.
#pragma once

#include <wrl/client.h>

namespace orvel::win {

template <class T>
void adopt(Microsoft::WRL::ComPtr<T>& owner, T* fresh) noexcept {
  *owner.ReleaseAndGetAddressOf() = fresh;
}

}  // namespace orvel::win
