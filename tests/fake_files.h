// A file behind the block seam (platform/files.h) for the text reader's and
// writer's tests: the bytes a source gives and a sink keeps, in pieces as a
// pipe gives them, and the faults a disk or a device shows.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/files.h"

namespace quill::testing {

struct FakeFile {
  std::string bytes;
  // Reading: pieces of at most this many bytes, as a pipe gives them.
  size_t piece = SIZE_MAX;
  // Reading fails with readError once this many bytes were given; writing
  // fails with kNoSpace once this many are kept.
  size_t room = SIZE_MAX;
  Error::Kind readError = Error::Kind::kOther;
  Error::Kind closeError = Error::Kind::kNone;
  Error::Kind cutBackError = Error::Kind::kNone;  // what taking back a torn line gives
  int closes = 0;
  size_t given = 0;
};

// Reads file->bytes; it cannot peek, as a pipe cannot.
class FakeSource : public BlockSource {
 public:
  explicit FakeSource(FakeFile* file) : file_(file) {}
  BlockRead Read(char* to, size_t capacity) override {
    if (file_->given >= file_->room) return {0, Error(file_->readError)};
    const size_t n = std::min(
        {capacity, file_->piece, file_->bytes.size() - file_->given, file_->room - file_->given});
    std::memcpy(to, file_->bytes.data() + file_->given, n);
    file_->given += n;
    return {n, {}};
  }
  Error Close() override {
    ++file_->closes;
    return Error(file_->closeError);
  }

 private:
  FakeFile* file_;
};

// Appends to file->bytes until it holds `room` bytes.
class FakeSink : public BlockSink {
 public:
  explicit FakeSink(FakeFile* file) : file_(file) {}
  Error Write(const char* block, size_t length, size_t* kept) override {
    const size_t n = std::min(length, file_->room - file_->bytes.size());
    file_->bytes.append(block, n);
    *kept = n;
    return n < length ? Error(Error::Kind::kNoSpace) : Error();
  }
  Error CutBack(uint64_t bytes) override {
    if (file_->cutBackError != Error::Kind::kNone) return Error(file_->cutBackError);
    file_->bytes.resize(file_->bytes.size() - std::min<uint64_t>(bytes, file_->bytes.size()));
    return {};
  }
  Error Close() override {
    ++file_->closes;
    return Error(file_->closeError);
  }

 private:
  FakeFile* file_;
};

}  // namespace quill::testing
