#include <gtest/gtest.h>

#include "LinkFixture.h"

namespace trimvane::test {
namespace {

using sim::Frame;
using sim::SimController;
using sim::SimModel;

class BankTransferTest : public LinkFixture, public testing::WithParamInterface<SimModel (*)()> {
 protected:
  BankTransferTest() : ctl(GetParam()()), engine(connectedEngine(ctl)) {}

  int chunks() const { return ctl.model().flashBankParts + 1; }

  // Chunk numbers of the read requests the controller received, in order.
  std::vector<int> requestedChunks(std::uint8_t code = 0x22) const {
    std::vector<int> out;
    for (const auto& f : ctl.receivedStartingWith({0x08, 0x2A, 0x22, code})) out.push_back(f[5]);
    return out;
  }

  std::vector<BankReadResult> results(const NotificationLog& log) const {
    std::vector<BankReadResult> out;
    for (auto& e : log.entries) out.push_back(*platform::infoValue<BankReadResult>(e.info, "Result"));
    return out;
  }

  SimController ctl;
  Brix& engine;
};

std::vector<int> range(int from, int to) {
  std::vector<int> v;
  for (int i = from; i <= to; ++i) v.push_back(i);
  return v;
}

TEST_P(BankTransferTest, ReadsAWholeBankChunkByChunk) {
  NotificationLog log({EventKeys::BankRead, EventKeys::SpecialBankRead});
  engine.ReadPresetBank(3);
  loop.runUntilIdle();
  EXPECT_EQ(requestedChunks(), range(0, chunks() - 1));
  ASSERT_EQ(log.names(), std::vector<std::string>{EventKeys::BankRead});
  const auto r = results(log)[0];
  EXPECT_FALSE(r.error);
  EXPECT_EQ(r.dataBank, 3);
  EXPECT_EQ(r.rawData, ctl.bank(3));
  EXPECT_TRUE(engine.DataBanksToRead.empty());
}

TEST_P(BankTransferTest, RawBanksUseTheirOwnRequestAndNotification) {
  NotificationLog log({EventKeys::BankRead, EventKeys::SpecialBankRead});
  engine.ReadRawBank(40);
  loop.runUntilIdle();
  EXPECT_EQ(requestedChunks(0x3A), range(0, chunks() - 1));
  ASSERT_EQ(log.names(), std::vector<std::string>{EventKeys::SpecialBankRead});
  EXPECT_EQ(results(log)[0].rawData, ctl.bank(40));
}

TEST_P(BankTransferTest, ALostChunkIsAskedForAgainAfterTheWalk) {
  ctl.dropChunkReply = [](std::uint8_t, std::uint8_t chunk, int attempt) { return chunk == 5 && attempt == 1; };
  NotificationLog log({EventKeys::BankRead});
  engine.ReadPresetBank(2);
  loop.runUntilIdle();
  EXPECT_EQ(requestedChunks(), range(0, 5));  // waiting for chunk 5
  loop.advance(0.8);                          // the error timer drives the walk on
  auto expected = range(0, chunks() - 2);
  expected.push_back(5);
  expected.push_back(chunks() - 1);  // the last, partial chunk through its first byte
  EXPECT_EQ(requestedChunks(), expected);
  ASSERT_EQ(log.entries.size(), 1u);
  EXPECT_EQ(results(log)[0].rawData, ctl.bank(2));
}

TEST_P(BankTransferTest, ABankThatNeverAnswersFailsAfterItsRetries) {
  ctl.dropChunkReply = [](std::uint8_t, std::uint8_t, int) { return true; };
  NotificationLog log({EventKeys::BankRead});
  engine.ReadPresetBank(7);
  // Chunks 0 to the last full one through their last bytes, then six passes
  // over every chunk through its first byte; the seventh attempt on byte 0
  // fails the bank. One request goes out every 0.8 s.
  const int requests = (chunks() - 1) + 6 * chunks();
  loop.advance(0.8 * requests - 0.1);
  EXPECT_EQ(requestedChunks().size(), static_cast<std::size_t>(requests));
  EXPECT_TRUE(log.entries.empty());
  loop.advance(0.2);
  ASSERT_EQ(log.entries.size(), 1u);
  EXPECT_TRUE(results(log)[0].error);
  EXPECT_TRUE(results(log)[0].rawData.empty());
  EXPECT_EQ(results(log)[0].dataBank, 7);
  EXPECT_TRUE(engine.DataBanksToRead.empty());
  loop.advance(10);
  EXPECT_EQ(requestedChunks().size(), static_cast<std::size_t>(requests));
  EXPECT_EQ(loop.pendingTimerCount(), 0u);
}

TEST_P(BankTransferTest, ADetachInTheMiddleOfAReadEndsInAFailure) {
  ctl.afterFrame = [this](SimController& c, const Frame& f) {
    if (f.size() == 6 && f[3] == 0x22 && f[5] == 10) backend.detach(c);
  };
  NotificationLog log({EventKeys::BankRead});
  engine.ReadPresetBank(1);
  loop.runUntilIdle();
  EXPECT_FALSE(engine.IsAttached());
  EXPECT_EQ(engine.connectionState(), ConnectionState::connectionLost);
  const auto written = ctl.received().size();
  loop.advance(1000);
  EXPECT_EQ(ctl.received().size(), written);  // nothing is written after the detach
  ASSERT_EQ(log.entries.size(), 1u);
  EXPECT_TRUE(results(log)[0].error);
}

TEST_P(BankTransferTest, AReadCutOffByAnUnplugFailsAndTheNextControllerIsReadAfresh) {
  ctl.afterFrame = [this](SimController& c, const Frame& f) {
    if (f.size() == 6 && f[3] == 0x22 && f[5] == 10) backend.detach(c);
  };
  NotificationLog log({EventKeys::BankRead});
  engine.ReadPresetBank(5);
  engine.ReadPresetBank(6);
  loop.runUntilIdle();
  // Both reads end with the unplug, as failures, and their timer with them.
  ASSERT_EQ(log.entries.size(), 2u);
  EXPECT_TRUE(results(log)[0].error);
  EXPECT_TRUE(results(log)[1].error);
  EXPECT_TRUE(engine.DataBanksToRead.empty());
  EXPECT_EQ(loop.pendingTimerCount(), 0u);

  // Another controller of the model, with other bytes in that bank.
  SimController other(GetParam()());
  for (auto& b : other.bank(5)) b = static_cast<std::uint8_t>(~b);
  backend.attach(other);
  loop.runUntilIdle();
  engine.ReadPresetBank(5);
  loop.runUntilIdle();
  ASSERT_EQ(log.entries.size(), 3u);
  EXPECT_FALSE(results(log)[2].error);
  EXPECT_EQ(results(log)[2].rawData, other.bank(5));
  backend.detach(other);
  loop.runUntilIdle();
}

TEST_P(BankTransferTest, AnAwaitedRequestIsNotRepeatedWithinSevenTenthsOfASecond) {
  const auto last = static_cast<std::uint8_t>(chunks() - 1);
  ctl.dropChunkReply = [last](std::uint8_t bank, std::uint8_t chunk, int attempt) {
    return bank == 3 && chunk == last && attempt == 1;
  };
  NotificationLog log({EventKeys::BankRead});
  engine.ReadPresetBank(3);
  loop.runUntilIdle();
  ASSERT_EQ(requestedChunks(), range(0, chunks() - 1));  // only the last chunk is missing
  ctl.clearReceived();

  // Calls while the last request is younger than 0.7 s send nothing, and a
  // bank queued meanwhile waits behind it.
  loop.advance(0.69);
  engine.ProcessBankReads();
  engine.ReadPresetBank(4);
  EXPECT_TRUE(ctl.received().empty());
  // Once it is older, the next call asks again.
  loop.advance(0.02);
  engine.ProcessBankReads();
  ASSERT_FALSE(ctl.received().empty());
  EXPECT_EQ(ctl.received().front(), (Frame{0x08, 0x2A, 0x22, 0x22, 3, last}));
  loop.runUntilIdle();
  ASSERT_EQ(log.entries.size(), 2u);
  EXPECT_EQ(results(log)[0].rawData, ctl.bank(3));
  EXPECT_EQ(results(log)[1].rawData, ctl.bank(4));
}

TEST_P(BankTransferTest, QueuedBanksAreReadOneAfterTheOther) {
  bool silent = true;
  ctl.dropChunkReply = [&](std::uint8_t, std::uint8_t, int) { return silent; };
  NotificationLog log({EventKeys::BankRead});
  engine.ReadPresetBank(1);
  engine.ReadPresetBank(2);
  engine.ReadRawBank(1);  // already queued, of either kind: ignored
  loop.runUntilIdle();
  // A second bank drives the walk of the first one: two requests now wait.
  EXPECT_EQ(ctl.received(), (std::vector<Frame>{{0x08, 0x2A, 0x22, 0x22, 1, 0}, {0x08, 0x2A, 0x22, 0x22, 1, 1}}));
  silent = false;
  loop.advance(0.8);
  ASSERT_EQ(log.entries.size(), 2u);
  EXPECT_EQ(results(log)[0].dataBank, 1);
  EXPECT_EQ(results(log)[1].dataBank, 2);
  EXPECT_EQ(results(log)[1].rawData, ctl.bank(2));
}

TEST_P(BankTransferTest, ShortOrForeignChunkRepliesStoreNothing) {
  bool silent = true;
  ctl.dropChunkReply = [&](std::uint8_t, std::uint8_t, int) { return silent; };
  NotificationLog log({EventKeys::BankRead});
  engine.ReadPresetBank(4);
  loop.runUntilIdle();
  Frame truncated(30, 0xAB);  // a full chunk needs 31 bytes
  truncated[0] = 0x20;
  truncated[2] = 0xE3;
  truncated[3] = 4;
  truncated[4] = 0;
  ctl.send(truncated);
  Frame otherKind(31, 0xCD);
  otherKind[0] = 0x20;
  otherKind[2] = 0xE4;  // raw chunk of a bank read as a preset bank
  otherKind[3] = 4;
  ctl.send(otherKind);
  ctl.send({0x20, 0x00});  // too short to name a bank
  silent = false;
  loop.advance(60);
  ASSERT_EQ(log.entries.size(), 1u);
  EXPECT_EQ(results(log)[0].rawData, ctl.bank(4));
}

TEST_P(BankTransferTest, WritesABankAsBeginWriteAndChunkFrames) {
  std::vector<std::uint8_t> image(static_cast<std::size_t>(ctl.model().bankSize));
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(255 - i % 251);
  engine.WriteBank(9, image);
  const auto frames = ctl.received();
  ASSERT_EQ(frames.size(), static_cast<std::size_t>(1 + chunks()));
  EXPECT_EQ(frames[0], (Frame{0x08, 0x2A, 0x22, 0x44, 9}));
  for (int c = 0; c < chunks(); ++c) {
    Frame expected(33, 0x00);
    expected[0] = 0x20;
    expected[1] = 0x2A;
    expected[2] = 0x2A;
    expected[3] = 9;
    expected[4] = static_cast<std::uint8_t>(c);
    for (std::size_t i = 0; i < 24 && c * 24u + i < image.size(); ++i) expected[5 + i] = image[c * 24u + i];
    EXPECT_EQ(frames[static_cast<std::size_t>(c) + 1], expected) << "chunk " << c;
  }
  EXPECT_EQ(ctl.bank(9), image);  // and the controller holds it
}

TEST_P(BankTransferTest, OnlyAWholeBankIsWritten) {
  engine.WriteBankData(9, std::vector<std::uint8_t>(static_cast<std::size_t>(ctl.model().bankSize), 1));
  EXPECT_EQ(ctl.received().size(), static_cast<std::size_t>(chunks()));  // no begin-write
  ctl.clearReceived();
  testing::internal::CaptureStderr();
  engine.WriteBankData(9, std::vector<std::uint8_t>(1000, 1));
  engine.WriteBank(9, std::vector<std::uint8_t>(static_cast<std::size_t>(ctl.model().bankSize) + 24, 1));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("bank 9 not written"), std::string::npos);
  // A refused write sends nothing, not even its begin-write.
  EXPECT_TRUE(ctl.received().empty());
}

INSTANTIATE_TEST_SUITE_P(Models, BankTransferTest, testing::Values(&SimModel::Kelm, &SimModel::Vorn),
                         [](const auto& info) { return info.param().name; });

}  // namespace
}  // namespace trimvane::test
