// A thread that reads a source's blocks ahead of its reader, or writes a
// sink's blocks behind its writer, so that the line work on the main thread
// and the copies in the kernel overlap. Blocks change hands whole: the
// caller gives back the buffer it is done with and gets another, so no byte
// is copied between threads. At most kBlocks blocks are in flight. The
// thread moves bytes only; what they mean is the reader's business.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <thread>

#include "platform/files.h"

namespace quill {

inline constexpr int kBlocksInFlight = 2;

// `inner` read on a thread of its own, in blocks of `blockSize` bytes and
// `padding` more (as the caller's, which Read swaps for them); `inner`
// itself when no thread or no memory for its blocks could be had.
std::unique_ptr<BlockSource> ReadAhead(std::unique_ptr<BlockSource> inner, size_t blockSize,
                                       size_t padding);
// `inner` written on a thread of its own, blocks as above.
std::unique_ptr<BlockSink> WriteBehind(std::unique_ptr<BlockSink> inner, size_t blockSize,
                                       size_t padding);

// The system's part (block_thread_posix.cpp).
// True when this process may run on more than one processor (its affinity
// mask); with one, a second thread only takes turns with the first.
bool SeveralProcessors();
// Runs `body` on a new thread that takes no signals, so that Ctrl-C and a
// closed pipe reach the main thread. Not joinable when none could start.
std::thread StartQuietThread(std::function<void()> body);

}  // namespace quill
