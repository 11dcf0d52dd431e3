// Telling a text's encoding from its first bytes, and turning UTF-16 into
// the UTF-8 the line rules work on and back. Lone surrogates of a UTF-16
// file become their three-byte forms (as WTF-8 writes them) and go back
// unchanged, so any UTF-16 file makes the round trip. Runs of ASCII go 16
// characters a step (SSE2; eight bytes a step in plain C++); only other
// characters take the character-wise path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/encoding.h"
#include "platform/files.h"

namespace quill {

struct Detection {
  TextEncoding encoding;
  size_t bomLength = 0;  // bytes of the byte order mark to skip
  bool utf32 = false;    // a UTF-32 byte order mark, which is not read
  // The bytes so far begin like a byte order mark, but too few of them came
  // to say which (a pipe gave one byte): more must be read first.
  bool needMore = false;
};

// Decides from the first `n` bytes of the input. `atEnd`: no more follow
// (a sequence cut by the end of the bytes is then invalid, not pending).
Detection DetectEncoding(const char* data, size_t n, bool atEnd, EncodingRequest request);

// Whether the bytes are valid UTF-8; a sequence cut by their end counts
// as valid unless `atEnd`. `*multiByte` tells whether any sequence had more
// than one byte.
bool IsValidUtf8(const char* data, size_t n, bool atEnd, bool* multiByte);

// Decodes the whole code units of `n` bytes of UTF-16 into `out`, which
// needs room for n * 3 / 2 bytes. A high surrogate as the last unit is left
// for the next call unless `atEnd` (it is then a lone one). Returns the
// bytes written; `*consumed` gets the bytes of `in` taken (an odd last byte
// is never taken).
size_t DecodeUtf16(const char* in, size_t n, bool bigEndian, bool atEnd, char* out,
                   size_t* consumed);

// Encodes UTF-8 (lone surrogates in their three-byte forms included) as
// UTF-16 into `out`, which needs room for 2 * n bytes. A sequence cut by
// the end of `in` is left for the next call unless `atEnd`; a byte that
// begins no valid sequence becomes U+FFFD. Returns the bytes written;
// `*consumed` gets the bytes of `in` taken.
size_t EncodeUtf16(const char* in, size_t n, bool bigEndian, bool atEnd, char* out,
                   size_t* consumed);

// The bytes EncodeUtf16 makes of all `n` bytes of `in`.
uint64_t Utf16Length(const char* in, size_t n);
// The UTF-16 bytes of text DecodeUtf16 wrote, counted so that the count of
// two pieces adds up to that of the whole, wherever it was cut.
uint64_t Utf16LengthOfDecoded(const char* in, size_t n);
// How many bytes of `in` the first `encoded` bytes of its UTF-16 form hold
// whole.
size_t Utf8PrefixOfUtf16(const char* in, size_t n, uint64_t encoded);

// Where a line cut after `n` bytes of UTF-8 must end so that no character
// is cut: `n`, or the start of a sequence that would not be whole.
size_t Utf8CharBoundary(const char* text, size_t n);

// A source that gives `inner`'s UTF-16 as UTF-8. `first` holds bytes already
// read from it (the reader's first block, past the byte order mark), which
// come before the rest. An odd last byte cannot be decoded: it is dropped
// and counted in oddBytes().
class Utf16Source final : public BlockSource {
 public:
  Utf16Source(std::unique_ptr<BlockSource> inner, bool bigEndian, const char* first,
              size_t firstLength);
  ~Utf16Source() override;
  BlockRead Read(char* to, size_t capacity) override;
  Error Close() override { return inner_->Close(); }
  FileIdentity identity() const override { return inner_->identity(); }
  uint64_t size() const override { return inner_->size(); }
  // Peeking would need a second decoder; the reader reads on instead.
  bool CanPeek() const override { return false; }
  uint64_t oddBytes() const { return oddBytes_; }
  // Bytes of `inner` (and `first`) decoded into what Read gave.
  uint64_t decoded() const { return decoded_; }

 private:
  std::unique_ptr<BlockSource> inner_;
  const bool bigEndian_;
  char* raw_;             // kRawSize bytes: undecoded data
  size_t rawLength_ = 0;  // bytes in raw_ not yet decoded
  bool innerEnded_ = false;
  Error error_;  // the inner read's, given once the data before it is
  uint64_t oddBytes_ = 0;
  uint64_t decoded_ = 0;
};

}  // namespace quill
