// Reading and writing whole memory banks in 24-byte chunks.
#include <algorithm>
#include <cstdio>

#include "link/Brix.h"
#include "link/EventKeys.h"

namespace trimvane {

namespace {
constexpr int kChunkBytes = 24;
constexpr int kMaxRequestsPerTarget = 6;
constexpr double kErrorTimerInterval = 0.8;
constexpr double kAwaitReply = 0.7;  // a request younger than this is still awaited
constexpr std::size_t kReplyDataOffset = 7;
constexpr std::uint8_t kPresetRead = 0x22, kRawRead = 0x3A;
constexpr std::uint8_t kBankOpcode = 0x22, kBeginWrite = 0x44, kWriteChunk = 0x2A;
constexpr std::size_t kWritePayload = 30;
}  // namespace

void Brix::ReadPresetBank(std::uint8_t bank) { RequestBankRead(bank, true); }

void Brix::ReadRawBank(std::uint8_t bank) { RequestBankRead(bank, false); }

void Brix::RequestBankRead(std::uint8_t bank, bool preset) {
  EndReadsOfRemovedController();
  if (DataBankSize <= 0) {
    std::fprintf(stderr, "trimvane: bank %u not read: the controller's bank size is not known\n", bank);
    return;
  }
  if (std::any_of(DataBanksToRead.begin(), DataBanksToRead.end(), [&](const DataBank& b) { return b.ID == bank; }))
    return;
  DataBanksToRead.emplace_back(bank, DataBankSize, preset, platform::mainLoop().now());
  ProcessBankReads();
}

void Brix::scheduleBankReadErrorTimer() {
  if (dtBankReadErrorDetection && dtBankReadErrorDetection->isValid()) return;
  dtBankReadErrorDetection = platform::mainLoop().scheduleTimer(
      kErrorTimerInterval, true, platform::RunLoopMode::Default, [this] { dtBankReadErrorDetection_Tick(); });
}

void Brix::dtBankReadErrorDetection_Tick() {
  if (dtBankReadErrorDetection) dtBankReadErrorDetection->invalidate();
  ProcessBankReads();
}

void Brix::EndReadsOfRemovedController() {
  const unsigned removals = removals_.load();
  if (removals == removalsSeen_) return;
  removalsSeen_ = removals;
  if (dtBankReadErrorDetection) dtBankReadErrorDetection->invalidate();
  // Announced as failures, as a read that ran out of retries is: the queue
  // is empty first, so a reader that asks again starts from nothing.
  std::deque<DataBank> ended;
  ended.swap(DataBanksToRead);
  for (const DataBank& b : ended) postBankResult(BankReadResult{b.ID, {}, true}, b.IsPresetNotRawData);
}

void Brix::ProcessBankReads() {
  EndReadsOfRemovedController();
  const double now = platform::mainLoop().now();

  // Phase 1: at most one chunk request, for the first bank that has one due.
  for (DataBank& b : DataBanksToRead) {
    auto missing = [&](int i) { return i >= 0 && i < b.Size && !b.Data[static_cast<std::size_t>(i)].Read; };
    int target = b.LastElementRead + kChunkBytes;
    if (!missing(target)) {
      if (b.IsComplete()) continue;
      target = b.FirstUnread();
    }
    scheduleBankReadErrorTimer();
    if (target == b.LastElementRead && now - b.LastExecutedRead < kAwaitReply) break;
    DataBankElement& e = b.Data[static_cast<std::size_t>(target)];
    e.RetryCount += 1;
    if (e.RetryCount < kMaxRequestsPerTarget) {
      b.LastExecutedRead = now;
      b.LastElementRead = target;
      SendCommand({kBankOpcode, b.IsPresetNotRawData ? kPresetRead : kRawRead, b.ID,
                   static_cast<std::uint8_t>(target / kChunkBytes)});
      break;
    }
    b.ReadingFailed = true;
  }

  // Phase 2: drop the first failed bank, if any, and announce the failure.
  auto failed = std::find_if(DataBanksToRead.begin(), DataBanksToRead.end(),
                             [](const DataBank& b) { return b.ReadingFailed; });
  if (failed == DataBanksToRead.end()) return;
  const BankReadResult result{failed->ID, {}, true};
  const bool preset = failed->IsPresetNotRawData;
  DataBanksToRead.erase(failed);
  postBankResult(result, preset);
}

void Brix::postBankResult(const BankReadResult& result, bool preset) {
  platform::NotificationCenter::defaultCenter().post(preset ? EventKeys::BankRead : EventKeys::SpecialBankRead,
                                                     {{"Result", result}});
}

void Brix::BankDataReceived(std::span<const std::uint8_t> report, std::uint8_t bank, bool preset) {
  EndReadsOfRemovedController();
  // Every chunk reply stops the error timer; one that leaves bytes missing
  // starts it again below. Nothing in between runs anything else, so the
  // timer is re-armed there rather than stopped here and made anew.
  auto stopErrorTimer = [this] {
    if (dtBankReadErrorDetection) dtBankReadErrorDetection->invalidate();
  };
  auto it = std::find_if(DataBanksToRead.begin(), DataBanksToRead.end(), [&](const DataBank& b) {
    return b.ID == bank && b.IsPresetNotRawData == preset;
  });
  if (it == DataBanksToRead.end() || report.size() < 5) {
    stopErrorTimer();
    return;
  }

  const int base = report[4] * kChunkBytes;
  const int count = std::clamp(DataBankSize - base, 0, kChunkBytes);
  // A report that ends before the last byte it should carry is not used at all.
  if (report.size() >= kReplyDataOffset + static_cast<std::size_t>(count)) {
    for (int i = 0; i < count && base + i < it->Size; ++i)
      it->Store(static_cast<std::size_t>(base + i), report[kReplyDataOffset + static_cast<std::size_t>(i)]);
  }

  if (!it->IsComplete()) {
    if (!dtBankReadErrorDetection || !dtBankReadErrorDetection->rearm()) scheduleBankReadErrorTimer();
    return;
  }

  // Stopped before the result is announced: a reader that asks for the next
  // bank from its observer starts a fresh timer.
  stopErrorTimer();
  std::vector<std::uint8_t> bytes = it->GetRawData();
  DataBanksToRead.erase(it);
  postBankResult(BankReadResult{bank, bytes, false}, preset);
  if (preset && bank == FlashBankPresetNamesStart) ParsePresetNames(bytes);
  if (!DataBanksToRead.empty()) scheduleBankReadErrorTimer();
}

void Brix::BeginBankWrite(std::uint8_t bank) { SendCommand({kBankOpcode, kBeginWrite, bank}); }

bool Brix::IsWholeBank(std::uint8_t bank, const std::vector<std::uint8_t>& data) const {
  // Only a whole bank of this controller's size is written: anything else
  // would leave the bank half old, half new.
  if (DataBankSize > 0 && data.size() == static_cast<std::size_t>(DataBankSize)) return true;
  std::fprintf(stderr, "trimvane: bank %u not written: %zu bytes given, the bank holds %d\n", bank, data.size(),
               DataBankSize);
  return false;
}

void Brix::WriteBank(std::uint8_t bank, const std::vector<std::uint8_t>& data) {
  // Checked before the begin-write: a refused write sends nothing at all.
  if (!IsWholeBank(bank, data)) return;
  BeginBankWrite(bank);
  SendBankChunks(bank, data);
}

void Brix::WriteBankData(std::uint8_t bank, const std::vector<std::uint8_t>& data) { SendBankChunks(bank, data); }

void Brix::SendBankChunks(std::uint8_t bank, const std::vector<std::uint8_t>& data) {
  if (!IsWholeBank(bank, data)) return;
  for (int c = 0; c <= FlashBankParts; ++c) {
    std::vector<std::uint8_t> payload(kWritePayload, 0x00);
    payload[0] = kWriteChunk;
    payload[1] = bank;
    payload[2] = static_cast<std::uint8_t>(c);
    const int from = c * kChunkBytes;
    const int count = std::clamp(DataBankSize - from, 0, kChunkBytes);
    std::copy_n(data.begin() + from, count, payload.begin() + 3);
    SendLongCommand(payload);
  }
}

}  // namespace trimvane
