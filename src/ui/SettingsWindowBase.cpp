/*
 * Implements the shared settings-window lifecycle. Begin subscribes to bank-read, HID and MIDI
 * notifications and routes each one through dispatch, which runs it inline or queues it on the
 * main loop and drops it once the window is closed; Begin then requests the preset bank, the HUI
 * bank and the option groups. bankRead accepts only the preset's whole bank and shows every Row
 * from its byte with signals blocked. After that, a user click on a bound control reaches
 * rowEdited, which either sends the row's live group through SendLiveGroup or writes its byte.
 * Save writes both banks; any other close sends the lifecycle's discard command, then
 * WindowClosing sets closed_ and stops observers and timers.
 */
#include "ui/SettingsWindowBase.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QChildEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>
#include <cstdio>

#include "link/Brix.h"
#include "link/ComMessage.h"
#include "link/EventKeys.h"
#include "link/MidiMessage.h"
#include "link/PresetElement.h"
#include "platform/qt/QtObserver.h"
#include "ui/Shared.h"
#include "ui/Texts.h"

namespace trimvane {

namespace {
// Required length of the HUI slice, both when accepting it in bankRead and when splicing it back
// in WriteBanks.
constexpr std::size_t kHuiTableBytes = 256;
// First byte of every payload SendLiveGroup builds, followed by the group's sub byte.
constexpr std::uint8_t kLiveOpcode = 0x26;

// Dynamic-property names on widgets: the first excludes a control from edit tracking (NotAnEdit),
// the second records that watch() already connected it, so no widget is connected twice.
const char* const kNotAnEdit = "trimvane.notAnEdit";
const char* const kWatched = "trimvane.editWatched";

// Sees every control of a window, including those made after the window
// (table cells, editors of a list), and reports the user's changes of
// values: only signals that the user's own actions emit are heard, so
// showing the controller's data counts as no edit.
class EditWatcher final : public QObject {
 public:
  // The watcher is parented to the window, so Qt deletes it with the window. Filtering the window
  // catches its direct children, and adopt() extends the filter to every later descendant.
  EditWatcher(QWidget* window, std::function<void()> edited) : QObject(window), edited_(std::move(edited)) {
    window->installEventFilter(this);
  }

 protected:
  // Never consumes an event. ChildAdded arrives while the child is still being constructed, before
  // qobject_cast can see its real type, so it only installs the filter. ChildPolished comes later,
  // and that is when signals are connected.
  bool eventFilter(QObject*, QEvent* event) override {
    // Every descendant reports its own children; a child is connected once
    // it is polished, when it is whole.
    if (event->type() == QEvent::ChildAdded) {
      if (QObject* child = static_cast<QChildEvent*>(event)->child(); child != nullptr && child->isWidgetType())
        adopt(static_cast<QWidget*>(child));
    } else if (event->type() == QEvent::ChildPolished) {
      if (auto* w = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child())) watch(w);
    }
    return false;
  }

 private:
  // A widget that joins the window, with whatever it already holds (a table
  // cell made elsewhere and then placed).
  void adopt(QWidget* w) {
    // A widget reparented in with its subtree already built produces no ChildAdded for those
    // descendants, so they are walked now. Widgets that are already polished are watched
    // immediately, because no ChildPolished will come for them.
    w->installEventFilter(this);
    if (w->testAttribute(Qt::WA_WState_Polished)) watch(w);
    for (QWidget* d : w->findChildren<QWidget*>()) {
      d->installEventFilter(this);
      if (d->testAttribute(Qt::WA_WState_Polished)) watch(d);
    }
  }
  void watch(QWidget* w) {
    // The same widget can be reached through both adopt and ChildPolished; the flag keeps it from
    // being connected twice.
    if (w->property(kWatched).toBool() || w->property(kNotAnEdit).toBool()) return;
    w->setProperty(kWatched, true);
    auto edited = [this] { edited_(); };
    // Each branch uses a signal that only user interaction emits: activated, clicked, textEdited,
    // actionTriggered and sliderMoved are not emitted by setCurrentIndex, setChecked, setText or
    // setValue.
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
      connect(combo, &QComboBox::activated, this, edited);
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      // Push buttons act (save, detect, import); their effects are seen
      // where they land.
      if (button->isCheckable()) connect(button, &QAbstractButton::clicked, this, edited);
    } else if (auto* line = qobject_cast<QLineEdit*>(w)) {
      connect(line, &QLineEdit::textEdited, this, edited);
    } else if (auto* slider = qobject_cast<QAbstractSlider*>(w); slider != nullptr && !qobject_cast<QScrollBar*>(w)) {
      connect(slider, &QAbstractSlider::actionTriggered, this, edited);
      connect(slider, &QAbstractSlider::sliderMoved, this, edited);
    }
  }

