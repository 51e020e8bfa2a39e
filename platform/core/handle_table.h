// Objects that the application reaches through handles (windows, device contexts). A handle is a
// number that is never reused, so a stale handle, or one that was never given out, finds nothing
// instead of freed or foreign memory.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <utility>

namespace device {

template <typename Object, typename Handle>
class HandleTable {
 public:
  // Each table numbers from its own start, so a handle of one kind is no handle of another.
  explicit HandleTable(uintptr_t firstHandle) : next_(firstHandle) {}

  // Makes a new object under the next handle.
  std::pair<Handle, Object*> create() {
    uintptr_t id = next_++;
    return {reinterpret_cast<Handle>(id), &live_[id]};
  }
  // The live object of a handle, or nullptr.
  Object* find(Handle handle) {
    auto it = live_.find(reinterpret_cast<uintptr_t>(handle));
    return it == live_.end() ? nullptr : &it->second;
  }
  // Destroys the object; false when the handle had none.
  bool erase(Handle handle) { return live_.erase(reinterpret_cast<uintptr_t>(handle)) > 0; }

 private:
  // Objects in the map's own nodes: they stay where they are while others come and go.
  std::unordered_map<uintptr_t, Object> live_;
  uintptr_t next_;
};

}  // namespace device
