#include "platform/block_thread.h"

#include <errno.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <system_error>

namespace quill {

bool BlockThread::Worthwhile() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return false;
  return CPU_COUNT(&set) > 1;
}

BlockThread::BlockThread(int fd, size_t blockSize, size_t padding)
    : fd_(fd), blockSize_(blockSize), padding_(padding) {}

// The thread takes no signals, so that Ctrl-C reaches the main thread as it
// did before there were threads. Without memory for its blocks or a thread
// the caller works alone, as on one processor.
BlockThread* BlockThread::Start(BlockThread* t, void (BlockThread::*loop)(char), char endByte) {
  while (t->freeCount_ < kBlocks) {
    // Zeroed like the text file's own block: the line scan may load padding.
    char* block = static_cast<char*>(std::calloc(t->blockSize_ + t->padding_, 1));
    if (block == nullptr) {
      delete t;
      return nullptr;
    }
    t->free_[t->freeCount_++] = block;
  }
  sigset_t all, saved;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &saved);
  try {
    t->thread_ = std::thread(loop, t, endByte);
  } catch (const std::system_error&) {
    delete t;
    t = nullptr;
  }
  pthread_sigmask(SIG_SETMASK, &saved, nullptr);
  return t;
}

BlockThread* BlockThread::StartReading(int fd, size_t blockSize, size_t padding, char endByte) {
  return Start(new BlockThread(fd, blockSize, padding), &BlockThread::ReadLoop, endByte);
}

BlockThread* BlockThread::StartWriting(int fd, size_t blockSize, size_t padding) {
  return Start(new BlockThread(fd, blockSize, padding), &BlockThread::WriteLoop, 0);
}

BlockThread::~BlockThread() {
  if (thread_.joinable()) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    threadWakes_.notify_one();
    thread_.join();
  }
  for (int i = 0; i < count_; ++i) std::free(queue_[(head_ + i) % kBlocks].data);
  for (int i = 0; i < freeCount_; ++i) std::free(free_[i]);
}

void BlockThread::ReadLoop(char endByte) {
  for (;;) {
    char* block;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      threadWakes_.wait(lock, [this] { return stop_ || freeCount_ > 0; });
      if (stop_) return;
      block = free_[--freeCount_];
    }
    Slot slot{block, 0, 0, false};
    ssize_t n;
    do {
      n = ::read(fd_, block, blockSize_);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
      slot.error = errno;
      slot.last = true;
    } else {
      slot.length = static_cast<size_t>(n);
      slot.last = n == 0;
      if (const void* end = std::memchr(block, endByte, slot.length)) {
        slot.length = static_cast<size_t>(static_cast<const char*>(end) - block);
        slot.last = true;
      }
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      queue_[(head_ + count_) % kBlocks] = slot;
      ++count_;
      done_ = slot.last;
    }
    callerWakes_.notify_one();
    if (slot.last) return;
  }
}

BlockThread::Filled BlockThread::Next(char** block) {
  std::unique_lock<std::mutex> lock(mutex_);
  callerWakes_.wait(lock, [this] { return count_ > 0 || done_; });
  if (count_ == 0) return Filled{0, 0, true};
  const Slot slot = queue_[head_];
  head_ = (head_ + 1) % kBlocks;
  --count_;
  free_[freeCount_++] = *block;
  *block = slot.data;
  lock.unlock();
  threadWakes_.notify_one();
  return Filled{slot.length, slot.error, slot.last};
}

void BlockThread::WriteLoop(char) {
  for (;;) {
    Slot slot;
    int error;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      threadWakes_.wait(lock, [this] { return stop_ || count_ > 0; });
      if (count_ == 0) return;  // stopped with nothing left to write
      slot = queue_[head_];
      // After an error the rest is dropped, as a writer that stops would.
      error = writeError_;
    }
    const char* data = slot.data;
    size_t left = slot.length;
    while (left > 0 && error == 0) {
      const ssize_t n = ::write(fd_, data, left);
      if (n < 0) {
        if (errno != EINTR) error = errno;
        continue;
      }
      data += n;
      left -= static_cast<size_t>(n);
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      writeError_ = error;
      head_ = (head_ + 1) % kBlocks;
      --count_;
      free_[freeCount_++] = slot.data;
    }
    callerWakes_.notify_one();
  }
}

int BlockThread::Put(char** block, size_t length) {
  std::unique_lock<std::mutex> lock(mutex_);
  callerWakes_.wait(lock, [this] { return freeCount_ > 0; });
  queue_[(head_ + count_) % kBlocks] = Slot{*block, length, 0, false};
  ++count_;
  *block = free_[--freeCount_];
  const int error = writeError_;
  lock.unlock();
  threadWakes_.notify_one();
  return error;
}

int BlockThread::Drain() {
  std::unique_lock<std::mutex> lock(mutex_);
  callerWakes_.wait(lock, [this] { return count_ == 0; });
  return writeError_;
}

}  // namespace quill