  // Called for every heard edit; the window passes a lambda that sets edited_ unless the window is
  // closed.
  std::function<void()> edited_;
};
}  // namespace

// One bound control and the bank byte it shows and writes. kind selects which of the grouped
// fields below are used; the others stay empty.
struct SettingsWindowBase::Row {
  enum class Kind { Check, Bit, Radios, Combo, Slider, Value };
  Kind kind = Kind::Check;
  // Index into rawBankData, or kNoByte for a row that only contributes to a live payload.
  int byte = kNoByte;
  Live live;
  // Check, Bit
  QPointer<QAbstractButton> button;
  std::uint8_t on = 1, off = 0;
  bool tickedUnlessOff = false;
  int bit = 0;
  std::uint8_t keepMask = 0xFF;
  // Radios
  std::vector<std::pair<QPointer<QAbstractButton>, std::uint8_t>> radios;
  QPointer<QAbstractButton> fallback;
  // Combo
  QPointer<QComboBox> combo;
  std::vector<std::uint8_t> values;
  int fallbackIndex = 0;
  // Slider
  QPointer<QSlider> slider;
  std::function<int(std::uint8_t)> shown;
  // Value
  std::function<std::uint8_t()> get;
  std::function<void(std::uint8_t)> show;

  // The value the row's control stands for, given the byte it would replace.
  std::uint8_t value(std::uint8_t current) const {
    // Most kinds fall back to `current` when their control is gone or shows no choice, so the byte
    // stays untouched. Check is the exception: a missing button writes `off`.
    switch (kind) {
      case Kind::Check:
        return button && button->isChecked() ? on : off;
      case Kind::Bit: {
        const auto mask = static_cast<std::uint8_t>(1u << bit);
        // Example: bit 2 with keepMask 0x0F over byte 0xF3 keeps 0x03; a ticked box then gives
        // 0x07, an unticked one 0x03.
        const auto kept = static_cast<std::uint8_t>(current & keepMask & ~mask);
        return static_cast<std::uint8_t>(kept | (button && button->isChecked() ? mask : 0));
      }
      case Kind::Radios:
        for (const auto& [radio, v] : radios)
          if (radio && radio->isChecked()) return v;
        // With no radio checked, the byte keeps its value.
        return current;
      case Kind::Combo: {
        const int i = combo ? combo->currentIndex() : -1;
        return i >= 0 && static_cast<std::size_t>(i) < values.size() ? values[static_cast<std::size_t>(i)] : current;
      }
      case Kind::Slider:
        // A slider range wider than a byte is clamped, e.g. 300 writes 255 and -5 writes 0.
        return slider ? static_cast<std::uint8_t>(std::clamp(slider->value(), 0, 255)) : current;
      case Kind::Value:
        return get ? get() : current;
    }
    return current;
  }

  // The widgets EnableControls switches for this row. Value rows contribute none, and destroyed
  // widgets drop out through QPointer.
  std::vector<QWidget*> controls() const {
    std::vector<QWidget*> out;
    if (button) out.push_back(button);
    for (const auto& r : radios)
      if (r.first) out.push_back(r.first);
    if (combo) out.push_back(combo);
    if (slider) out.push_back(slider);
    return out;
  }
};

SettingsWindowBase::SettingsWindowBase(const char* objectName, const QString& title, SettingsLifecycle lifecycle)
    : WindowBase(objectName, title), lifecycle_(std::move(lifecycle)) {
  // An empty required list means every requested group must arrive before the controls switch on.
  if (lifecycle_.requiredOptionGroups.empty()) lifecycle_.requiredOptionGroups = lifecycle_.optionGroups;
  // First, so that it sees every control the window makes.
  new EditWatcher(this, [this] {
    // Changes reported after closing are not recorded.
    if (!closed_) edited_ = true;
  });
  BtnSave = MakeButton(this, "BtnSave", Text("sSave"));
  BtnDiscard = MakeButton(this, "BtnDiscard", Text("sDiscard"));
  connect(BtnSave, &QPushButton::clicked, this, [this] { BtnSaveClick(); });
  connect(BtnDiscard, &QPushButton::clicked, this, [this] { BtnDiscardClick(); });
}

