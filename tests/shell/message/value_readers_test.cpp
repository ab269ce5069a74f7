#include "shell/message/action_codes.h"
#include "shell/message/json_value.h"
#include "shell/message/value_readers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using namespace halvex::message;

namespace {

using I64 = std::numeric_limits<std::int64_t>;
using I32 = std::numeric_limits<std::int32_t>;
using U64 = std::numeric_limits<std::uint64_t>;

// One incoming value and what each reader makes of it. Values are given as JSON texts so that
// the rows show exactly what arrives on the wire.
struct ReadCase {
  const char* json;
  std::int64_t int64;
  std::int32_t int32;
  std::uint64_t unsignedValue;
  bool truth;
};

void PrintTo(const ReadCase& row, std::ostream* os) { *os << row.json; }

class ReadersTable : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadersTable, ReadsEveryFormByTheRules) {
  const ReadCase& row = GetParam();
  const JsonValue value = JsonValue::parse(row.json);
  EXPECT_EQ(readInt64(&value), row.int64);
  EXPECT_EQ(readInt32(&value), row.int32);
  EXPECT_EQ(readUnsigned(&value), row.unsignedValue);
  EXPECT_EQ(readBool(&value), row.truth);
}

INSTANTIATE_TEST_SUITE_P(
    Values, ReadersTable,
    ::testing::Values(
        // numbers, fractions cut off towards zero
        ReadCase{"0", 0, 0, 0, false}, ReadCase{"13", 13, 13, 13, true},
        ReadCase{"-7", -7, -7, 0, true}, ReadCase{"2.9", 2, 2, 2, true},
        ReadCase{"-2.9", -2, -2, 0, true}, ReadCase{"0.4", 0, 0, 0, true},
        // booleans
        ReadCase{"true", 1, 1, 1, true}, ReadCase{"false", 0, 0, 0, false},
        // numeric strings: blanks, signs, trailing text, leading zeros
        ReadCase{R"("13")", 13, 13, 13, true}, ReadCase{R"("  \t\n42abc")", 42, 42, 42, true},
        ReadCase{R"(" -15")", -15, -15, 0, true}, ReadCase{R"("+8")", 8, 8, 8, true},
        ReadCase{R"("007")", 7, 7, 7, true}, ReadCase{R"("000")", 0, 0, 0, false},
        ReadCase{R"("-0")", 0, 0, 0, false}, ReadCase{R"("3.99")", 3, 3, 3, true},
        // truth words and junk
        ReadCase{R"("YES")", 0, 0, 0, true}, ReadCase{R"("  true")", 0, 0, 0, true},
        ReadCase{R"("t")", 0, 0, 0, true}, ReadCase{R"("no")", 0, 0, 0, false},
        ReadCase{R"("false")", 0, 0, 0, false}, ReadCase{R"("00y")", 0, 0, 0, true},
        ReadCase{R"("-0009")", -9, -9, 0, true}, ReadCase{R"("0x1F")", 0, 0, 0, false},
        ReadCase{R"("")", 0, 0, 0, false}, ReadCase{R"("   ")", 0, 0, 0, false},
        ReadCase{R"("+")", 0, 0, 0, false}, ReadCase{R"("- 5")", 0, 0, 0, false},
        ReadCase{R"("abc12")", 0, 0, 0, false}, ReadCase{R"("１２")", 0, 0, 0, false},
        // a blank outside the C locale's set is not skipped
        ReadCase{"\"\\u00a012\"", 0, 0, 0, false},
        // out of range: saturate, never wrap
        ReadCase{"9223372036854775807", I64::max(), I32::max(), 9223372036854775807ull, true},
        ReadCase{"9223372036854775808", I64::max(), I32::max(), 9223372036854775808ull, true},
        ReadCase{"18446744073709551615", I64::max(), I32::max(), U64::max(), true},
        ReadCase{"-9223372036854775808", I64::min(), I32::min(), 0, true},
        ReadCase{"2147483648", 2147483648LL, I32::max(), 2147483648ull, true},
        ReadCase{"-2147483649", -2147483649LL, I32::min(), 0, true},
        ReadCase{"1e300", I64::max(), I32::max(), U64::max(), true},
        ReadCase{"-1e300", I64::min(), I32::min(), 0, true},
        ReadCase{"18446744073709551616.0", I64::max(), I32::max(), U64::max(), true},
        ReadCase{R"("99999999999999999999999")", I64::max(), I32::max(), U64::max(), true},
        ReadCase{R"("-99999999999999999999999")", I64::min(), I32::min(), 0, true},
        ReadCase{R"("9223372036854775808")", I64::max(), I32::max(), 9223372036854775808ull, true},
        ReadCase{R"("-9223372036854775808")", I64::min(), I32::min(), 0, true},
        // a NaN-like text is read by its digit prefix only
        ReadCase{R"("1e400")", 1, 1, 1, true}, ReadCase{R"("nan")", 0, 0, 0, false},
        ReadCase{R"("inf")", 0, 0, 0, false},
        // wrong JSON types
        ReadCase{"null", 0, 0, 0, false}, ReadCase{"[1]", 0, 0, 0, false},
        ReadCase{R"({"a":1})", 0, 0, 0, false}, ReadCase{"[]", 0, 0, 0, false}));

