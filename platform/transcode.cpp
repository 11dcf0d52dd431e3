#include "platform/transcode.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/byte_mask.h"
#include "platform/text_file.h"

namespace quill {

namespace {

inline uint64_t Load8(const char* p) {
  uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}

inline unsigned Byte(const char* p, size_t i) { return static_cast<unsigned char>(p[i]); }

inline bool Continuation(unsigned b) { return (b & 0xC0) == 0x80; }

// The sequence at `in[i]`: its code point and length. 0 when the byte
// begins no valid sequence (a lone surrogate's three-byte form is valid
// when `surrogates`), -1 when the bytes end inside a sequence that may yet
// be valid.
int NextUtf8(const char* in, size_t n, size_t i, bool surrogates, uint32_t* cp) {
  const unsigned b = Byte(in, i);
  if (b < 0x80) {
    *cp = b;
    return 1;
  }
  int length;
  unsigned low = 0x80, high = 0xBF;  // the second byte's range
  if (b >= 0xC2 && b <= 0xDF) {
    length = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    length = 3;
    if (b == 0xE0) low = 0xA0;
    if (b == 0xED && !surrogates) high = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    length = 4;
    if (b == 0xF0) low = 0x90;
    if (b == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  uint32_t c = b & (0xFF >> (length + 1));
  for (int k = 1; k < length; ++k) {
    if (i + k >= n) return -1;
    const unsigned t = Byte(in, i + k);
    if (k == 1 ? (t < low || t > high) : !Continuation(t)) return 0;
    c = (c << 6) | (t & 0x3F);
  }
  *cp = c;
  return length;
}

inline void PutUnit(char* out, uint32_t unit, bool bigEndian) {
  out[bigEndian ? 1 : 0] = static_cast<char>(unit & 0xFF);
  out[bigEndian ? 0 : 1] = static_cast<char>(unit >> 8);
}

// Four ASCII bytes of `w` (its low half) spread to four UTF-16 units.
inline uint64_t SpreadAscii(uint32_t w, bool bigEndian) {
  uint64_t x = w;
  x = (x | (x << 16)) & 0x0000FFFF0000FFFFull;
  x = (x | (x << 8)) & 0x00FF00FF00FF00FFull;
  return bigEndian ? x << 8 : x;
}

// Walks UTF-8 as EncodeUtf16 takes it; `put` gets each code unit (or nothing
// when only counting) and returns false to stop before it.
#ifdef QUILL_SSE2_BYTES
// 16 units of UTF-16 to 16 bytes, stored whatever they are; returns how many
// of them, from the first, are ASCII. The stored bytes past those are
// overwritten by what follows.
inline size_t PackAscii32(const char* in, bool bigEndian, char* out) {
  __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
  __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16));
  if (bigEndian) {
    a = _mm_or_si128(_mm_slli_epi16(a, 8), _mm_srli_epi16(a, 8));
    b = _mm_or_si128(_mm_slli_epi16(b, 8), _mm_srli_epi16(b, 8));
  }
  const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
  const __m128i zero = _mm_setzero_si128();
  const __m128i ascii = _mm_packs_epi16(_mm_cmpeq_epi16(_mm_and_si128(a, high), zero),
                                        _mm_cmpeq_epi16(_mm_and_si128(b, high), zero));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(a, b));
  const unsigned other = ~static_cast<unsigned>(_mm_movemask_epi8(ascii)) & 0xFFFF;
  return other == 0 ? 16 : static_cast<size_t>(__builtin_ctz(other));
}

// 16 bytes to 32 of UTF-16, stored whatever they are; returns how many of
// them, from the first, are ASCII.
inline size_t SpreadAscii16(const char* in, bool bigEndian, char* out) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
  const __m128i zero = _mm_setzero_si128();
  const __m128i lo = bigEndian ? _mm_unpacklo_epi8(zero, v) : _mm_unpacklo_epi8(v, zero);
  const __m128i hi = bigEndian ? _mm_unpackhi_epi8(zero, v) : _mm_unpackhi_epi8(v, zero);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), lo);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), hi);
  const unsigned other = static_cast<unsigned>(_mm_movemask_epi8(v));
  return other == 0 ? 16 : static_cast<size_t>(__builtin_ctz(other));
}
#endif