SettingsWindowBase::~SettingsWindowBase() {
  // Stopping here as well covers a window destroyed without WindowClosing having run.
  StopTimers();
  platform::StopObserving(this);
}

// ----- the lifecycle -----

void SettingsWindowBase::Begin() {
  // Guarded so that a second call adds no duplicate observers or requests.
  if (begun_) return;
  begun_ = true;
  if (lifecycle_.readsPresetBank || lifecycle_.readsHuiBank)
    platform::Observe(this, EventKeys::BankRead, [this](const platform::UserInfo& info) {
      const auto* result = platform::infoValue<BankReadResult>(info, "Result");
      if (result == nullptr) return;
      // The result is copied into the closure so it outlives the notification when dispatch queues
      // the work.
      dispatch([this, r = *result] { bankRead(r); });
    });
  if (!lifecycle_.optionGroups.empty() || lifecycle_.observesHid)
    platform::Observe(this, EventKeys::HIDMessageReceived, [this](const platform::UserInfo& info) {
      const auto* msg = platform::infoValue<ComMessagePtr>(info, "Msg");
      // Both a missing entry and a null message pointer are dropped.
      if (msg == nullptr || *msg == nullptr) return;
      dispatch([this, data = (*msg)->Data] { HIDMessageReceived(data); });
    });
  if (lifecycle_.observesMidi)
    platform::Observe(this, EventKeys::MidiMessageReceived, [this](const platform::UserInfo& info) {
      const auto* msg = platform::infoValue<MidiMessage>(info, "Msg");
      if (msg == nullptr) return;
      dispatch([this, m = *msg] { MidiMessageReceived(m); });
    });

  // The controls come back on through ShowBankData when the bank arrives, or through
  // HIDMessageReceived once every required group is in.
  if (lifecycle_.disableAtCreation) EnableControls(false);

  const auto device = Device();
  if (!device) return;
  // The preset bank is requested before the HUI bank, because bankRead accepts the HUI bank only
  // once rawBankData is set.
  if (lifecycle_.readsPresetBank)
    if (const auto n = PresetBankNumber()) device->ReadPresetBank(*n);
  if (lifecycle_.readsHuiBank && PresetBankNumber()) device->ReadPresetBank(device->HuiTableBank());
  RequestOptions();
}

void SettingsWindowBase::RequestOptions() {
  const auto device = Device();
  if (!device) return;
  // Sends one [0x21, g] request per group, in lifecycle order; the replies come back through
  // HIDMessageReceived.
  for (std::uint8_t g : lifecycle_.optionGroups) device->SendCommand({0x21, g});
}

void SettingsWindowBase::dispatch(std::function<void()> work) {
  // Work that arrives after close is dropped. Queued work checks the QPointer and closed_ again
  // when it runs, since the window may be closed or deleted in between.
  if (closed_) return;
  if (!lifecycle_.handleOnMainQueue) {
    work();
    return;
  }
  QPointer<SettingsWindowBase> self(this);
  platform::mainLoop().async([self, work = std::move(work)] {
    if (self && !self->closed_) work();
  });
}

void SettingsWindowBase::bankRead(const BankReadResult& result) {
  const auto device = Device();
  const auto n = PresetBankNumber();
  // Every bank read of the application is announced to every window: only
  // the current preset's own bank, whole and without error, is this one's.
  const auto size = device ? static_cast<std::size_t>(std::max(device->DataBankSize, 0)) : 0u;
  // Longer results are accepted and cut to the bank size; shorter ones fall through to
  // OtherBankRead.
  const bool whole = !result.error && size > 0 && result.rawData.size() >= size;
  if (whole && n && lifecycle_.readsPresetBank && result.dataBank == *n) {
    rawBankData.emplace(result.rawData.begin(), result.rawData.begin() + static_cast<std::ptrdiff_t>(size));
    ShowBankData();
    // What showing filled in (defaults of an unconfigured bank) is part of
    // what arrived.
    acceptedBank_ = rawBankData;
    return;
  }
  // The HUI table's bank counts only once the preset's own bank is in, and
  // only the bank that holds this preset's table.
  if (whole && n && lifecycle_.readsHuiBank && rawBankData && result.dataBank == device->HuiTableBank()) {
    std::vector<std::uint8_t> complete(result.rawData.begin(),
                                       result.rawData.begin() + static_cast<std::ptrdiff_t>(size));
    auto slice = device->HuiTableSlice(complete);
    // A slice of any other length leaves the HUI copies unset and goes to OtherBankRead.
    if (slice.size() == kHuiTableBytes) {
      rawBankDataHUICompleteBank = std::move(complete);
      rawBankDataHUI = std::move(slice);
      // The hook runs before the snapshot is taken, so whatever it changes in rawBankDataHUI
      // counts as arrived data, not as an edit.
      HuiBankAccepted();
      acceptedHuiBank_ = rawBankDataHUI;
      return;
    }
  }
  OtherBankRead(result);
}

