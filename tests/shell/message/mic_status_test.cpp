#include "shell/message/forms/mic_status.h"

#include <gtest/gtest.h>

#include "shell/message/json_value.h"

using namespace halvex::message;

namespace {

struct MicStatusCase {
  const char* json;
  bool accepted;
  MicStatus expected;
};

void PrintTo(const MicStatusCase& row, std::ostream* os) { *os << row.json; }

class MicStatusTable : public ::testing::TestWithParam<MicStatusCase> {};

TEST_P(MicStatusTable, ReadsWholeArraysOnly) {
  const MicStatusCase& row = GetParam();
  const JsonValue value = JsonValue::parse(row.json);
  const std::optional<MicStatus> status = readMicStatus(&value);
  ASSERT_EQ(status.has_value(), row.accepted);
  if (!status) return;
  EXPECT_EQ(status->muteDisabled, row.expected.muteDisabled);
  EXPECT_EQ(status->handUp, row.expected.handUp);
  EXPECT_EQ(status->microphoneMuted, row.expected.microphoneMuted);
  EXPECT_EQ(status->spaceUnmuteAllowed, row.expected.spaceUnmuteAllowed);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, MicStatusTable,
    ::testing::Values(MicStatusCase{"[1, 0, 1, 0]", true, {true, false, true, false}},
                      MicStatusCase{"[false, true, \"1\", \"YES\", 9]", true, {false, true, true, true}},
                      MicStatusCase{"[0, 0, 1]", false, {}},
                      MicStatusCase{"[0, 0, 1, null]", false, {}},
                      MicStatusCase{"[0, 0, 1, [1]]", false, {}},
                      MicStatusCase{"\"1,1,1,1\"", false, {}},
                      MicStatusCase{"{}", false, {}}));

}  // namespace
