#pragma once
// An allocator whose vectors leave the elements they add unset. The import
// writes every sample of the tracker's buffer itself, part by part over the
// worker pool; zeroing the tens of megabytes first would take one thread as
// long as the whole pass.

#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace talvoro {

template <typename T>
class UnsetAllocator : public std::allocator<T> {
 public:
  template <typename U>
  struct rebind {
    using other = UnsetAllocator<U>;
  };

  UnsetAllocator() = default;
  template <typename U>
  UnsetAllocator(const UnsetAllocator<U>&) noexcept {}

  // Default-initialises: a float stays as the memory held it.
  template <typename U>
  void construct(U* at) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(at)) U;
  }
  template <typename U, typename... Args>
  void construct(U* at, Args&&... args) {
    ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }
};

}  // namespace talvoro