void SettingsWindowBase::HIDMessageReceived(std::span<const std::uint8_t> data) {
  if (lifecycle_.optionGroups.empty()) return;
  // Only replies whose second and third bytes are 0x2A and 0x21 are treated as option-group
  // replies; data[0] is not checked.
  if (data.size() < 4 || data[1] != 0x2A || data[2] != 0x21) return;
  const std::uint8_t group = data[3];
  // A group is marked loaded only if it was requested and ApplyOptionGroup accepted it.
  if (std::find(lifecycle_.optionGroups.begin(), lifecycle_.optionGroups.end(), group) !=
          lifecycle_.optionGroups.end() &&
      ApplyOptionGroup(group, data))
    Loaded[group] = true;
  // Loaded[g] inserts false for a group not yet seen. This runs on every matching reply, so it can
  // switch the controls back off while required groups are missing, even after ShowBankData turned
  // them on.
  const bool all = std::all_of(lifecycle_.requiredOptionGroups.begin(), lifecycle_.requiredOptionGroups.end(),
                               [this](std::uint8_t g) { return Loaded[g]; });
  EnableControls(all);
}

void SettingsWindowBase::ShowBankData() {
  // The controls are off during the refill and on afterwards, whether or not option groups are
  // still pending.
  EnableControls(false);
  for (const Row& row : rows_) showRow(row);
  EnableControls(true);
}

bool SettingsWindowBase::SaveSettings() {
  // The base save always succeeds; an override that returns false keeps the window open in
  // BtnSaveClick.
  WriteBanks();
  return true;
}

void SettingsWindowBase::BtnSaveClick() {
  if (!SaveSettings()) return;
  // Cleared before close() so that WindowClosing skips the discard command and HasUnsavedEdit
  // reports false.
  IsDiscardClose = false;
  close();
}

void SettingsWindowBase::BtnDiscardClick() { close(); }

bool SettingsWindowBase::HasUnsavedEdit() const {
  // A saved or closed window never reports an edit. Otherwise a recorded user edit counts, and so
  // does a bank copy that differs from its accepted snapshot, for example after writeRow or a live
  // group changed it.
  if (closed_ || !IsDiscardClose) return false;
  return edited_ || rawBankData != acceptedBank_ || rawBankDataHUI != acceptedHuiBank_;
}

void SettingsWindowBase::NotAnEdit(QWidget* control) {
  if (control != nullptr) control->setProperty(kNotAnEdit, true);
}

void SettingsWindowBase::WindowClosing() {
  if (closed_) return;
  // Device and preset are looked up at closing time, so the revert targets whichever preset is
  // current then.
  if (lifecycle_.disableOnClose) EnableControls(false);
  if (IsDiscardClose) {
    const auto device = Device();
    switch (lifecycle_.discard) {
      case DiscardCommand::RevertPreset:
        if (const auto n = PresetBankNumber(); device && n) device->RevertPreset(*n);
        break;
      case DiscardCommand::DropOptionChanges:
        if (device) device->SendCommand({0x20, 0x34});
        break;
      case DiscardCommand::None:
        break;
    }
  }
  // A closed window hears nothing more and fires no timer, however long the
  // page takes to let go of it.
  closed_ = true;
  StopTimers();
  platform::StopObserving(this);
}

void SettingsWindowBase::EnableControls(bool on) {
  auto set = [this, on](QWidget* w) {
    // Controls named in lifecycle.alwaysEnabled keep their state; null entries are skipped.
    if (w != nullptr && !alwaysEnabled(w)) w->setEnabled(on);
  };
  for (const Row& row : rows_)
    for (QWidget* w : row.controls()) set(w);
  // switched_ holds QPointers, so controls destroyed after Switches() become null and are skipped.
  for (const auto& w : switched_) set(w);
  set(BtnSave);
  set(BtnDiscard);
}

