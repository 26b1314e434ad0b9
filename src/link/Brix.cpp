#include "link/Brix.h"

#include <algorithm>
#include <cstdio>

#include "link/EventKeys.h"
#include "model/BrixF.h"

namespace trimvane {

using platform::NotificationCenter;
using platform::UserInfo;

namespace {
NotificationCenter& center() { return NotificationCenter::defaultCenter(); }

constexpr std::uint8_t kCommandFrame = 0x08;
constexpr std::uint8_t kDataFrame = 0x20;
constexpr std::uint8_t kMidiFrame = 0x04;
constexpr std::uint8_t kFrameMark = 0x2A;
constexpr std::size_t kDataFrameSize = 33;
constexpr std::size_t kMaxDataPayload = kDataFrameSize - 2;
}  // namespace

Brix::Brix() {
  // No sender filter: each engine sees the transports of both models while
  // both are observed.
  center().addObserver(this, EventKeys::DeviceAttached, [this](const UserInfo& i) { DeviceAttached(i); });
  center().addObserver(this, EventKeys::DeviceRemoved, [this](const UserInfo& i) { DeviceRemoved(i); });
  center().addObserver(this, EventKeys::DeviceDataReceived,
                       [this](const UserInfo& i) { DeviceDataReceived(i); });
}

Brix::~Brix() {
  center().removeObserver(this);
  if (connectionStateTimer) connectionStateTimer->invalidate();
  if (dtBankReadErrorDetection) dtBankReadErrorDetection->invalidate();
}

std::shared_ptr<PresetElement> Brix::CurrentPreset() const {
  std::lock_guard lk(presetMutex_);
  return _CurrentPreset;
}

void Brix::setCurrentPreset(std::shared_ptr<PresetElement> preset) {
  std::lock_guard lk(presetMutex_);
  _CurrentPreset = std::move(preset);
}

void Brix::setConnectionState(ConnectionState s) {
  // The exchange makes the change and its announcement one step, so two
  // threads setting states never announce the same change twice.
  if (_connectionState.exchange(s) == s) return;
  center().post(EventKeys::ConnectionStateChanged, {{"State", static_cast<int>(s)}});
}

void Brix::RemoveObservers() {
  center().removeObserver(this);
  // The display units observe nothing.
  if (Transport) Transport->StopObserving();
  for (const auto& unit : Extensions) unit->StopObserving();
}

void Brix::DeviceAttached(const UserInfo& info) {
  // Whatever was queued while no controller was there belongs to no
  // controller; a controller that has just attached must not receive it
  // (a half-queued bank write would otherwise go out in the wrong order).
  if (auto d = platform::infoValue<Device*>(info, "Device"); d != nullptr && *d == this) ClearSendBuffer();
}

void Brix::DeviceRemoved(const UserInfo&) { ResetAfterRemoval(); }

void Brix::DeviceDataReceived(const UserInfo& info) {
  if (auto data = platform::infoValue<std::vector<std::uint8_t>>(info, "Data")) HandleReceivedData(*data);
}

void Brix::ResetAfterRemoval() {
  setConnectionState(ConnectionState::connectionLost);
  setIsInUpdateMode(false);
  setCurrentPreset(nullptr);
  presetNamesValid_.store(false);  // another controller may come: its names are not known
}

// ----- announcements -----

namespace {
void postQueued(const char* name, UserInfo info = {}) {
  platform::mainLoop().async([name, info = std::move(info)] { center().post(name, info); });
}
}  // namespace

void Brix::NotifyConnectedSlavesChanged() { postQueued(EventKeys::ConnectedSlavesChanged); }

void Brix::NotifyDefaultPresetChanged(std::shared_ptr<PresetElement> preset) {
  postQueued(EventKeys::DefaultPresetChanged, {{"Preset", std::move(preset)}});
}

void Brix::NotifyActivePresetChanged(std::shared_ptr<PresetElement> preset) {
  postQueued(EventKeys::ActivePresetChanged, {{"Preset", std::move(preset)}});
}

void Brix::NotifyActiveLayerChanged(std::uint8_t layer) {
  postQueued(EventKeys::ActiveLayerChanged, {{"Preset", layer}});
}

void Brix::NotifyCurrentPresetOptionsChanged(std::uint8_t mode) {
  postQueued(EventKeys::CurrentPresetOptionsChanged, {{"mode", mode}});
}

// ----- outgoing frames -----

void Brix::SendCommand(std::span<const std::uint8_t> payload, bool isLong) {
  if (isLong) {
    SendLongCommand(payload);
    return;
  }
  auto msg = std::make_shared<ComMessage>();
  msg->Data.reserve(payload.size() + 2);
  msg->Data = {kCommandFrame, kFrameMark};
  msg->Data.insert(msg->Data.end(), payload.begin(), payload.end());
  AddToSendBuffer(std::move(msg));
}

void Brix::SendLongCommand(std::span<const std::uint8_t> payload) {
  if (payload.empty() || payload.size() > kMaxDataPayload) {
    std::fprintf(stderr, "trimvane: a bank-data payload of %zu bytes does not fit a frame; not sent\n",
                 payload.size());
    return;
  }
  auto msg = std::make_shared<ComMessage>();
  msg->Data.assign(kDataFrameSize, 0x00);
  msg->Data[0] = kDataFrame;
  msg->Data[1] = kFrameMark;
  std::copy(payload.begin(), payload.end(), msg->Data.begin() + 2);
  AddToSendBuffer(std::move(msg));
}

void Brix::SendMidiMessage(MidiMessageType type, int data1, int data2, int channel, int cable) {
  if (MidiAppOutputDisabled.load()) return;
  MidiMessage m;
  m.Channel = channel;
  m.Type = type;
  m.Cable = cable;
  m.IsIncoming = false;
  if (type == MidiMessageType::pitchBend) {
    m.Data1 = data1 & 0x7F;
    m.Data2 = data1 >> 7;  // a value outside 0 to 32767 leaves this outside a byte
  } else {
    m.Data1 = data1;
    m.Data2 = data2;
  }
  auto msg = std::make_shared<ComMessage>();
  if (!msg->SetMidiMsg(m)) return;  // a field that does not fit is never sent
  AddToSendBuffer(std::move(msg));
}

void Brix::AddToSendBuffer(ComMessagePtr msg) {
  {
    std::lock_guard lk(bufferQueue);
    HIDSendBuffer.push_back(std::move(msg));
  }
  ProcessSendBuffer();
}

void Brix::ProcessSendBuffer() {
  // Choosing, removing and writing happen under the buffer's lock, so that
  // senders on two threads never write one message twice.
  std::vector<ComMessagePtr> written;
  {
    std::lock_guard lk(bufferQueue);
    while (!HIDSendBuffer.empty() && IsAttached()) {
      // The newest message first; of equal time stamps, the first queued.
      auto chosen = HIDSendBuffer.begin();
      for (auto it = HIDSendBuffer.begin(); it != HIDSendBuffer.end(); ++it)
        if ((*it)->TimeStamp() > (*chosen)->TimeStamp()) chosen = it;
      ComMessagePtr msg = *chosen;
      HIDSendBuffer.erase(chosen);
      if (!IsAttached()) break;  // gone between choosing and writing: dropped
      WriteData(msg->Data);
      written.push_back(std::move(msg));
    }
  }
  // Announced in the reverse order of writing, as the drain has always done.
  for (auto it = written.rbegin(); it != written.rend(); ++it)
    center().post(EventKeys::MessageSent, {{"Msg", *it}});
}

void Brix::ClearSendBuffer() {
  std::lock_guard lk(bufferQueue);
  HIDSendBuffer.clear();
}

std::size_t Brix::SendBufferCount() const {
  std::lock_guard lk(bufferQueue);
  return HIDSendBuffer.size();
}

// ----- incoming reports -----

void Brix::HandleReceivedData(std::vector<std::uint8_t> data) {
  disconnectCount.store(6);  // the controller is alive
  platform::mainLoop().async([this, data = std::move(data)] { ProcessIncomingMessage(data); });
}

void Brix::ProcessIncomingMessage(const std::vector<std::uint8_t>& data) {
  if (data.empty()) return;

  if (data[0] == kMidiFrame) {
    auto midi = MidiMessage::Decode(data);
    if (!midi) return;
    auto msg = std::make_shared<ComMessage>();
    msg->SetMidiMsg(*midi);
    msg->IsIncoming = true;
    center().post(EventKeys::HIDMessageReceived, {{"Msg", msg}});
    if (!MidiAppInputDisabled.load()) center().post(EventKeys::MidiMessageReceived, {{"Msg", *midi}});
    return;
  }

  // Byte 0 counts the report's meaningful bytes.
  const std::size_t length = data[0];
  if (length == 0 || length > data.size()) return;
  auto msg = std::make_shared<ComMessage>();
  msg->Data.assign(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(length));
  msg->IsIncoming = true;
  center().post(EventKeys::HIDMessageReceived, {{"Msg", msg}});

  if (data[0] == kDataFrame) {
    if (data.size() < 4) return;
    if (data[2] == 0xE3 || data[2] == 0xE4) {
      BankDataReceived(data, data[3], data[2] == 0xE3);
      ProcessBankReads();
    }
  }
}

}  // namespace trimvane
