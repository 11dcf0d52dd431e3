// How a text file holds its characters. The line rules and the operations
// work on bytes: 8-bit text as it is, Unicode text as UTF-8. A UTF-16 file is
// turned into UTF-8 as it is read and back as it is written, so nothing past
// the reader and the writer knows it was ever UTF-16.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quill {

enum class Encoding : uint8_t {
  kAnsi,  // 8-bit text, one byte per character (Windows-1252 where it matters)
  kUtf8,
  kUtf16Le,
  kUtf16Be,
};

// A file's encoding as read, and as its outputs are written: the same
// encoding, with a byte order mark exactly when the input had one.
struct TextEncoding {
  Encoding encoding = Encoding::kAnsi;
  bool bom = false;

  bool unicode() const { return encoding != Encoding::kAnsi; }
  bool operator==(const TextEncoding&) const = default;
};

// How the input is to be read: its own marks and contents decide (kAuto), or
// the user says. A forced encoding takes a byte order mark of that encoding
// if there is one and reads the rest as that encoding.
enum class EncodingRequest : uint8_t { kAuto, kAnsi, kUtf8, kUtf16Le, kUtf16Be };

// "UTF-16 LE with BOM", "UTF-8", "8-bit": as the report and the window say it.
std::string EncodingName(TextEncoding e);

// The names "--encoding=" takes ("auto", "ansi", "utf-8", "utf-16le",
// "utf-16be"); false for any other.
bool ParseEncodingRequest(std::string_view name, EncodingRequest* request);

}  // namespace quill