template <bool kWrite>
size_t Encode(const char* in, size_t n, bool bigEndian, bool atEnd, char* out, size_t* consumed) {
  size_t i = 0, o = 0;
  while (i < n) {
#ifdef QUILL_SSE2_BYTES
    if (kWrite) {
      // The output has room for two bytes an input byte.
      while (i + 16 <= n) {
        const size_t ascii = SpreadAscii16(in + i, bigEndian, out + o);
        i += ascii;
        o += 2 * ascii;
        if (ascii < 16) break;
      }
    }
    // Eight bytes a step only where 16 are not left, or when counting.
    while ((!kWrite || i + 16 > n) && i + 8 <= n) {
#else
    while (i + 8 <= n) {
#endif
      const uint64_t w = Load8(in + i);
      if (w & 0x8080808080808080ull) break;
      if (kWrite) {
        const uint64_t a = SpreadAscii(static_cast<uint32_t>(w), bigEndian);
        const uint64_t b = SpreadAscii(static_cast<uint32_t>(w >> 32), bigEndian);
        std::memcpy(out + o, &a, 8);
        std::memcpy(out + o + 8, &b, 8);
      }
      i += 8;
      o += 16;
    }
    if (i >= n) break;
    uint32_t cp;
    int length;
    const unsigned lead = Byte(in, i);
    if (lead >= 0xC2 && lead <= 0xDF && i + 1 < n && Continuation(Byte(in, i + 1))) {
      cp = ((lead & 0x1F) << 6) | (Byte(in, i + 1) & 0x3F);
      length = 2;
    } else {
      length = NextUtf8(in, n, i, true, &cp);
    }
    if (length < 0) {
      if (!atEnd) break;
      length = 0;
    }
    if (length == 0) {
      cp = 0xFFFD;
      length = 1;
    }
    if (cp >= 0x10000) {
      if (kWrite) {
        PutUnit(out + o, 0xD800 + ((cp - 0x10000) >> 10), bigEndian);
        PutUnit(out + o + 2, 0xDC00 + (cp & 0x3FF), bigEndian);
      }
      o += 4;
    } else {
      if (kWrite) PutUnit(out + o, cp, bigEndian);
      o += 2;
    }
    i += static_cast<size_t>(length);
  }
  *consumed = i;
  return o;
}

inline uint32_t UnitAt(const char* p, bool bigEndian) {
  const uint32_t a = static_cast<unsigned char>(p[0]), b = static_cast<unsigned char>(p[1]);
  return bigEndian ? (a << 8) | b : (b << 8) | a;
}

}  // namespace

bool IsValidUtf8(const char* data, size_t n, bool atEnd, bool* multiByte) {
  *multiByte = false;
  size_t i = 0;
  while (i < n) {
    while (i + 8 <= n && (Load8(data + i) & 0x8080808080808080ull) == 0) i += 8;
    if (i >= n) break;
    uint32_t cp;
    const int length = NextUtf8(data, n, i, false, &cp);
    if (length == 0) return false;
    if (length < 0) return !atEnd;
    if (length > 1) *multiByte = true;
    i += static_cast<size_t>(length);
  }
  return true;
}