bool SettingsWindowBase::alwaysEnabled(const QWidget* control) const {
  // Matching is by objectName, so a control whose object name differs from the listed string never
  // matches.
  const QString name = control->objectName();
  return std::any_of(lifecycle_.alwaysEnabled.begin(), lifecycle_.alwaysEnabled.end(),
                     [&name](const char* n) { return name == QLatin1String(n); });
}

std::shared_ptr<Brix> SettingsWindowBase::Device() { return Shared::CurrentDevice; }

std::shared_ptr<PresetElement> SettingsWindowBase::CurrentPreset() {
  const auto device = Device();
  return device ? device->CurrentPreset() : nullptr;
}

std::optional<std::uint8_t> SettingsWindowBase::PresetBankNumber() {
  const auto device = Device();
  const auto preset = CurrentPreset();
  // Only IDs from 0 to PresetCount-1 pass, e.g. ID 5 with PresetCount 128 gives bank 5. Any other
  // ID yields no number, and every step that needs one does nothing.
  if (!device || !preset || preset->ID < 0 || preset->ID >= device->PresetCount) return std::nullopt;
  return static_cast<std::uint8_t>(preset->ID);
}

// ----- live preview and rows -----

void SettingsWindowBase::SendLive(std::span<const std::uint8_t> payload) {
  if (const auto device = Device()) device->SendCommand(payload, false);
}

void SettingsWindowBase::addRow(Row row) {
  // The lambda captures the row's index rather than a reference, because rows_ may reallocate as
  // more rows are added; it looks the row up again on each call.
  const std::size_t index = rows_.size();
  rows_.push_back(std::move(row));
  // Only the user's own actions edit: clicked and activated are not emitted
  // when the code sets a control, and a slider's changes are blocked while a
  // bank is shown.
  auto edited = [this, index] {
    if (index < rows_.size()) rowEdited(rows_[index]);
  };
  const Row& r = rows_.back();
  if (r.button) connect(r.button, &QAbstractButton::clicked, this, edited);
  for (const auto& radio : r.radios)
    if (radio.first) connect(radio.first, &QAbstractButton::clicked, this, edited);
  if (r.combo) connect(r.combo, &QComboBox::activated, this, edited);
  if (r.slider) connect(r.slider, &QSlider::valueChanged, this, edited);
}

void SettingsWindowBase::BindCheck(QAbstractButton* box, int byte, std::uint8_t on, std::uint8_t off,
                                   bool tickedUnlessOff, Live live) {
  Row row;
  row.kind = Row::Kind::Check;
  row.byte = byte;
  row.live = live;
  row.button = box;
  row.on = on;
  row.off = off;
  row.tickedUnlessOff = tickedUnlessOff;
  // Made checkable here so that showRow's setChecked and value()'s isChecked work on any button
  // passed in.
  box->setCheckable(true);
  addRow(std::move(row));
}

void SettingsWindowBase::BindBit(QAbstractButton* box, int byte, int bit, std::uint8_t keepMask, Live live) {
  Row row;
  row.kind = Row::Kind::Bit;
  row.byte = byte;
  row.live = live;
  row.button = box;
  // A bit outside 0 to 7 is clamped, e.g. 9 becomes 7, which keeps the shift inside a byte.
  row.bit = std::clamp(bit, 0, 7);
  row.keepMask = keepMask;
  box->setCheckable(true);
  addRow(std::move(row));
}

void SettingsWindowBase::BindRadios(int byte, std::vector<std::pair<QAbstractButton*, std::uint8_t>> radios,
                                    QAbstractButton* fallback, Live live) {
  Row row;
  row.kind = Row::Kind::Radios;
  row.byte = byte;
  row.live = live;
  // One exclusive group per row, whatever the layout's parents are.
  auto* group = new QButtonGroup(this);
  for (auto& [radio, value] : radios) {
    radio->setCheckable(true);
    group->addButton(radio);
    row.radios.emplace_back(radio, value);
  }
  // The fallback joins the group only if it is also one of the radios.
  row.fallback = fallback;
  addRow(std::move(row));
}

void SettingsWindowBase::BindCombo(QComboBox* combo, int byte, std::vector<std::uint8_t> values, int fallbackIndex,
                                   Live live) {
  Row row;
  row.kind = Row::Kind::Combo;
  row.byte = byte;
  row.live = live;
  row.combo = combo;
  row.values = std::move(values);
  // fallbackIndex is stored as given; showRow passes it to setCurrentIndex when the byte is not in
  // values.
  row.fallbackIndex = fallbackIndex;
  addRow(std::move(row));
}

