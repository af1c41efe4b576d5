// Reading JSON numbers as 32-bit integers: the edges of the range, both of the JSON library's
// integer kinds, and the values that only look like integers.
#include <gtest/gtest.h>

#include <optional>

#include <nlohmann/json.hpp>

#include "engine/json_int.h"

namespace {

TEST(JsonInt32, TakesIntegersWithinRangeAndNothingElse) {
  struct Case {
    const char* text;
    std::optional<int32_t> value;
  };
  const Case cases[] = {
      {"0", 0},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"18446744073709551615", std::nullopt},  // above int64: kept unsigned by the parser
      {"1.0", std::nullopt},
      {"\"7\"", std::nullopt},
      {"true", std::nullopt},
      {"null", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(engine::jsonInt32(nlohmann::json::parse(c.text)), c.value) << c.text;
    EXPECT_EQ(engine::jsonInt32(nlohmann::ordered_json::parse(c.text)), c.value) << c.text;
  }
}

}  // namespace
