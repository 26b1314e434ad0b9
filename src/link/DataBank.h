#pragma once

#include <cstdint>
#include <vector>

namespace trimvane {

// One byte of a bank being read.
struct DataBankElement {
  std::uint8_t Data = 0;
  int Index = 0;
  int RetryCount = -1;  // chunk requests made with this byte as their target, minus one
  bool Read = false;
};

// One memory bank being read chunk by chunk.
class DataBank {
 public:
  DataBank(std::uint8_t id, int size, bool isPreset, double now)
      : ID(id), Size(size), LastExecutedRead(now - 10.0), IsPresetNotRawData(isPreset) {
    Data.resize(static_cast<std::size_t>(size));
    for (int i = 0; i < size; ++i) Data[static_cast<std::size_t>(i)].Index = i;
  }

  // Stores a received byte; counts it once, however often it comes.
  void Store(std::size_t index, std::uint8_t byte) {
    DataBankElement& e = Data[index];
    e.Data = byte;
    if (!e.Read) {
      e.Read = true;
      --UnreadCount;
    }
  }
  bool IsComplete() const { return UnreadCount <= 0; }
  // The first byte not yet received; Size when the bank is complete. Bytes
  // are never unread again, so the search resumes where the last one ended:
  // a whole read stays linear in the bank's size.
  int FirstUnread() {
    while (firstUnread_ < Data.size() && Data[firstUnread_].Read) ++firstUnread_;
    return static_cast<int>(firstUnread_);
  }

  // The bank's bytes; 0 where a byte never arrived.
  std::vector<std::uint8_t> GetRawData() const {
    std::vector<std::uint8_t> out;
    out.reserve(Data.size());
    for (const auto& e : Data) out.push_back(e.Data);
    return out;
  }

  std::vector<DataBankElement> Data;
  std::uint8_t ID;
  int Size;
  int UnreadCount = Size;  // elements of Data not yet received
  double LastExecutedRead;  // when the last chunk request for this bank went out
  int LastElementRead = -1;
  bool ReadingFailed = false;
  bool IsPresetNotRawData;

 private:
  std::size_t firstUnread_ = 0;  // no byte before it is unread
};

// What observers of a bank read receive: the bytes, or an error with none.
struct BankReadResult {
  std::uint8_t dataBank = 0;
  std::vector<std::uint8_t> rawData;
  bool error = false;
};

}  // namespace trimvane