void SettingsWindowBase::BindSlider(QSlider* slider, int byte, Live live, std::function<int(std::uint8_t)> shown) {
  Row row;
  row.kind = Row::Kind::Slider;
  row.byte = byte;
  row.live = live;
  row.slider = slider;
  row.shown = std::move(shown);
  addRow(std::move(row));
}

void SettingsWindowBase::BindValue(int byte, std::function<std::uint8_t()> get, std::function<void(std::uint8_t)> show,
                                   Live live) {
  Row row;
  row.kind = Row::Kind::Value;
  row.byte = byte;
  row.live = live;
  row.get = std::move(get);
  row.show = std::move(show);
  addRow(std::move(row));
}

void SettingsWindowBase::showRow(const Row& row) {
  // Rows with kNoByte, or with a byte beyond the bank, are left as they are.
  if (!rawBankData || row.byte < 0 || static_cast<std::size_t>(row.byte) >= rawBankData->size()) return;
  const std::uint8_t b = (*rawBankData)[static_cast<std::size_t>(row.byte)];
  switch (row.kind) {
    case Row::Kind::Check:
      if (row.button) {
        QSignalBlocker block(row.button);
        // Example with on=1, off=0: byte 2 shows ticked with tickedUnlessOff and unticked without
        // it.
        row.button->setChecked(row.tickedUnlessOff ? b != row.off : b == row.on);
      }
      break;
    case Row::Kind::Bit:
      if (row.button) {
        QSignalBlocker block(row.button);
        row.button->setChecked((b >> row.bit) & 1);
      }
      break;
    case Row::Kind::Radios: {
      // The first radio whose value equals the byte wins; if none does, the fallback is checked,
      // and the byte stays unchanged until the user clicks.
      QAbstractButton* on = row.fallback;
      for (const auto& [radio, v] : row.radios)
        if (v == b) {
          on = radio;
          break;
        }
      if (on != nullptr) {
        // Blocking only the checked button is enough: the exclusive group unchecks the previous
        // radio, but rows listen to clicked, which setChecked does not emit.
        QSignalBlocker block(on);
        on->setChecked(true);
      }
      break;
    }
    case Row::Kind::Combo:
      if (row.combo) {
        QSignalBlocker block(row.combo);
        const auto it = std::find(row.values.begin(), row.values.end(), b);
        row.combo->setCurrentIndex(it != row.values.end() ? static_cast<int>(it - row.values.begin())
                                                          : row.fallbackIndex);
      }
      break;
    case Row::Kind::Slider:
      if (row.slider) {
        QSignalBlocker block(row.slider);
        // The written value is still the slider's own value, clamped, not the original byte.
        row.slider->setValue(row.shown ? row.shown(b) : b);
      }
      break;
    case Row::Kind::Value:
      if (row.show) row.show(b);
      break;
  }
}

void SettingsWindowBase::rowEdited(const Row& row) {
  if (closed_) return;
  edited_ = true;
  // A row in a live group writes its whole group through SendLiveGroup, which also handles kNoByte
  // rows. Otherwise only the row's own byte is written, and nothing is sent.
  if (row.live.sub) {
    SendLiveGroup(*row.live.sub);
    return;
  }
  if (!rawBankData || row.byte < 0 || static_cast<std::size_t>(row.byte) >= rawBankData->size()) return;
  writeRow(row);
}

void SettingsWindowBase::writeRow(const Row& row) {
  // Precondition: rawBankData is set and row.byte is in range, as rowEdited checks first.
  auto& b = (*rawBankData)[static_cast<std::size_t>(row.byte)];
  b = row.value(b);
}

