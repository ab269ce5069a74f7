#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/log/system_log.h"
#include "shell/message/json_value.h"
#include "shell/util/hx_app_config_manager.h"
#include "shell/util/tc_object_data.h"
#include "shell/util/tc_public_util.h"

namespace {

TEST(TCPublicUtilUrlTest, EncodesAndDecodes) {
  EXPECT_EQ(TCPublicUtil::urlEncode("a b&c=d/é~-._!*'();:@+$,?%#[]"),
            "a%20b%26c%3Dd%2F%C3%A9~-._%21%2A%27%28%29%3B%3A%40%2B%24%2C%3F%25%23%5B%5D");
  EXPECT_EQ(TCPublicUtil::escapeUrlString("a b+c=d&e/f?g#h\"é"), "a%20b%2Bc=d&e/f?g%23h%22%C3%A9");
  EXPECT_EQ(TCPublicUtil::urlDecode("a%20b%2Bc%C3%A9"), "a b+cé");
  for (const char* bad : {"%", "%2", "%zz", "%C3", "%FF"})
    EXPECT_EQ(TCPublicUtil::urlDecode(bad), std::nullopt) << bad;
}

TEST(TCPublicUtilUrlTest, NumbersPortsAndQueries) {
  const struct {
    const char* text;
    bool digits;
    bool port;
  } rows[] = {{"0", true, true},    {"65535", true, true}, {"65536", true, false},
              {"0080", true, true}, {"", false, false},    {"12a", false, false},
              {"-1", false, false}, {" 80", false, false}, {"99999999999999999999", true, false},
              {"٣", false, false}};
  for (const auto& row : rows) {
    EXPECT_EQ(TCPublicUtil::deptNumInputShouldNumber(row.text), row.digits) << row.text;
    EXPECT_EQ(TCPublicUtil::isValidPortNumber(row.text), row.port) << row.text;
  }
  EXPECT_EQ(TCPublicUtil::appendParam2URL("https://h/p", "a", "1"), "https://h/p?a=1");
  EXPECT_EQ(TCPublicUtil::appendParam2URL("https://h/p?x=0", "a", "1"), "https://h/p?x=0&a=1");
  EXPECT_EQ(TCPublicUtil::getParamterValueFromUrlQuerysByKey("a=1&b=2&a=3=4&a", "a"), "3");
  EXPECT_EQ(TCPublicUtil::getParamterValueFromUrlQuerysByKey("a=1&b=2", "c"), "");
  EXPECT_EQ(TCPublicUtil::getParamterValueFromUrlQuerysByKey("", "a"), "");
}

TEST(TCPublicUtilBase64Test, RoundTripsAndRejectsBadInput) {
  const std::pair<std::string, std::string> rows[] = {
      {"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
      {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {std::string("\x00\xff\xfe", 3), "AP/+"}};
  for (const auto& [bytes, text] : rows) {
    EXPECT_EQ(TCPublicUtil::base64StringFromData(bytes), text);
    if (!text.empty()) {
      EXPECT_EQ(TCPublicUtil::dataFromBase64String(text), bytes) << text;
    }
  }
  EXPECT_EQ(TCPublicUtil::dataFromBase64String(" Zm9v\nYg =="), "foob");
  EXPECT_EQ(TCPublicUtil::dataFromBase64String("Zm9vYg"), "foob");
  EXPECT_EQ(TCPublicUtil::dataFromBase64String(""), std::nullopt);
  EXPECT_EQ(TCPublicUtil::dataFromBase64String("Zm9vY"), std::nullopt);  // one dangling character
  EXPECT_EQ(TCPublicUtil::dataFromBase64String("Zm9v*"), std::nullopt);
  EXPECT_EQ(TCPublicUtil::decodeBase64String("5Lit"), "中");
  EXPECT_EQ(TCPublicUtil::decodeBase64String("/w=="), std::nullopt);  // not UTF-8
  EXPECT_EQ(TCPublicUtil::decodeBase64String("", "fallback"), "fallback");
  EXPECT_EQ(TCPublicUtil::decodeBase64String("Zm9v", "fallback"), "foo");
}

TEST(TCPublicUtilValuesTest, DictionaryReadersAndSafeStrings) {
  const JsonValue dictionary = {{"n", "42"}, {"b", "yes"}, {"s", 5}, {"nil", nullptr}};
  EXPECT_EQ(TCPublicUtil::getIntFromDictionary(&dictionary, "n", -1), 42);
  EXPECT_EQ(TCPublicUtil::getIntFromDictionary(&dictionary, "x", -1), -1);
  EXPECT_EQ(TCPublicUtil::getIntFromDictionary(nullptr, "n", -1), -1);
  EXPECT_EQ(TCPublicUtil::getIntFromDictionary(&dictionary, "nil", -1), 0);
  EXPECT_TRUE(TCPublicUtil::getBoolFromDictionary(&dictionary, "b", false));
  EXPECT_TRUE(TCPublicUtil::getBoolFromDictionary(&dictionary, "x", true));
  EXPECT_EQ(TCPublicUtil::getStringFromDictionary(&dictionary, "s", "d"), JsonValue(5));
  EXPECT_EQ(TCPublicUtil::getStringFromDictionary(&dictionary, "x", "d"), JsonValue("d"));
  const JsonValue text = "t";
  EXPECT_EQ(TCPublicUtil::getSafeString(&text), "t");
  EXPECT_EQ(TCPublicUtil::getSafeString(&dictionary), "");
  EXPECT_EQ(TCPublicUtil::getSafeString(nullptr), "");
  EXPECT_EQ(TCPublicUtil::NSStringFromCString(nullptr), "");
  EXPECT_EQ(TCPublicUtil::NSStringFromCString("abc"), "abc");
}

TEST(TCPublicUtilJsonTest, WritesAndReadsWithErrorsInTheSystemLog) {
  std::mutex mutex;
  std::vector<std::string> lines;
  halvex::platform::setSystemLogObserver([&](std::string_view line) {
    std::lock_guard lock(mutex);
    lines.emplace_back(line);
  });
  EXPECT_EQ(TCPublicUtil::data2jsonString({{"a", 1}}), "{\n  \"a\" : 1\n}");
  EXPECT_EQ(TCPublicUtil::data2jsonString({{"a", std::nan("")}}), std::nullopt);
  EXPECT_EQ(TCPublicUtil::dictionaryWithJsonString(R"({"a":[1]})"), (JsonValue{{"a", {1}}}));
  EXPECT_EQ(TCPublicUtil::dictionaryWithJsonString("{"), std::nullopt);
  halvex::platform::setSystemLogObserver(nullptr);

  std::lock_guard lock(mutex);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(lines[0].starts_with("Got an error: ")) << lines[0];
  EXPECT_TRUE(lines[1].starts_with("json parse error ：")) << lines[1];
}

// A small object graph with a cycle: the walk must stop, not recurse forever.
class Node : public TCPropertySource {
 public:
  std::string name;
  std::shared_ptr<const Node> next;
  std::vector<std::pair<std::string, TCObjectValue>> declaredProperties() const override {
    TCObjectValue nextValue;
    if (next) nextValue.value = TCObjectValue::Object(next);
    return {{"name", {JsonValue(name)}},
            {"next", nextValue},
            {"tags", {TCObjectValue::Array{{JsonValue(1)}, {JsonValue("two")}}}}};
  }
};

TEST(TCPublicUtilJsonTest, ObjectDataWalksPropertiesAndStopsAtCycles) {
  auto leaf = std::make_shared<Node>();
  leaf->name = "leaf";
  Node root;
  root.name = "root";
  root.next = leaf;
  EXPECT_EQ(TCPublicUtil::getObjectData(root),
            (JsonValue{{"name", "root"},
                       {"next", {{"name", "leaf"}, {"next", nullptr}, {"tags", {1, "two"}}}},
                       {"tags", {1, "two"}}}));
  EXPECT_EQ(TCPublicUtil::getJSON(*leaf, TCPublicUtil::JsonWriting::Compact, nullptr),
            R"({"name":"leaf","next":null,"tags":[1,"two"]})");

  auto loop = std::make_shared<Node>();
  loop->name = "loop";
  loop->next = loop;  // a cycle; broken below so the test does not leak it
  const JsonValue walked = TCPublicUtil::getObjectData(*loop);
  EXPECT_EQ(walked["name"], "loop");
  loop->next.reset();
}

TEST(HXAppConfigManagerTest, PrivateFlagFollowsTheConfiguration) {
  HXAppConfigManager config;
  EXPECT_FALSE(config.isPrivateApp());
  config.setConfigDict({{"isPrivate", true}});
  EXPECT_TRUE(config.isPrivateApp());
  config.setConfigDict({{"other", 1}});  // no member: unchanged
  EXPECT_TRUE(config.isPrivateApp());
  config.setConfigDict("isPrivate");  // not an object: unchanged
  config.setConfigDict(nullptr);
  EXPECT_TRUE(config.isPrivateApp());
  config.setConfigDict({{"isPrivate", "0"}});
  EXPECT_FALSE(config.isPrivateApp());
  config.setConfigDict({{"isPrivate", 1}});
  EXPECT_TRUE(config.isPrivateApp());
  config.setConfigDict({{"isPrivate", false}});
  EXPECT_FALSE(config.isPrivateApp());
  EXPECT_EQ(&HXAppConfigManager::defaultManager(), &HXAppConfigManager::defaultManager());
}

}  // namespace
