// Objects that the application reaches through handles (windows, device contexts). A handle is a
// number that is never reused, so a stale handle, or one that was never given out, finds nothing
// instead of freed or foreign memory. The running program looks the same few handles up hundreds
// of times a second: a small table of recent finds, by the handle's low bits, answers most of them
// without the map.
#pragma once

#include <array>
#include <cstddef>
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
    uintptr_t id = reinterpret_cast<uintptr_t>(handle);
    Recent& recent = recent_[id % kRecent];
    if (recent.id == id && recent.object) return recent.object;
    auto it = live_.find(id);
    if (it == live_.end()) return nullptr;
    recent = Recent{id, &it->second};
    return &it->second;
  }
  // Destroys the object; false when the handle had none.
  bool erase(Handle handle) {
    uintptr_t id = reinterpret_cast<uintptr_t>(handle);
    if (recent_[id % kRecent].id == id) recent_[id % kRecent] = Recent{};
    return live_.erase(id) > 0;
  }

 private:
  static constexpr size_t kRecent = 256;  // a few pages of controls
  struct Recent {
    uintptr_t id = 0;
    Object* object = nullptr;
  };
  std::array<Recent, kRecent> recent_{};
  // Objects in the map's own nodes: they stay where they are while others come and go.
  std::unordered_map<uintptr_t, Object> live_;
  uintptr_t next_;
};

}  // namespace device
