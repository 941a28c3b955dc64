#pragma once
// Resizing of the tracker's scratch arrays without exceptions: a failed
// allocation becomes a false result that the caller turns into a message.

#include <cstddef>
#include <new>
#include <stdexcept>
#include <vector>

namespace talvoro {

template <class T>
bool tryResize(std::vector<T>& values, std::size_t size) {
  try {
    values.resize(size);
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  return true;
}

// Replaces the contents with `size` copies of `value`.
template <class T>
bool tryAssign(std::vector<T>& values, std::size_t size, const T& value) {
  try {
    values.assign(size, value);
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  return true;
}

}  // namespace talvoro
