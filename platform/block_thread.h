// A thread of the text-file layer that reads a file's blocks ahead of the
// reader, or writes them behind the writer, so that the line work on the
// main thread and the copies in the kernel overlap. Blocks change hands
// whole: the caller gives back the buffer it is done with and gets another,
// so no byte is copied between threads. At most kBlocks blocks are in flight;
// every buffer is kBlockSize bytes and kPadding more, as the text file's own.
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>

namespace quill {

class BlockThread {
 public:
  static constexpr int kBlocks = 2;

  // True when this thread may run on more than one processor (its affinity
  // mask); with one, a second thread only takes turns with the first.
  static bool Worthwhile();

  // Starts reading `fd` from its current offset: blocks of `blockSize` bytes
  // (a short read included, as read() returned it), each cut before the first
  // `endByte`, which also ends the reading, as do the end of the file and an
  // error. The caller owns the buffers it holds; the thread frees its own.
  static BlockThread* StartReading(int fd, size_t blockSize, size_t padding, char endByte);
  // Starts writing to `fd`, from its current offset, the blocks given to Put.
  static BlockThread* StartWriting(int fd, size_t blockSize, size_t padding);
  // Writes what was put and not yet written (reading stops), then joins.
  ~BlockThread();
  BlockThread(const BlockThread&) = delete;
  BlockThread& operator=(const BlockThread&) = delete;

  // What a read block holds: `length` bytes before the end byte, or the
  // error of the read (errno); `last` when nothing follows it.
  struct Filled {
    size_t length = 0;
    int error = 0;
    bool last = false;
  };
  // Reading: takes `*block` back and puts the next block read in its place,
  // waiting for it when the thread is behind. After a last block: length 0.
  Filled Next(char** block);

  // Writing: queues `length` bytes of `*block` to be written and puts an
  // empty buffer in its place, waiting for one when kBlocks are queued.
  // Returns the first write error so far, 0 if none; after an error nothing
  // more is written.
  int Put(char** block, size_t length);
  // Waits until everything put is written; the first write error, 0 if none.
  int Drain();

 private:
  struct Slot {
    char* data = nullptr;
    size_t length = 0;
    int error = 0;
    bool last = false;
  };
  BlockThread(int fd, size_t blockSize, size_t padding);
  static BlockThread* Start(BlockThread* t, void (BlockThread::*loop)(char), char endByte);
  void ReadLoop(char endByte);
  void WriteLoop(char unused);

  const int fd_;
  const size_t blockSize_;
  const size_t padding_;
  std::mutex mutex_;
  std::condition_variable threadWakes_;  // room to read into, blocks to write, or stop
  std::condition_variable callerWakes_;  // a block read, or room to put one
  // Guarded by mutex_: the blocks read and not taken, or put and not written
  // (the one being written stays first until it is done).
  Slot queue_[kBlocks];
  int head_ = 0;
  int count_ = 0;
  // kBlocks buffers, and the reader's first one given back by Next.
  char* free_[kBlocks + 1] = {};
  int freeCount_ = 0;
  int writeError_ = 0;
  bool stop_ = false;
  bool done_ = false;  // the reading ended
  std::thread thread_;
};

}  // namespace quill
