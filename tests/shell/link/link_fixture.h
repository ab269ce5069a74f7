#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/log/system_log.h"
#include "recording_targets.h"
#include "shell/link/app_communication_manager.h"
#include "support/fake_distributed_notifications.h"
#include "support/fake_message_ports.h"
#include "support/fake_process_service.h"

namespace halvex::test {

// An AppCommunicationManager over fake ports, a fake fallback centre, a fake process table and
// recording controllers; the system log is captured.
class LinkFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::setSystemLogObserver([this](std::string_view line) {
      std::lock_guard lock(logMutex_);
      log_.emplace_back(line);
    });
    auto ports = std::make_unique<FakeMessagePortService>();
    auto notifications = std::make_unique<FakeDistributedNotificationCenter>();
    auto processes = std::make_unique<FakeProcessService>();
    ports_ = ports.get();
    center_ = notifications.get();
    processes_ = processes.get();
    // Every port the link connects to records into one list and takes the scripted outcomes.
    ports_->onConnect = [this](FakeRemotePort& port) {
      port.onSend = [this, &port](std::int32_t id, std::string_view bytes) {
        sent_.emplace_back(id, std::string(bytes));
        if (!scripted_.empty()) {
          port.scripted.push_back(scripted_.front());
          scripted_.pop_front();
        }
        if (duringSend_) duringSend_(port);
      };
    };
    LinkServices services{std::move(ports), std::move(notifications), std::move(processes),
                          targets_.make()};
    link_ = std::make_unique<AppCommunicationManager>(std::move(services));
    ASSERT_EQ(link_->startListenning(), AppCommunicationManager::ListenResult::Listening);
  }

  void TearDown() override {
    link_.reset();
    platform::setSystemLogObserver(nullptr);
  }

  // The reply the link gives to a request on its local port.
  std::string request(const std::string& text, std::int32_t id = 1) {
    return ports_->lastLocal->deliver(id, text);
  }
  // Every text the link sent on the main client's port (valid ports only), in order.
  std::vector<std::string> sentTexts() const {
    std::vector<std::string> texts;
    for (const auto& [id, text] : sent_) texts.push_back(text);
    return texts;
  }
  std::vector<std::int32_t> sentIds() const {
    std::vector<std::int32_t> ids;
    for (const auto& [id, text] : sent_) ids.push_back(id);
    return ids;
  }
  // Every text the link posted through the fallback, in order.
  std::vector<std::string> postedTexts() const {
    std::vector<std::string> texts;
    for (const auto& post : center_->posts) texts.push_back(post.userInfo.at("message"));
    return texts;
  }
  // The outcome of the next send on the main client's port.
  void scriptNextOutcome(platform::SendStatus status, bool delivered,
                         bool closedUnanswered = false) {
    scripted_.push_back(FakeRemotePort::outcome(status, delivered));
    scripted_.back().closedUnanswered = closedUnanswered;
  }
  // Runs inside each send, while the link waits for the reply.
  void duringSend(std::function<void(FakeRemotePort&)> hook) { duringSend_ = std::move(hook); }
  int connectCount() const { return int(ports_->connectRequests.size()); }

  std::vector<std::string> logLines() const {
    std::lock_guard lock(logMutex_);
    return log_;
  }
  int logCount(std::string_view needle) const {
    const auto lines = logLines();
    return int(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
      return l.find(needle) != std::string::npos;
    }));
  }
  void clearCalls() { targets_.calls.clear(); }

  RecordingTargets targets_;
  FakeMessagePortService* ports_ = nullptr;
  FakeDistributedNotificationCenter* center_ = nullptr;
  FakeProcessService* processes_ = nullptr;
  std::unique_ptr<AppCommunicationManager> link_;

 private:
  std::vector<std::pair<std::int32_t, std::string>> sent_;
  std::deque<platform::SendOutcome> scripted_;
  std::function<void(FakeRemotePort&)> duringSend_;
  mutable std::mutex logMutex_;
  std::vector<std::string> log_;
};

}  // namespace halvex::test
