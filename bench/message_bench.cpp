#include <benchmark/benchmark.h>

#include <string>

#include "shell/message/action_codes.h"
#include "shell/message/json_codec.h"
#include "shell/message/json_value.h"
#include "shell/message/value_readers.h"

using namespace halvex::message;

namespace {

// A typical incoming keyed message (~300 bytes): the floating window's video info.
const std::string kVideoInfo =
    R"({"ActionTarget":5,"ActionType":13,"ActionKey":224,"isOnBangsScreen":false,)"
    R"("ActionValue":["Ann Example (Host, me) - Conference Room 4B, Building West",)"
    R"(1,2],"requestId":"6f1c2a0e-9d4b-4b8e-a0f3-5b2c7d8e9f10","timestamp":1718000000123,)"
    R"("source":"meeting-engine","sequence":48213,"note":"periodic refresh of the video tile state"})";

// The mic status of the content bar, as a numeric-string heavy variant.
const std::string kMicStatus =
    R"({"ActionTarget":"2","ActionType":"13","ActionKey":209,"isOnBangsScreen":true,)"
    R"("ActionValue":[false,"0",true,1]})";

JsonValue stopShare() {
  JsonValue message;
  message[kActionTarget] = HXActionTargetContentBar;
  message[kActionType] = HXActionTypeStopShare;
  message[kActionValue] = std::uint64_t{1};
  return message;
}

JsonValue shareSelected() {
  JsonValue message;
  message[kActionTarget] = HXActionTargetShareSelect;
  message[kActionType] = HXActionTypeShareSelected;
  message[kActionValue] = {
      {"SelectWhich", "Application"},
      {"model", R"({"uniqueId":4194311,"name":"Editor — notes.txt","pid":4242,"isApp":true})"},
      {"enableAudioCapture", 1}};
  return message;
}

void readVideoInfo(const JsonValue& message) {
  const auto type = readInt64(member(message, kActionType));
  const auto key = readInt64(member(message, kActionKey));
  const bool notch = readBool(member(message, kIsOnBangsScreen));
  const JsonValue* info = arrayWithAtLeast(member(message, kActionValue), 3);
  const std::string* name = stringRef(element(info, 0));
  const auto reason = readInt32(element(info, 1));
  const auto layout = readInt32(element(info, 2));
  benchmark::DoNotOptimize(type + key + notch + reason + layout + (name ? name->size() : 0));
}

void BM_DecodeAndReadVideoInfo(benchmark::State& state) {
  for (auto _ : state) {
    const JsonValue message = decodeMessage(kVideoInfo);
    readVideoInfo(message);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kVideoInfo.size()));
}
BENCHMARK(BM_DecodeAndReadVideoInfo);

void BM_DecodeAndReadMicStatus(benchmark::State& state) {
  for (auto _ : state) {
    const JsonValue message = decodeMessage(kMicStatus);
    const JsonValue* status = arrayWithAtLeast(member(message, kActionValue), 4);
    bool flags = readBool(element(status, 2)) ^ readBool(element(status, 3)) ^
                 readBool(element(status, 0)) ^ readBool(element(status, 1));
    benchmark::DoNotOptimize(flags);
    benchmark::DoNotOptimize(readInt64(member(message, kActionTarget)));
  }
}
BENCHMARK(BM_DecodeAndReadMicStatus);

// Baseline: the library's own DOM parser on the same bytes, reading the same members.
void BM_Baseline_NlohmannParseVideoInfo(benchmark::State& state) {
  for (auto _ : state) {
    const JsonValue message = JsonValue::parse(kVideoInfo, nullptr, false);
    readVideoInfo(message);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kVideoInfo.size()));
}
BENCHMARK(BM_Baseline_NlohmannParseVideoInfo);

void BM_WritePrettyStopShare(benchmark::State& state) {
  const JsonValue message = stopShare();
  for (auto _ : state) benchmark::DoNotOptimize(writePretty(message));
}
BENCHMARK(BM_WritePrettyStopShare);

void BM_WritePrettyShareSelected(benchmark::State& state) {
  const JsonValue message = shareSelected();
  for (auto _ : state) benchmark::DoNotOptimize(writePretty(message));
}
BENCHMARK(BM_WritePrettyShareSelected);

void BM_WriteCompactShareSelected(benchmark::State& state) {
  const JsonValue message = shareSelected();
  for (auto _ : state) benchmark::DoNotOptimize(writeCompact(message));
}
BENCHMARK(BM_WriteCompactShareSelected);

// Baselines: the library's dump, indented (close to, but not, the wire form) and compact.
void BM_Baseline_NlohmannDumpIndentedShareSelected(benchmark::State& state) {
  const JsonValue message = shareSelected();
  for (auto _ : state) benchmark::DoNotOptimize(message.dump(2));
}
BENCHMARK(BM_Baseline_NlohmannDumpIndentedShareSelected);

void BM_Baseline_NlohmannDumpCompactShareSelected(benchmark::State& state) {
  const JsonValue message = shareSelected();
  for (auto _ : state) benchmark::DoNotOptimize(message.dump());
}
BENCHMARK(BM_Baseline_NlohmannDumpCompactShareSelected);

void BM_Baseline_NlohmannDumpStopShare(benchmark::State& state) {
  const JsonValue message = stopShare();
  for (auto _ : state) benchmark::DoNotOptimize(message.dump(2));
}
BENCHMARK(BM_Baseline_NlohmannDumpStopShare);

}  // namespace

BENCHMARK_MAIN();
