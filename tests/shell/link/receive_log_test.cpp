// The receive log writes a long value (a caller's picture) abbreviated, while the controller
// still gets the whole message.
#include <gtest/gtest.h>

#include "link_fixture.h"

using halvex::test::LinkFixture;

namespace {
class ReceiveLog : public LinkFixture {};
}  // namespace

TEST_F(ReceiveLog, LongValuesAreAbbreviatedInTheLogButRoutedWhole) {
  const std::string avatar(300000, 'Q');
  const std::string message =
      R"({"ActionTarget": 6, "ActionType": 13, "ActionKey": 236, "ActionValue": ")" + avatar +
      "\"}";
  clearCalls();
  EXPECT_EQ(request(message).size(), std::string("i have receive:").size() + message.size());
  ASSERT_EQ(targets_.calls.size(), 1u);
  EXPECT_NE(targets_.calls[0].find(avatar), std::string::npos);

  std::string logged;
  for (const std::string& line : logLines())
    if (line.find("receive message is:") != std::string::npos) logged = line;
  ASSERT_FALSE(logged.empty());
  EXPECT_LT(logged.size(), 400u);
  EXPECT_NE(logged.find(R"("ActionValue": ")" + std::string(64, 'Q') + "…(300000 bytes)\"}"),
            std::string::npos)
      << logged.substr(0, 400);
}
