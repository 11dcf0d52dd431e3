#include "platform/block_thread.h"

#include <condition_variable>
#include <cstdlib>
#include <mutex>

namespace quill {

namespace {

// The blocks between the caller and the thread, and the buffers nobody
// holds. Guarded by mutex_. The caller wakes the thread only when it has
// kBlocksInFlight blocks of work (all its buffers free to read into, or all
// queued to write), so that a wake-up moves that many blocks, not one: the
// thread keeps going while work is left, and a block takes far longer to
// make or use on the caller's side than to move in the kernel.
class Handoff {
 protected:
  struct Slot {
    char* data = nullptr;
    size_t length = 0;
    int error = 0;
  };

  Handoff(size_t blockSize, size_t padding) : blockSize_(blockSize), padding_(padding) {}
  ~Handoff() {
    for (int i = 0; i < count_; ++i) std::free(queue_[(head_ + i) % kBlocksInFlight].data);
    for (int i = 0; i < freeCount_; ++i) std::free(free_[i]);
  }

  // The thread's own buffers, zeroed like the caller's: a line scan may load
  // the padding. False without memory for them.
  bool AllocateBuffers() {
    while (freeCount_ < kBlocksInFlight) {
      char* block = static_cast<char*>(std::calloc(blockSize_ + padding_, 1));
      if (block == nullptr) return false;
      free_[freeCount_++] = block;
    }
    return true;
  }
  // The thread finishes what its loop says it finishes on stop_, and ends.
  void Stop() {
    if (!thread_.joinable()) return;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    threadWakes_.notify_one();
    thread_.join();
  }
  void Push(const Slot& slot) {
    queue_[(head_ + count_) % kBlocksInFlight] = slot;
    ++count_;
  }
  Slot Pop() {
    const Slot slot = queue_[head_];
    head_ = (head_ + 1) % kBlocksInFlight;
    --count_;
    return slot;
  }

  const size_t blockSize_;
  const size_t padding_;
  std::mutex mutex_;
  std::condition_variable threadWakes_;  // room to read into, blocks to write, or stop
  std::condition_variable callerWakes_;  // a block read, or room to put one
  // Blocks read and not taken, or given and not written (the one being
  // written stays first until it is done).
  Slot queue_[kBlocksInFlight];
  int head_ = 0;
  int count_ = 0;
  // The thread's buffers, and the one the reader gave back.
  char* free_[kBlocksInFlight + 1] = {};
  int freeCount_ = 0;
  bool stop_ = false;
  std::thread thread_;
};

class ReadAheadSource final : public BlockSource, Handoff {
 public:
  ReadAheadSource(std::unique_ptr<BlockSource> inner, size_t blockSize, size_t padding)
      : Handoff(blockSize, padding), inner_(std::move(inner)) {}
  ~ReadAheadSource() override { Stop(); }

  bool Start() {
    if (!AllocateBuffers()) return false;
    thread_ = StartQuietThread([this] { Loop(); });
    return thread_.joinable();
  }
  // Hands the reader the next block in exchange for the one it holds.
  BlockRead Read(char** block, size_t) override {
    std::unique_lock<std::mutex> lock(mutex_);
    callerWakes_.wait(lock, [this] { return count_ > 0 || ended_; });
    if (count_ == 0) return {};
    const Slot slot = Pop();
    free_[freeCount_++] = *block;
    *block = slot.data;
    const bool wake = freeCount_ == kBlocksInFlight;
    lock.unlock();
    if (wake) threadWakes_.notify_one();
    return {slot.length, slot.error};
  }
  int Close() override {
    Stop();
    return inner_->Close();
  }
  FileIdentity identity() const override { return inner_->identity(); }
  uint64_t size() const override { return inner_->size(); }
  bool onDisk() const override { return inner_->onDisk(); }

  std::unique_ptr<BlockSource> TakeInner() { return std::move(inner_); }

 private:
  void Loop() {
    for (;;) {
      char* block;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        threadWakes_.wait(lock, [this] { return stop_ || freeCount_ > 0; });
        if (stop_) return;
        block = free_[--freeCount_];
      }
      const BlockRead got = inner_->Read(&block, blockSize_);
      const bool last = got.error != 0 || got.length == 0;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        Push({block, got.length, got.error});
        ended_ = last;
      }
      callerWakes_.notify_one();
      if (last) return;
    }
  }

  std::unique_ptr<BlockSource> inner_;
  bool ended_ = false;  // the last block is queued; guarded by mutex_
};

class WriteBehindSink final : public BlockSink, Handoff {
 public:
  WriteBehindSink(std::unique_ptr<BlockSink> inner, size_t blockSize, size_t padding)
      : Handoff(blockSize, padding), inner_(std::move(inner)) {}
  // What was given and not yet written is written first.
  ~WriteBehindSink() override { Stop(); }

  bool Start() {
    if (!AllocateBuffers()) return false;
    thread_ = StartQuietThread([this] { Loop(); });
    return thread_.joinable();
  }
  // Queues the block and gives the writer an empty one, waiting for one when
  // kBlocksInFlight are queued.
  int Write(char** block, size_t length) override {
    std::unique_lock<std::mutex> lock(mutex_);
    callerWakes_.wait(lock, [this] { return freeCount_ > 0; });
    Push({*block, length, 0});
    *block = free_[--freeCount_];
    const int error = error_;
    const bool wake = count_ == kBlocksInFlight;
    lock.unlock();
    if (wake) threadWakes_.notify_one();
    return error;
  }
  int Drain() override {
    std::unique_lock<std::mutex> lock(mutex_);
    // Fewer blocks than would wake it may be queued.
    threadWakes_.notify_one();
    callerWakes_.wait(lock, [this] { return count_ == 0; });
    return error_;
  }
  int Close() override {
    Stop();
    return inner_->Close();
  }
  FileIdentity identity() const override { return inner_->identity(); }
  bool onDisk() const override { return inner_->onDisk(); }
  // Read once drained: the thread has let go of the inner sink then.
  uint64_t bytesKept() const override { return inner_->bytesKept(); }
  std::string_view failedBlockStart() const override { return inner_->failedBlockStart(); }

  std::unique_ptr<BlockSink> TakeInner() { return std::move(inner_); }

 private:
  void Loop() {
    for (;;) {
      Slot slot;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        threadWakes_.wait(lock, [this] { return stop_ || count_ > 0; });
        if (count_ == 0) return;  // stopped with nothing left to write
        slot = queue_[head_];
      }
      // The inner sink keeps its first error and writes nothing after it.
      char* data = slot.data;
      const int error = inner_->Write(&data, slot.length);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        error_ = error;
        Pop();
        free_[freeCount_++] = slot.data;
      }
      callerWakes_.notify_one();
    }
  }

  std::unique_ptr<BlockSink> inner_;
  int error_ = 0;  // the first write error; guarded by mutex_
};

}  // namespace

std::unique_ptr<BlockSource> ReadAhead(std::unique_ptr<BlockSource> inner, size_t blockSize,
                                       size_t padding) {
  auto ahead = std::make_unique<ReadAheadSource>(std::move(inner), blockSize, padding);
  if (ahead->Start()) return ahead;
  return ahead->TakeInner();
}

std::unique_ptr<BlockSink> WriteBehind(std::unique_ptr<BlockSink> inner, size_t blockSize,
                                       size_t padding) {
  auto behind = std::make_unique<WriteBehindSink>(std::move(inner), blockSize, padding);
  if (behind->Start()) return behind;
  return behind->TakeInner();
}

}  // namespace quill