TEST(Readers, MissingMemberReadsZeroAndFalse) {
  EXPECT_EQ(readInt64(nullptr), 0);
  EXPECT_EQ(readInt32(nullptr), 0);
  EXPECT_EQ(readUnsigned(nullptr), 0u);
  EXPECT_FALSE(readBool(nullptr));
  EXPECT_EQ(readFloat(nullptr), 0.0);
  EXPECT_EQ(readString(nullptr), std::nullopt);
  EXPECT_EQ(readRectText(nullptr), std::nullopt);
}

TEST(Readers, NonFiniteNumbersBuiltInProcessReadZero) {
  // JSON cannot carry them, but a value built in this process can hold them; a plain cast would
  // be undefined behaviour.
  for (double bad :
       {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity()}) {
    const JsonValue value = bad;
    EXPECT_EQ(readInt64(&value), 0);
    EXPECT_EQ(readInt32(&value), 0);
    EXPECT_EQ(readUnsigned(&value), 0u);
    EXPECT_EQ(readFloat(&value), 0.0);
  }
  const JsonValue nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(readBool(&nan));
}

struct FloatCase {
  const char* json;
  double expected;
};

void PrintTo(const FloatCase& row, std::ostream* os) { *os << row.json; }

class FloatTable : public ::testing::TestWithParam<FloatCase> {};

TEST_P(FloatTable, ReadsTheMicLevel) {
  const JsonValue value = JsonValue::parse(GetParam().json);
  EXPECT_DOUBLE_EQ(readFloat(&value), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Values, FloatTable,
    ::testing::Values(FloatCase{"0.25", 0.25}, FloatCase{"3", 3.0}, FloatCase{"-1.5", -1.5},
                      FloatCase{"true", 1.0}, FloatCase{R"("0.75")", 0.75},
                      FloatCase{R"("  -.5dB")", -0.5}, FloatCase{R"("+2e1")", 20.0},
                      FloatCase{R"("1,5")", 1.0},  // never a locale's decimal comma
                      FloatCase{R"("1e400")", 0.0}, FloatCase{R"("-1e400")", 0.0},
                      FloatCase{R"("nan")", 0.0}, FloatCase{R"("inf")", 0.0},
                      FloatCase{R"("infinity")", 0.0}, FloatCase{R"("abc")", 0.0},
                      FloatCase{R"(".")", 0.0}, FloatCase{"[0.5]", 0.0}, FloatCase{"null", 0.0}));

TEST(Readers, StringsAreUsedUnchangedAndOnlyFromStrings) {
  const JsonValue text = " 12 ";
  EXPECT_EQ(readString(&text), " 12 ");
  ASSERT_NE(stringRef(&text), nullptr);
  EXPECT_EQ(stringRef(&text), &text.get_ref<const std::string&>());
  for (const char* other : {"12", "true", "null", "[\"a\"]", R"({"a":"b"})"}) {
    const JsonValue value = JsonValue::parse(other);
    EXPECT_EQ(readString(&value), std::nullopt) << other;
    EXPECT_EQ(stringRef(&value), nullptr) << other;
  }
}

TEST(Readers, MemberFindsByNameOnlyInObjects) {
  const JsonValue message = JsonValue::parse(R"({"ActionType":"13","ActionKey":232})");
  EXPECT_EQ(readInt64(member(message, kActionType)), HXActionTypeValue);
  EXPECT_EQ(readInt64(member(message, kActionKey)), HXActionKeyNetworkLevel);
  EXPECT_EQ(member(message, kActionValue), nullptr);
  EXPECT_EQ(member(message, "ActionTyp"), nullptr);
  EXPECT_EQ(member(JsonValue::parse("[1,2]"), "0"), nullptr);
  EXPECT_EQ(member(JsonValue("ActionType"), "ActionType"), nullptr);
}

TEST(Readers, ArrayElementsAreBoundsAndTypeChecked) {
  // A mic status with three elements instead of four: the fourth position is missing, and the
  // row's reader leaves the message without effect.
  const JsonValue status = JsonValue::parse(R"([false, true, "1"])");
  EXPECT_FALSE(readBool(element(&status, 0)));
  EXPECT_TRUE(readBool(element(&status, 1)));
  EXPECT_TRUE(readBool(element(&status, 2)));
  EXPECT_EQ(element(&status, 3), nullptr);
  EXPECT_EQ(element(&status, std::numeric_limits<std::size_t>::max()), nullptr);
  EXPECT_EQ(arrayWithAtLeast(&status, 4), nullptr);
  EXPECT_EQ(arrayWithAtLeast(&status, 3), &status);

  const JsonValue notArrays = JsonValue::parse(R"({"0":1})");
  EXPECT_EQ(element(&notArrays, 0), nullptr);
  EXPECT_EQ(element(nullptr, 0), nullptr);
  EXPECT_EQ(arrayWithAtLeast(&notArrays, 0), nullptr);
  EXPECT_EQ(arrayWithAtLeast(nullptr, 0), nullptr);

  // A video info row: an object where the name string is expected.
  const JsonValue videoInfo = JsonValue::parse(R"([{"name":"x"}, "2", 3.7])");
  EXPECT_EQ(readString(element(&videoInfo, 0)), std::nullopt);
  EXPECT_FALSE(isScalar(element(&videoInfo, 0)));
  EXPECT_EQ(readInt32(element(&videoInfo, 1)), 2);
  EXPECT_EQ(readInt32(element(&videoInfo, 2)), 3);
  EXPECT_TRUE(isScalar(element(&videoInfo, 1)));
  EXPECT_FALSE(isScalar(nullptr));
}

}  // namespace
