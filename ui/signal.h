// How a view observes a model: the model fires a Signal, the view connects a
// function to it and keeps the Connection, which unhooks the function when
// it goes. A view that owns its connections therefore needs no code of its
// own to stop being called once it is gone, and a model may go first.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace quill {

namespace signal_detail {
struct SlotList {
  virtual ~SlotList() = default;
  virtual void Remove(uint64_t id) = 0;
};
}  // namespace signal_detail

// Unhooks its function when destroyed or disconnected; movable, not copyable.
class Connection {
 public:
  Connection() = default;
  Connection(std::weak_ptr<signal_detail::SlotList> list, uint64_t id)
      : slots_(std::move(list)), id_(id) {}
  Connection(Connection&& other) noexcept
      : slots_(std::move(other.slots_)), id_(std::exchange(other.id_, 0)) {}
  Connection& operator=(Connection&& other) noexcept {
    if (this != &other) {
      Disconnect();
      slots_ = std::move(other.slots_);
      id_ = std::exchange(other.id_, 0);
    }
    return *this;
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() { Disconnect(); }

  void Disconnect() {
    if (auto list = slots_.lock()) list->Remove(id_);
    slots_.reset();
    id_ = 0;
  }

 private:
  std::weak_ptr<signal_detail::SlotList> slots_;
  uint64_t id_ = 0;
};

template <typename... Args>
class Signal {
 public:
  Signal() = default;
  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;

  [[nodiscard]] Connection Connect(std::function<void(Args...)> slot) {
    const uint64_t id = ++slots_->lastId;
    slots_->entries.push_back(
        {id, std::make_shared<std::function<void(Args...)>>(std::move(slot))});
    return Connection(slots_, id);
  }

  // Calls the connected functions in the order they were connected. One that
  // is disconnected while this runs is not called any more; one connected
  // while this runs is called from the next time on.
  void operator()(Args... args) const {
    // Held so that a function may destroy the model that fires.
    const std::shared_ptr<Slots> list = slots_;
    const uint64_t last = list->lastId;
    uint64_t done = 0;
    for (;;) {
      auto next = std::find_if(list->entries.begin(), list->entries.end(),
                               [done](const Entry& e) { return e.id > done; });
      if (next == list->entries.end() || next->id > last) return;
      done = next->id;
      // Held so that a function may disconnect itself.
      const std::shared_ptr<std::function<void(Args...)>> slot = next->slot;
      (*slot)(args...);
    }
  }

  bool connected() const { return !slots_->entries.empty(); }

 private:
  struct Entry {
    uint64_t id;
    std::shared_ptr<std::function<void(Args...)>> slot;
  };
  struct Slots : signal_detail::SlotList {
    uint64_t lastId = 0;
    std::vector<Entry> entries;  // in the order of their ids
    void Remove(uint64_t id) override {
      std::erase_if(entries, [id](const Entry& e) { return e.id == id; });
    }
  };
  std::shared_ptr<Slots> slots_ = std::make_shared<Slots>();
};

}  // namespace quill
