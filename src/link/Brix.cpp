#include "link/Brix.h"

#include <algorithm>
#include <cstdio>

#include "link/ControllerSettings.h"
#include "link/EventKeys.h"
#include "link/PresetElement.h"

namespace trimvane {

using platform::NotificationCenter;
using platform::UserInfo;

namespace {
NotificationCenter& center() { return NotificationCenter::defaultCenter(); }

constexpr std::uint8_t kCommandFrame = 0x08;
constexpr std::uint8_t kLongCommandFrame = 0x10;
constexpr std::uint8_t kDataFrame = 0x20;
constexpr std::uint8_t kMidiFrame = 0x04;
constexpr std::uint8_t kFrameMark = 0x2A;
constexpr std::size_t kDataFrameSize = 33;
constexpr std::size_t kMaxDataPayload = kDataFrameSize - 2;
}  // namespace

Brix::Brix() { StartObserving(); }

Brix::~Brix() { StopLink(); }

void Brix::StartObserving() {
  // No sender filter: each engine sees the transports of both models while
  // both are observed. The observers run on a USB thread, so they are
  // registered only once the whole engine (units included) stands.
  center().addObserver(this, EventKeys::DeviceAttached, [this](const UserInfo& i) { DeviceAttached(i); });
  center().addObserver(this, EventKeys::DeviceRemoved, [this](const UserInfo& i) { DeviceRemoved(i); });
  center().addObserver(this, EventKeys::DeviceDataReceived,
                       [this](const UserInfo& i) { DeviceDataReceived(i); });
}

void Brix::StopLink() {
  // The transport first: once it is closed, its USB thread reports nothing
  // more. Removing the observers then waits for any call still running on
  // the other model's USB thread, so nothing reaches the engine afterwards.
  Close();
  RemoveObservers();
  center().removeObserver(&namesReadWatch_);
  if (connectionStateTimer) connectionStateTimer->invalidate();
  if (dtBankReadErrorDetection) dtBankReadErrorDetection->invalidate();
  alive_.reset();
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
  StopUnitsObserving();
}

void Brix::MarkAttached() {
  // Whatever was queued while no controller was there belongs to no
  // controller; a controller that has just attached must not receive it (a
  // half-queued bank write would go out in the wrong order). Under the
  // buffer's lock, emptying the buffer and counting as attached are one
  // step for every sender: a message queued before it is dropped, one
  // queued after it goes out.
  std::lock_guard lk(bufferQueue);
  HIDSendBuffer.clear();
  setIsAttached(true);
}

void Brix::DeviceAttached(const UserInfo& info) {
  if (auto d = platform::infoValue<Device*>(info, "Device"); d == nullptr || *d != this) return;
  // A controller that attaches may be another one: its serial number is
  // assembled from its own parts only.
  std::lock_guard lk(serialMutex_);
  _RawSerial = EmptySerialParts();
}

void Brix::DeviceRemoved(const UserInfo&) { ResetAfterRemoval(); }

void Brix::DeviceDataReceived(const UserInfo& info) {
  if (auto data = platform::infoValue<std::vector<std::uint8_t>>(info, "Data")) HandleReceivedData(*data);
}

void Brix::ResetAfterRemoval() {
  SetUnitDisconnected(0);
  for (int i = 0; i < 8; ++i) {
    SetUnitDisconnected(1 + i);
    SetUnitDisconnected(9 + i);
    NotifyConnectedSlavesChanged();
  }
  setConnectionState(ConnectionState::connectionLost);
  setIsInUpdateMode(false);
  setCurrentPreset(nullptr);
  presetNamesValid_.store(false);  // another controller may come: its names are not known
  // No chunk of the controller that went may complete a read for the next
  // one: the reads end on the main thread, before anything else there
  // touches them.
  removals_.fetch_add(1);
  platform::mainLoop().async([this, alive = aliveToken()] {
    if (!alive.expired()) EndReadsOfRemovedController();
  });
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
  auto msg = std::make_shared<ComMessage>();
  msg->Data.reserve(payload.size() + 2);
  msg->Data = {isLong ? kLongCommandFrame : kCommandFrame, kFrameMark};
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

void Brix::HandleReceivedData(std::span<const std::uint8_t> data) {
  disconnectCount.store(6);  // the controller is alive
  // The bytes travel inside the queued work itself: a report costs the USB
  // thread one allocation (the work's), not a second one for a copy of its
  // bytes, and the main thread frees one block the other thread made.
  struct Report {
    std::array<std::uint8_t, HIDDevice::reportSize> bytes;
    std::uint8_t size;
  };
  if (data.size() <= HIDDevice::reportSize) {
    Report report{};
    std::copy(data.begin(), data.end(), report.bytes.begin());
    report.size = static_cast<std::uint8_t>(data.size());
    platform::mainLoop().async([this, alive = aliveToken(), report] {
      if (!alive.expired()) ProcessIncomingMessage(std::span(report.bytes.data(), report.size));
    });
    return;
  }
  // Longer than any report the transport delivers.
  platform::mainLoop().async([this, alive = aliveToken(), bytes = std::vector<std::uint8_t>(data.begin(), data.end())] {
    if (!alive.expired()) ProcessIncomingMessage(bytes);
  });
}

void Brix::ProcessIncomingMessage(std::span<const std::uint8_t> data) {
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
    return;
  }
  ProcessReply(data);
}

// ----- replies that concern the engine itself -----

namespace {
constexpr std::uint8_t kReconnect = 0x2B;
constexpr std::uint8_t kStatus = 0x21, kPresetOptions = 0x22, kConnected = 0x2B, kConnectedInUpdateMode = 0x2C;
constexpr std::uint8_t kSerialPart = 0xBE;
constexpr std::uint8_t kConnectorMode = 3;
}  // namespace

void Brix::ProcessReply(std::span<const std::uint8_t> d) {
  if (d.size() < 2) return;
  if (d[1] == kReconnect) {
    SendConnectRequest();
    return;
  }
  if (d[1] != kFrameMark || d.size() < 3) return;
  switch (d[2]) {
    case kStatus:
      if (d.size() >= 8) StatusReceived(d);
      break;
    case kPresetOptions:
      if (d.size() >= 5 && d[3] == 0x42) PresetOptionsReceived(d[4]);
      break;
    case kConnected:
      ConnectReplyReceived();
      break;
    case kConnectedInUpdateMode:
      if (d.size() >= 5) UpdateModeConnectReplyReceived(d);
      break;
    case kSerialPart:
      if (d.size() >= 6) SerialPartReceived(d);
      break;
    default:
      break;
  }
}

void Brix::StatusReceived(std::span<const std::uint8_t> d) {
  if (d[3] != 0x01 || IsInUpdateMode()) return;
  const auto layer = static_cast<std::uint8_t>(d[6] >> 4);
  if (layer != CurrentLayerNo) {
    CurrentLayerNo = layer;
    NotifyActiveLayerChanged(layer);
  }
  IsInConnectorMode = d[7] == kConnectorMode;
  MidiAppInputDisabled = false;

  const int defaultPreset = d[4] < PresetCount ? d[4] : 0;
  for (const auto& p : lsPresets) p->setIsDefault(false);
  auto def = std::find_if(lsPresets.begin(), lsPresets.end(), [&](const auto& p) { return p->ID == defaultPreset; });
  if (def != lsPresets.end()) (*def)->setIsDefault(true);

  // Announced with the preset that was current before this report.
  if (auto current = CurrentPreset(); current && (d[6] & 0x0F) == 1) NotifyDefaultPresetChanged(current);
  SetCurrentPresetByID(d[5] < PresetCount ? d[5] : 0);
}

void Brix::SetCurrentPresetByID(int id) {
  if (auto current = CurrentPreset(); current && current->ID == id) return;
  auto it = std::find_if(lsPresets.begin(), lsPresets.end(), [&](const auto& p) { return p->ID == id; });
  setCurrentPreset(it != lsPresets.end() ? *it : nullptr);
  if (it != lsPresets.end()) NotifyActivePresetChanged(*it);
}

void Brix::PresetOptionsReceived(std::uint8_t mode) {
  IsInConnectorMode = mode == kConnectorMode;
  // MIDI is exchanged with the controller only in connector mode on layer 1.
  const bool disabled = !(IsInConnectorMode && CurrentLayerNo == 1);
  MidiAppOutputDisabled = disabled;
  MidiAppInputDisabled = disabled;
  NotifyCurrentPresetOptionsChanged(mode);
}

void Brix::SerialPartReceived(std::span<const std::uint8_t> d) {
  const int unit = d[3];
  const int index = d[4] & 0x0F;
  const std::uint8_t code = d[5];
  if (unit == 0)
    SetSerialPart(index, code);
  else if (unit <= 16)
    SetUnitSerialPart(unit, index, code);
}

void Brix::SetSerialPart(int index, std::uint8_t code) {
  std::lock_guard lk(serialMutex_);
  if (auto serial = StoreSerialPart(_RawSerial, index, code)) setDeviceSerial(*serial);
}

SerialParts Brix::RawSerial() const {
  std::lock_guard lk(serialMutex_);
  return _RawSerial;
}

// ----- the connection clock -----

namespace {
constexpr int kSilentTicks = 6;       // ticks without a report before the link counts as lost
constexpr int kUnitStatusEvery = 7;   // keep-alives between two unit-status requests
constexpr double kClockInterval = 1.0;
}  // namespace

void Brix::Activate() {
  Device::Activate();
  StartConnectionTimer();
}

void Brix::StartConnectionTimer() {
  if (connectionStateTimer && connectionStateTimer->isValid()) connectionStateTimer->invalidate();
  // Common mode: the link stays alive while a modal dialog is open.
  connectionStateTimer = platform::mainLoop().scheduleTimer(kClockInterval, true, platform::RunLoopMode::Common,
                                                            [this] { connectionStateTimer_Tick(); });
}

void Brix::connectionStateTimer_Tick() {
  if (connectionStateTimer) connectionStateTimer->invalidate();
  switch (connectionState()) {
    case ConnectionState::connected:
      if (--disconnectCount > 0) {
        SendCommand({0x00});
        if (++everyFewTimesCnt >= kUnitStatusEvery) {
          everyFewTimesCnt = 0;
          SendCommand({0x2D});
        }
      } else {
        setConnectionState(ConnectionState::connectionLost);
      }
      break;
    case ConnectionState::waitingForDevice:
      if (--disconnectCount < 1) setConnectionState(ConnectionState::potentiallyConnected);
      break;
    case ConnectionState::connectionLost:
    case ConnectionState::potentiallyConnected:
      Connect();
      break;
    default:
      break;
  }
  StartConnectionTimer();
}

void Brix::Connect() {
  setConnectionState(ConnectionState::connecting);
  if (!IsAttached()) {
    setConnectionState(ConnectionState::connectionLost);
    return;
  }
  PrepareConnection();
  ClearSendBuffer();  // nothing queued while no controller answered may go out now
  setConnectionState(ConnectionState::waitingForDevice);
  disconnectCount = kSilentTicks - 1;
  SendConnectRequest();
}

void Brix::SendConnectRequest() {
  const auto& g = ControllerSettings::current().ConnectGuard;
  SendCommand({0x2B, g[0], g[1], g[2]});
}

void Brix::ConnectReplyReceived() {
  if (IsInUpdateMode() || connectionState() != ConnectionState::waitingForDevice) return;
  setConnectionState(ConnectionState::connected);
  setIsInUpdateMode(false);
  SendCommand({0x2D});
  ReadPresetNames();
  SendCommand200B02();
  SendCommand200A();
}

void Brix::UpdateModeConnectReplyReceived(std::span<const std::uint8_t> d) {
  const auto& g = ControllerSettings::current().UpdateModeGuard;
  if (d[3] != g[0] || d[4] != g[1]) return;
  if (connectionState() != ConnectionState::waitingForDevice) return;
  setIsInUpdateMode(true);
  setConnectionState(ConnectionState::connected);
  SendCommand2009();
  SendCommand200A();
  center().post(EventKeys::ConnectedInUpdateMode);
}

}  // namespace trimvane
