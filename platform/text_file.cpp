#include "platform/text_file.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/transcode.h"

namespace quill {

namespace {

constexpr char kCtrlZ = 26;

char* NewBlock() { return static_cast<char*>(std::calloc(kTextBlockSize + kTextBlockPadding, 1)); }

// Looks through `bytes` for what decides the line-end style: the first LF
// (Unix), or a CR or Ctrl-Z before any LF (Windows). True once decided.
bool StyleFrom(const char* bytes, size_t n, LineEnd* style) {
  for (const char* end = bytes + n; bytes != end; ++bytes) {
    if (*bytes == '\n') {
      *style = LineEnd::kUnix;
      return true;
    }
    if (*bytes == '\r' || *bytes == kCtrlZ) return true;
  }
  return false;
}

}  // namespace

TextReader::TextReader() : buffer_(NewBlock()) {}

TextReader::~TextReader() {
  Close();
  std::free(buffer_);
}

Error TextReader::Open(const std::string& path) {
  std::unique_ptr<BlockSource> source;
  if (const Error error = OpenFileSource(path, hooks_, &source); !error.ok()) {
    Close();
    return error;
  }
  return Open(std::move(source));
}

Error TextReader::OpenStandardInput() {
  std::unique_ptr<BlockSource> source;
  if (const Error error = OpenStandardInputSource(hooks_, &source); !error.ok()) {
    Close();
    return error;
  }
  return Open(std::move(source));
}

void TextReader::OpenMemory(std::string_view data) { Open(MemorySource(data)); }

Error TextReader::Open(std::unique_ptr<BlockSource> source) {
  Close();
  source_ = std::move(source);
  decoding_ = false;
  oddBytes_ = 0;
  encoding_ = {};
  endOfData_ = false;
  stopped_ = false;
  bytesAfterCtrlZ_ = false;
  linesCutAtZero_ = 0;
  error_ = {};
  pos_ = end_ = 0;
  consumed_ = 0;
  fileBase_ = markFile_ = 0;
  markAt_ = 0;
  size_ = source_->size();
  if (const Error error = StartDecoding(); !error.ok()) {
    Close();
    return error;
  }
  DecideStyle();
  return {};
}

// The encoding is decided on the first block as read: a Ctrl-Z is cut off
// only once the bytes are characters (in UTF-16, byte 26 may be half of
// one). A read that gave only the start of a byte order mark (a pipe) is
// followed by another, and only then.
Error TextReader::StartDecoding() {
  buffer_[0] = '\r';
  if (Stopping()) return {};
  ReadRaw();
  Detection d = DetectEncoding(buffer_, end_, endOfData_, request_);
  while (d.needMore && !Stopping()) {
    const bool more = ReadRaw();
    d = DetectEncoding(buffer_, end_, endOfData_, request_);
    if (!more) break;
  }
  if (end_ == 0 && !error_.ok()) return error_;
  if (d.utf32) return Error(Error::Kind::kUtf32Text);
  encoding_ = d.encoding;
  if (encoding_.encoding == Encoding::kUtf16Le || encoding_.encoding == Encoding::kUtf16Be) {
    auto decoder =
        std::make_unique<Utf16Source>(std::move(source_), encoding_.encoding == Encoding::kUtf16Be,
                                      buffer_ + d.bomLength, end_ - d.bomLength);
    decoder_ = decoder.get();
    source_ = std::move(decoder);
    decoding_ = true;
    fileBase_ = markFile_ = bomLength_ = d.bomLength;
    pos_ = end_ = 0;
    endOfData_ = false;
    error_ = {};
    if (!Refill() && !error_.ok()) return error_;
    return {};
  }
  pos_ = d.bomLength;
  CutAtCtrlZ(0);
  buffer_[end_] = '\r';
  return {};
}

unsigned long long TextReader::DecodedPosition(size_t at) const {
  if (at < markAt_) {
    markAt_ = 0;
    markFile_ = fileBase_;
  }
  markFile_ += Utf16LengthOfDecoded(buffer_ + markAt_, at - markAt_);
  markAt_ = at;
  return markFile_;
}

uint64_t TextReader::oddBytesDropped() const {
  return decoder_ != nullptr ? decoder_->oddBytes() : oddBytes_;
}

Error TextReader::Close() {
  if (source_ == nullptr) return {};
  if (decoder_ != nullptr) oddBytes_ = decoder_->oddBytes();
  decoder_ = nullptr;
  const Error error = source_->Close();
  source_.reset();
  return error;
}

FileIdentity TextReader::identity() const {
  return source_ != nullptr ? source_->identity() : FileIdentity();
}

bool TextReader::ReadRaw() {
  const BlockRead got = source_->Read(buffer_ + end_, kBlockSize - end_);
  if (!got.error.ok() || got.length == 0) {
    error_ = got.error;
    endOfData_ = true;
    return false;
  }
  end_ += got.length;
  return true;
}

void TextReader::CutAtCtrlZ(size_t from) {
  if (const void* z = std::memchr(buffer_ + from, kCtrlZ, end_ - from)) {
    const size_t at = static_cast<size_t>(static_cast<const char*>(z) - buffer_);
    bytesAfterCtrlZ_ = at + 1 < end_;
    end_ = at;
    endOfData_ = true;
  }
}

bool TextReader::ReadMore() {
  const size_t start = end_;
  if (!ReadRaw()) return false;
  CutAtCtrlZ(start);
  return true;
}

// The style from the first line end: in the block, then, for a first line
// longer than the block, further on. A source that can peek (a file, memory)
// is looked at without moving on; a pipe or a terminal gives its data in
// pieces, which are read on into the block until a line end shows. When the
// block fills first, its first half stays and the rest is read over: those
// bytes lie in the first line beyond what a reader stores of a line, which
// is skipped anyway.
void TextReader::DecideStyle() {
  style_ = LineEnd::kWindows;
  if (StyleFrom(buffer_ + pos_, end_ - pos_, &style_) || endOfData_) return;
  if (source_->CanPeek()) {
    char ahead[64 * 1024];
    for (uint64_t offset = 0; !Stopping();) {
      const BlockRead got = source_->Peek(ahead, sizeof ahead, offset);
      if (got.length == 0 || StyleFrom(ahead, got.length, &style_)) return;
      offset += got.length;
    }
  }
  const size_t keep = kBlockSize / 2;
  while (!endOfData_ && !Stopping()) {
    // A decoder needs room for a character or two.
    if (kBlockSize - end_ < (decoding_ ? 8 : 1)) {
      consumed_ += end_ - keep;
      // Offsets from here on count from the bytes read over.
      if (decoding_) {
        fileBase_ = DecodedPosition(end_) - Utf16LengthOfDecoded(buffer_, keep);
        markAt_ = 0;
        markFile_ = fileBase_;
      }
      end_ = keep;
    }
    const size_t from = end_;
    if (!ReadMore() || StyleFrom(buffer_ + from, end_ - from, &style_)) break;
  }
  buffer_[end_] = '\r';
}

bool TextReader::Stopping() {
  if (hooks_.stop == nullptr || *hooks_.stop == 0) return false;
  stopped_ = true;
  endOfData_ = true;
  return true;
}

// Takes the next block from the source. Everything from a Ctrl-Z on is cut
// off and no more is read.
bool TextReader::Refill() {
  if (endOfData_ || source_ == nullptr || Stopping()) return false;
  // The block was read to its end: the next starts where the decoder is.
  if (decoder_ != nullptr) {
    fileBase_ = markFile_ = bomLength_ + decoder_->decoded();
    markAt_ = 0;
  }
  consumed_ += pos_;
  pos_ = end_ = 0;
  const bool added = ReadMore();
  // Stops the fast line scan at the end of the data.
  buffer_[end_] = '\r';
  return added && end_ > 0;
}

bool TextReader::EndedAtCtrlZ(unsigned long long* offset) const {
  if (!endOfData_ || !error_.ok()) return false;
  *offset = decoding_ ? DecodedPosition(end_) : consumed_ + end_;
  // A file on disk or memory: its size says whether more than the Ctrl-Z
  // was left. A stream: whether bytes followed it in what was read.
  if (size_ > 0) return *offset + (decoding_ ? 2 : 1) < size_;
  return bytesAfterCtrlZ_;
}

bool TextReader::ReadLineSlow(char* buf, size_t cap, size_t* length, bool* longer) {
  size_t stored = 0;
  bool more = false;
  const bool unix = style_ == LineEnd::kUnix;
  for (;;) {
    if (pos_ == end_ && !Refill()) break;
    const char* start = buffer_ + pos_;
    size_t avail = end_ - pos_;
    const char* stop = static_cast<const char*>(std::memchr(start, unix ? '\n' : '\r', avail));
    if (unix) {
      size_t upto = stop ? static_cast<size_t>(stop - start) : avail;
      if (const void* cr = std::memchr(start, '\r', upto)) stop = static_cast<const char*>(cr);
    }
    size_t n = stop ? static_cast<size_t>(stop - start) : avail;
    size_t room = cap - stored;
    if (n > room) {
      more = true;
      n = room;
    }
    std::memcpy(buf + stored, start, n);
    stored += n;
    if (!stop) {
      pos_ = end_;
      continue;
    }
    // Line end found: step over it, a CR LF pair as one.
    pos_ = static_cast<size_t>(stop - buffer_) + 1;
    if (*stop == '\r') {
      if (pos_ == end_) Refill();
      if (pos_ < end_ && buffer_[pos_] == '\n') ++pos_;
    }
    break;
  }
  if (stopped_) return false;
  // A Unicode line is cut between characters.
  if (more && encoding_.unicode()) stored = Utf8CharBoundary(buf, stored);
  if (const void* zero = std::memchr(buf, 0, stored)) {
    stored = static_cast<size_t>(static_cast<const char*>(zero) - buf);
    ++linesCutAtZero_;
  }
  *length = stored;
  *longer = more;
  return error_.ok();
}

TextWriter::TextWriter() : buffer_(NewBlock()) {}

TextWriter::~TextWriter() {
  Close();
  std::free(buffer_);
  std::free(encoded_);
}

Error TextWriter::Create(const std::string& path) {
  std::unique_ptr<BlockSink> sink;
  if (const Error error = CreateFileSink(path, &sink); !error.ok()) {
    Close();
    return error;
  }
  return Open(std::move(sink));
}

Error TextWriter::CreateStandardOutput() {
  std::unique_ptr<BlockSink> sink;
  if (const Error error = OpenStandardOutputSink(&sink); !error.ok()) {
    Close();
    return error;
  }
  return Open(std::move(sink));
}

void TextWriter::CreateMemory(std::string* text) { Open(MemorySink(text)); }

Error TextWriter::Open(std::unique_ptr<BlockSink> sink) {
  Close();
  sink_ = std::move(sink);
  error_ = {};
  writeLimit_ = kBlockSize;
  end_ = 0;
  lines_ = linesKept_ = linesHanded_ = 0;
  bytesHanded_ = bytesWhole_ = 0;
  cutBackError_ = {};
  encoding_ = {};
  SetLineEnd(LineEnd::kWindows);
  return {};
}

namespace {

bool Utf16(TextEncoding e) {
  return e.encoding == Encoding::kUtf16Le || e.encoding == Encoding::kUtf16Be;
}

}  // namespace

// The byte order mark is U+FEFF in UTF-8 in the block, which a UTF-16
// output encodes as it does every other character.
void TextWriter::SetEncoding(TextEncoding encoding) {
  encoding_ = encoding;
  if (Utf16(encoding) && encoded_ == nullptr)
    encoded_ = static_cast<char*>(std::malloc(2 * kBlockSize + 16));
  const bool nothingWritten = lines_ == 0 && end_ == 0 && bytesHanded_ == 0 && error_.ok();
  if (encoding.bom && encoding.unicode() && sink_ != nullptr && nothingWritten) {
    std::memcpy(buffer_, "\xEF\xBB\xBF", 3);
    end_ = 3;
  }
}

uint64_t TextWriter::FileLength(size_t n) const {
  return Utf16(encoding_) ? Utf16Length(buffer_, n) : n;
}

FileIdentity TextWriter::identity() const {
  return sink_ != nullptr ? sink_->identity() : FileIdentity();
}

void TextWriter::Fail(const Error& error, uint64_t keptInFile) {
  error_ = error;
  writeLimit_ = 0;
  const size_t kept = Utf16(encoding_) ? Utf8PrefixOfUtf16(buffer_, end_, keptInFile)
                                       : static_cast<size_t>(keptInFile);
  // The lines that end in the part of the block written; a cut one does not.
  const std::string_view written(buffer_, kept);
  const std::string_view lineEnd(lineEnd_, lineEndLength_);
  uint64_t ends = 0;
  for (size_t at = written.find(lineEnd); at != std::string_view::npos;
       at = written.find(lineEnd, at + lineEnd.size()))
    ++ends;
  linesKept_ = linesHanded_ + std::min(ends, lines_ - linesHanded_);
  // What reached the file past its last line end is a torn line: take it
  // back, so that the file holds whole lines only.
  const size_t lastEnd = written.rfind(lineEnd);
  uint64_t whole = lastEnd != std::string_view::npos
                       ? bytesHanded_ + FileLength(lastEnd + lineEnd.size())
                       : bytesWhole_;
  // A byte order mark that reached the file whole stays: it is no line.
  const uint64_t mark = encoding_.bom && encoding_.unicode() ? (Utf16(encoding_) ? 2 : 3) : 0;
  if (bytesHanded_ + keptInFile >= mark) whole = std::max(whole, mark);
  if (const uint64_t torn = bytesHanded_ + keptInFile - whole; torn > 0)
    cutBackError_ = sink_->CutBack(torn);
}

void TextWriter::WriteLineSlow(const char* text, size_t length) {
  if (!error_.ok()) return;
  if (sink_ == nullptr) {
    error_ = Error(Error::Kind::kNotOpen);
    return;
  }
  // A line larger than the block goes through it in pieces.
  size_t whole = end_;
  while (length + 2 > kBlockSize - end_) {
    if (length + 2 <= kBlockSize) {
      PassBlock();
      break;
    }
    const size_t piece = std::min(length, kBlockSize - end_);
    std::memcpy(buffer_ + end_, text, piece);
    end_ += piece;
    text += piece;
    length -= piece;
    PassBlock(whole);
    whole = kNoLineEnd;
    if (!error_.ok()) return;
  }
  PutLine(text, length, length);
}

void TextWriter::PassBlock(size_t whole) {
  if (error_.ok()) {
    if (Utf16(encoding_)) {
      PassEncodedBlock(whole);
      return;
    }
    size_t kept = 0;
    if (const Error error = sink_->Write(buffer_, end_, &kept); !error.ok()) {
      Fail(error, kept);
    } else {
      if (whole != kNoLineEnd) bytesWhole_ = bytesHanded_ + (whole == kAllWhole ? end_ : whole);
      bytesHanded_ += end_;
    }
    // A line cut by the block's end counts in the next block, where it ends.
    linesHanded_ = lines_;
  }
  end_ = 0;
}

// A piece of a line longer than the block may end inside a character: its
// first bytes wait at the start of the block for the rest.
void TextWriter::PassEncodedBlock(size_t whole) {
  size_t used;
  const size_t n = EncodeUtf16(buffer_, end_, encoding_.encoding == Encoding::kUtf16Be,
                               whole == kAllWhole, encoded_, &used);
  size_t kept = 0;
  if (const Error error = sink_->Write(encoded_, n, &kept); !error.ok()) {
    Fail(error, kept);
    used = end_;
  } else {
    if (whole != kNoLineEnd)
      bytesWhole_ = bytesHanded_ + (whole == kAllWhole ? n : FileLength(whole));
    bytesHanded_ += n;
  }
  linesHanded_ = lines_;
  end_ -= used;
  std::memmove(buffer_, buffer_ + used, end_);
}

Error TextWriter::Flush() {
  if (sink_ != nullptr && end_ > 0) PassBlock();
  return error_;
}

Error TextWriter::Close() {
  if (sink_ == nullptr) return {};
  // An error already held in error() was seen by the writer; only new ones
  // are the close's own.
  const bool known = !error_.ok();
  Error error = Flush();
  if (known) error = {};
  if (const Error closed = sink_->Close(); !closed.ok() && error.ok()) error = closed;
  sink_.reset();
  writeLimit_ = 0;
  return error;
}

}  // namespace quill
