#include "platform/str_to_int.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace quill {
namespace {

struct StrToIntCase {
  std::string text;
  std::optional<int32_t> expected;
};

TEST(StrToIntTest, Table) {
  const StrToIntCase kCases[] = {
      // Decimal, with leading spaces and a sign.
      {"0", 0},
      {"7", 7},
      {"0042", 42},
      {"  12", 12},
      {"+5", 5},
      {"-5", -5},
      {"   -17", -17},
      {"-0", 0},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"00000000002147483647", 2147483647},
      // Hexadecimal after "$", "x" or "0x", digits in either case.
      {"$41", 65},
      {"$ff", 255},
      {"$FF", 255},
      {"x1F", 31},
      {"X1f", 31},
      {"0x10", 16},
      {"0X10", 16},
      {"-$10", -16},
      {"  0x7FFFFFFF", 2147483647},
      {"-0x80000000", INT32_MIN},
      {"00", 0},
      // Failures: nothing to convert, a sign or a prefix alone.
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"$", std::nullopt},
      {"x", std::nullopt},
      {"0x", std::nullopt},
      {"-0x", std::nullopt},
      // Failures: anything after the digits, or where it does not belong.
      {"12 ", std::nullopt},
      {"12a", std::nullopt},
      {"1.5", std::nullopt},
      {"\t5", std::nullopt},
      {"- 5", std::nullopt},
      {"+-5", std::nullopt},
      {"5-", std::nullopt},
      {"$G1", std::nullopt},
      {"1F", std::nullopt},
      {"$$1", std::nullopt},
      {"0$1", std::nullopt},
      {"00x1", std::nullopt},
      {std::string("1\0", 2), std::nullopt},
      // Failures: out of the signed 32-bit range.
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999999999999999", std::nullopt},
      {"$80000000", std::nullopt},
      {"$FFFFFFFF", std::nullopt},
      {"0x100000000", std::nullopt},
  };
  for (const StrToIntCase& c : kCases) {
    EXPECT_EQ(c.expected, StrToInt(c.text)) << "text \"" << c.text << "\"";
  }
}

}  // namespace
}  // namespace quill