Detection DetectEncoding(const char* data, size_t n, bool atEnd, EncodingRequest request) {
  Detection d;
  if (request == EncodingRequest::kAnsi) return d;
  const auto startsWith = [&](std::string_view mark) {
    return n >= mark.size() && std::memcmp(data, mark.data(), mark.size()) == 0;
  };
  // Too few bytes to tell a mark from text that begins like one.
  const auto couldBe = [&](std::string_view mark) {
    return !atEnd && n < mark.size() && std::memcmp(data, mark.data(), n) == 0;
  };
  static constexpr std::string_view kUtf8Bom("\xEF\xBB\xBF", 3), kLe("\xFF\xFE", 2),
      kBe("\xFE\xFF", 2), kUtf32Le("\xFF\xFE\0\0", 4), kUtf32Be("\0\0\xFE\xFF", 4);
  const auto marked = [&](Encoding e, std::string_view mark) {
    d.encoding = {e, startsWith(mark)};
    d.bomLength = d.encoding.bom ? mark.size() : 0;
    d.needMore = couldBe(mark);
    return d;
  };
  switch (request) {
    case EncodingRequest::kUtf8:
      return marked(Encoding::kUtf8, kUtf8Bom);
    case EncodingRequest::kUtf16Le:
      return marked(Encoding::kUtf16Le, kLe);
    case EncodingRequest::kUtf16Be:
      return marked(Encoding::kUtf16Be, kBe);
    default:
      break;
  }
  if (couldBe(kUtf8Bom) || couldBe(kLe) || couldBe(kBe) || couldBe(kUtf32Le) || couldBe(kUtf32Be) ||
      (!atEnd && n < 4 && startsWith(kLe))) {
    d.needMore = true;
    return d;
  }
  if (startsWith(kUtf32Le) || startsWith(kUtf32Be)) {
    d.utf32 = true;
    return d;
  }
  if (startsWith(kUtf8Bom)) return marked(Encoding::kUtf8, kUtf8Bom);
  if (startsWith(kLe)) return marked(Encoding::kUtf16Le, kLe);
  if (startsWith(kBe)) return marked(Encoding::kUtf16Be, kBe);
  bool multiByte;
  if (IsValidUtf8(data, n, atEnd, &multiByte) && multiByte) d.encoding = {Encoding::kUtf8, false};
  return d;
}