void SettingsWindowBase::SendLiveGroup(std::uint8_t sub) {
  if (closed_) return;
  edited_ = true;
  // Rows are collected in declaration order, which fixes the order of the payload.
  std::vector<const Row*> group;
  for (const Row& row : rows_)
    if (row.live.sub == sub) group.push_back(&row);
  if (group.empty()) return;
  // kNoByte rows need no bank, so a group made only of them is sent before any bank arrives. If
  // any row has a byte, the whole group waits for the bank, and every byte must fit in it.
  const bool editsBank = std::any_of(group.begin(), group.end(), [](const Row* r) { return r->byte >= 0; });
  if (editsBank) {
    if (!rawBankData) return;
    for (const Row* r : group)
      if (r->byte >= 0 && static_cast<std::size_t>(r->byte) >= rawBankData->size()) return;
  }

  // Every row of the group takes its control's value, and the payload
  // carries the group's bytes in row order (a byte that several rows share,
  // once).
  std::vector<std::uint8_t> bank = rawBankData.value_or(std::vector<std::uint8_t>{});
  std::vector<std::uint8_t> payload{kLiveOpcode, sub};
  std::vector<int> sentBytes;
  for (const Row* r : group) {
    if (r->byte < 0) {
      // kNoByte rows are appended in this first pass, so their values come before every bank byte
      // in the payload.
      if (r->live.sent) payload.push_back(r->value(0));
      continue;
    }
    auto& b = bank[static_cast<std::size_t>(r->byte)];
    b = r->value(b);
  }
  for (const Row* r : group) {
    if (r->byte < 0 || !r->live.sent) continue;
    // A byte shared by several rows is sent once, after all of them have written it. For example,
    // two Bit rows on byte 8 send one byte that carries both bits.
    if (std::find(sentBytes.begin(), sentBytes.end(), r->byte) != sentBytes.end()) continue;
    sentBytes.push_back(r->byte);
    payload.push_back(bank[static_cast<std::size_t>(r->byte)]);
  }
  SendLive(payload);
  // Committed even when SendLive finds no device, so the edit stays in the bank copy.
  if (editsBank) rawBankData = std::move(bank);
}

void SettingsWindowBase::Switches(std::initializer_list<QWidget*> controls) {
  for (QWidget* w : controls) switched_.emplace_back(w);
}

// ----- saving -----

void SettingsWindowBase::WriteBanks() {
  const auto device = Device();
  const auto n = PresetBankNumber();
  // Without a device or a current preset nothing is written, yet SaveSettings still returns true
  // and the window closes.
  if (!device || !n) return;
  if (rawBankData) device->WriteBank(*n, *rawBankData);
  // The HUI bank is written only when both copies exist and the table is still exactly 256 bytes.
  if (rawBankDataHUICompleteBank && rawBankDataHUI && rawBankDataHUI->size() == kHuiTableBytes) {
    std::vector<std::uint8_t> bank = *rawBankDataHUICompleteBank;
    // The offset is read from the device at save time. For example, offset 512 in a 1024-byte bank
    // covers bytes 512 to 767.
    const auto offset = static_cast<std::size_t>(device->HuiTableOffset());
    if (offset + kHuiTableBytes > bank.size()) {
      std::fprintf(stderr, "trimvane: HUI table at %zu lies outside its %zu-byte bank; not written\n", offset,
                   bank.size());
      // The preset bank has already been written at this point; only the HUI bank is skipped.
      return;
    }
    std::copy(rawBankDataHUI->begin(), rawBankDataHUI->end(), bank.begin() + static_cast<std::ptrdiff_t>(offset));
    device->WriteBank(device->HuiTableBank(), bank);
  }
}

// ----- layout and timers -----

QHBoxLayout* SettingsWindowBase::SaveDiscardRow() {
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(BtnDiscard);
  row->addWidget(BtnSave);
  return row;
}

std::shared_ptr<platform::Timer> SettingsWindowBase::StartTimer(double seconds, bool repeats,
                                                                std::function<void()> tick) {
  // Returns null after close, so callers must check the result.
  if (closed_) return nullptr;
  QPointer<SettingsWindowBase> self(this);
  auto timer = platform::mainLoop().scheduleTimer(seconds, repeats, platform::RunLoopMode::Default,
                                                  [self, tick = std::move(tick)] {
                                                    // Checks at each firing that the window still exists
                                                    // and is open, which guards a firing between close
                                                    // and invalidation.
                                                    if (self && !self->closed_ && tick) tick();
                                                  });
  // Timers that have run out are forgotten as new ones come.
  std::erase_if(timers_, [](const auto& t) { return !t || !t->isValid(); });
  timers_.push_back(timer);
  return timer;
}

void SettingsWindowBase::StopTimers() {
  // Invalidated before clearing, so timers that callers still hold through the returned pointer
  // stop as well.
  for (auto& t : timers_)
    if (t) t->invalidate();
  timers_.clear();
}

}  // namespace trimvane
