#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/log/system_log.h"
#include "shell/log/ui_log.h"
#include "shell/log/ui_log_file_manager.h"

namespace halvex::test {

// A private folder, the system log captured, and no log path left behind for the next test.
class LogFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "hx-log-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    platform::setSystemLogObserver([this](std::string_view text) {
      std::lock_guard lock(mutex_);
      systemLines_.emplace_back(text);
    });
  }

  void TearDown() override {
    UILogFileManager::setFilePath("");
    UILogFileManager::drainForTests();
    platform::setSystemLogObserver(nullptr);
    std::error_code ignored;
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(dir_, ignored);
  }

  // Public so that table rows (lambdas) can arrange files through the fixture.
 public:
  std::string path(const std::string& relative) const { return (dir_ / relative).string(); }

  static void logInfo(std::string_view text) { UILogImpl("UI", UILogLevelInfo, "{}", text); }

  // System-log texts seen so far that start with `prefix`.
  std::vector<std::string> systemLines(std::string_view prefix = {}) {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& line : systemLines_)
      if (line.starts_with(prefix)) out.push_back(line);
    return out;
  }

  static std::string readFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // The file's lines with their time stamps checked and cut off.
  static std::vector<std::string> fileLines(const std::string& file) {
    static const std::regex stamped(R"(^\d\d-\d\d \d\d:\d\d:\d\d\.\d\d\d (.*)$)");
    std::vector<std::string> out;
    std::istringstream in(readFile(file));
    for (std::string line; std::getline(in, line);) {
      std::smatch match;
      EXPECT_TRUE(std::regex_match(line, match, stamped)) << line;
      out.push_back(match.size() > 1 ? match[1].str() : line);
    }
    return out;
  }

 private:
  std::filesystem::path dir_;
  std::mutex mutex_;  // guards systemLines_: the observer runs on whichever thread logs
  std::vector<std::string> systemLines_;
};

}  // namespace halvex::test