size_t DecodeUtf16(const char* in, size_t n, bool bigEndian, bool atEnd, char* out,
                   size_t* consumed) {
  // A unit above 127 has a bit of these set.
  const uint64_t notAscii = bigEndian ? 0x80FF80FF80FF80FFull : 0xFF80FF80FF80FF80ull;
  size_t i = 0, o = 0;
  while (i + 2 <= n) {
#ifdef QUILL_SSE2_BYTES
    // The output has room for three bytes a unit.
    while (i + 32 <= n) {
      const size_t ascii = PackAscii32(in + i, bigEndian, out + o);
      i += 2 * ascii;
      o += ascii;
      if (ascii < 16) break;
    }
    // Eight bytes a step only for the end, where 32 are not left.
    while (i + 32 > n && i + 8 <= n) {
#else
    while (i + 8 <= n) {
#endif
      uint64_t w = Load8(in + i);
      if (w & notAscii) break;
      if (bigEndian) w >>= 8;
      w = (w | (w >> 8)) & 0x0000FFFF0000FFFFull;
      const uint32_t four = static_cast<uint32_t>(w | (w >> 16));
      std::memcpy(out + o, &four, 4);
      i += 8;
      o += 4;
    }
    if (i + 2 > n) break;
    uint32_t cp = UnitAt(in + i, bigEndian);
    size_t units = 1;
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      if (i + 4 <= n) {
        const uint32_t low = UnitAt(in + i + 2, bigEndian);
        if (low >= 0xDC00 && low <= 0xDFFF) {
          cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          units = 2;
        }
      } else if (!atEnd) {
        break;  // its low surrogate may come with the next bytes
      }
    }
    if (cp < 0x80) {
      out[o++] = static_cast<char>(cp);
    } else if (cp < 0x800) {
      out[o++] = static_cast<char>(0xC0 | (cp >> 6));
      out[o++] = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out[o++] = static_cast<char>(0xE0 | (cp >> 12));
      out[o++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out[o++] = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out[o++] = static_cast<char>(0xF0 | (cp >> 18));
      out[o++] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out[o++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out[o++] = static_cast<char>(0x80 | (cp & 0x3F));
    }
    i += 2 * units;
  }
  *consumed = i;
  return o;
}

size_t EncodeUtf16(const char* in, size_t n, bool bigEndian, bool atEnd, char* out,
                   size_t* consumed) {
  return Encode<true>(in, n, bigEndian, atEnd, out, consumed);
}

uint64_t Utf16Length(const char* in, size_t n) {
  size_t consumed;
  return Encode<false>(in, n, false, true, nullptr, &consumed);
}

uint64_t Utf16LengthOfDecoded(const char* in, size_t n) {
  uint64_t length = 0;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    if ((Load8(in + i) & 0x8080808080808080ull) == 0) {
      length += 16;
      continue;
    }
    for (size_t k = i; k < i + 8; ++k) {
      const unsigned b = Byte(in, k);
      length += (Continuation(b) ? 0 : 2) + (b >= 0xF0 ? 2 : 0);
    }
  }
  for (; i < n; ++i) {
    const unsigned b = Byte(in, i);
    length += (Continuation(b) ? 0 : 2) + (b >= 0xF0 ? 2 : 0);
  }
  return length;
}

size_t Utf8PrefixOfUtf16(const char* in, size_t n, uint64_t encoded) {
  size_t i = 0;
  uint64_t o = 0;
  while (i < n) {
    uint32_t cp;
    int length = NextUtf8(in, n, i, true, &cp);
    if (length <= 0) {
      cp = 0xFFFD;
      length = 1;
    }
    const uint64_t units = cp >= 0x10000 ? 4 : 2;
    if (o + units > encoded) break;
    o += units;
    i += static_cast<size_t>(length);
  }
  return i;
}

size_t Utf8CharBoundary(const char* text, size_t n) {
  for (size_t back = 1; back <= 4 && back <= n; ++back) {
    const unsigned b = Byte(text, n - back);
    if (Continuation(b)) continue;
    const size_t length = b >= 0xF8 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    return length > back ? n - back : n;
  }
  return n;
}

namespace {

// Raw bytes decoded at most per read: the decoded text of a block's worth
// (three bytes per two) must fit the reader's block.
constexpr size_t kRawSize = std::max<size_t>(8, kTextBlockSize / 3 * 2 & ~size_t{1});

}  // namespace

Utf16Source::Utf16Source(std::unique_ptr<BlockSource> inner, bool bigEndian, const char* first,
                         size_t firstLength)
    : inner_(std::move(inner)),
      bigEndian_(bigEndian),
      raw_(static_cast<char*>(std::malloc(std::max(kRawSize, firstLength)))) {
  std::memcpy(raw_, first, firstLength);
  rawLength_ = firstLength;
}

Utf16Source::~Utf16Source() { std::free(raw_); }

BlockRead Utf16Source::Read(char* to, size_t capacity) {
  // Two bytes decode to three at most, four (a pair) to four.
  const size_t most = std::max<size_t>(4, capacity / 3 * 2 & ~size_t{1});
  for (;;) {
    if (!innerEnded_ && rawLength_ < 4) {
      const BlockRead got =
          inner_->Read(raw_ + rawLength_, std::max(kRawSize, size_t{8}) - rawLength_);
      if (!got.error.ok() || got.length == 0) {
        innerEnded_ = true;
        error_ = got.error;
      }
      rawLength_ += got.length;
    }
    const size_t n = std::min(rawLength_ & ~size_t{1}, most);
    const bool atEnd = innerEnded_ && n == (rawLength_ & ~size_t{1});
    size_t consumed;
    const size_t produced = DecodeUtf16(raw_, n, bigEndian_, atEnd, to, &consumed);
    rawLength_ -= consumed;
    decoded_ += consumed;
    std::memmove(raw_, raw_ + consumed, rawLength_);
    if (innerEnded_ && rawLength_ == 1) {
      ++oddBytes_;
      rawLength_ = 0;
    }
    if (produced > 0) return {produced, {}};
    if (innerEnded_ && rawLength_ == 0) return {0, error_};
  }
}

}  // namespace quill
