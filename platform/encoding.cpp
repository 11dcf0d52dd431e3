/*
 * Turns an encoding into the words shown for it, and a name from the command line into a request;
 * the two functions are independent and share no state.
 */
#include "platform/encoding.h"

namespace quill {

std::string EncodingName(TextEncoding e) {
  std::string name;
  switch (e.encoding) {
    case Encoding::kAnsi:
      // Returns at once, so `bom` has no say for 8-bit text.
      return "8-bit";
    case Encoding::kUtf8:
      name = "UTF-8";
      break;
    case Encoding::kUtf16Le:
      name = "UTF-16 LE";
      break;
    case Encoding::kUtf16Be:
      name = "UTF-16 BE";
      break;
  }
  return e.bom ? name + " with BOM" : name;
}

bool ParseEncodingRequest(std::string_view name, EncodingRequest* request) {
  static constexpr struct {
    std::string_view name;
    EncodingRequest request;
  } kNames[] = {
      {"auto", EncodingRequest::kAuto},        {"ansi", EncodingRequest::kAnsi},
      {"utf-8", EncodingRequest::kUtf8},       {"utf-16le", EncodingRequest::kUtf16Le},
      {"utf-16be", EncodingRequest::kUtf16Be},
  };
  for (const auto& n : kNames) {
    // The match is exact and case-sensitive: "UTF-8" gives false and leaves `*request` untouched.
    if (n.name == name) {
      *request = n.request;
      return true;
    }
  }
  return false;
}

}  // namespace quill
