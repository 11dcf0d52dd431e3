// Conversions the platform provides.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace quill {

// The standard integer conversion: leading spaces, an optional sign, decimal
// digits or hexadecimal digits after "$", "x" or "0x"; nothing may follow.
// Nothing when the text is not such a number or its value does not fit a
// signed 32-bit integer.
std::optional<int32_t> StrToInt(std::string_view text);

}  // namespace quill
