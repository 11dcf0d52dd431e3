// The sources and sinks that need no system: memory.
#include "platform/files.h"

#include <algorithm>
#include <cstring>

namespace quill {

// The default gives neither bytes nor an error, which reads as the end of the data, so a caller
// must ask CanPeek first.
BlockRead BlockSource::Peek(char*, size_t, uint64_t) { return {}; }

Error BlockSink::CutBack(uint64_t) { return Error(Error::Kind::kNotSeekable); }

namespace {

class MemorySourceImpl final : public BlockSource {
 public:
  explicit MemorySourceImpl(std::string_view data) : data_(data), size_(data.size()) {}
  BlockRead Read(char* to, size_t capacity) override {
    const size_t n = std::min(capacity, data_.size());
    std::memcpy(to, data_.data(), n);
    // Read consumes the view from the front, which is why Peek can count `offset` from the start
    // of `data_`.
    data_.remove_prefix(n);
    return {n, {}};
  }
  bool CanPeek() const override { return true; }
  BlockRead Peek(char* to, size_t capacity, uint64_t offset) override {
    // Must come before the subtraction below, which would wrap round for an offset past the end.
    if (offset >= data_.size()) return {};
    const size_t n = std::min<size_t>(capacity, data_.size() - offset);
    std::memcpy(to, data_.data() + offset, n);
    return {n, {}};
  }
  uint64_t size() const override { return size_; }

 private:
  std::string_view data_;  // what is left to read
  // Kept apart from `data_`, which shrinks with each Read, so that size() stays the size at
  // opening.
  const uint64_t size_;
};

class MemorySinkImpl final : public BlockSink {
 public:
  explicit MemorySinkImpl(std::string* text) : text_(text) {}
  Error Write(const char* data, size_t length, size_t* kept) override {
    text_->append(data, length);
    *kept = length;
    return {};
  }
  Error CutBack(uint64_t bytes) override {
    // Cutting 10 bytes from a text of 4 leaves it empty; without the min the unsigned subtraction
    // would wrap.
    text_->resize(text_->size() - std::min<uint64_t>(bytes, text_->size()));
    return {};
  }

 private:
  std::string* text_;
};

}  // namespace

std::unique_ptr<BlockSource> MemorySource(std::string_view data) {
  return std::make_unique<MemorySourceImpl>(data);
}

std::unique_ptr<BlockSink> MemorySink(std::string* text) {
  return std::make_unique<MemorySinkImpl>(text);
}

}  // namespace quill
