/*
 * Edits each rotary encoder's send format, LED-ring mode, enable flag and ring test value for two
 * device models, and writes the edits back into the preset bank on Save. A window's Rows()
 * supplies shared ring elements. rebuildRows makes one row view per element and places it with
 * setIndexWidget in a one-column table, whose EncoderRowsModel gives only the row count and
 * accessible text. Each row view finds its element again by row index, through
 * Shared::CurrentDevice or Shared::lsRings, and writes user edits straight into it. ShowBankData
 * and matching MIDI feedback queue a reload of the views, and SaveSettings encodes the elements
 * into a copy of the bank with EncodeRingSettings. BuildTable must run before Begin, and the
 * second model publishes its rows before BuildTable.
 */
#include "dialogs/WinEncoderLED.h"

#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

#include "link/Brix.h"
#include "link/MidiMessage.h"
#include "model/BrixF.h"
#include "model/BrixX.h"
#include "model/Models.h"
#include "platform/MainLoop.h"
#include "ui/Shared.h"
#include "ui/Texts.h"

namespace trimvane {

namespace {

using M = RingLedMode;

// Items 5 to 7 set nothing on the first model, 6 and 7 nothing on the
// second; 8 and 9 set HUI and Mackie on both.
constexpr LedModeItems kKelmLedModes{{M::normalHalfStep, M::normalFullStep, M::panHalfStep, M::panFullStep, M::hui,
                                      std::nullopt, std::nullopt, std::nullopt, M::hui, M::mackie}};
// shownIndex takes the first match, so here mackie shows as item 5 and item 9 stays hidden. On the
// first model, item 5 sets nothing, so mackie shows as item 9. On both models HUI shows as item 4,
// which hides item 8.
constexpr LedModeItems kVornLedModes{{M::normalHalfStep, M::normalFullStep, M::panHalfStep, M::panFullStep, M::hui,
                                      M::mackie, std::nullopt, std::nullopt, M::hui, M::mackie}};

// Send-mode pop-up: item i is the send mode with raw value i + 1.
constexpr EncoderSendMode kSendModes[] = {EncoderSendMode::normal, EncoderSendMode::mackie, EncoderSendMode::absolute,
                                          EncoderSendMode::mackieInv};

// A controller message with one of these numbers queues a table reload; any other number is
// ignored.
constexpr std::uint8_t kKelmFeedback[] = {3, 4, 5, 6, 16, 17, 18, 19, 32, 33, 34, 35};
constexpr std::uint8_t kVornFeedback[] = {3, 4, 20, 21, 22, 23, 24, 25, 26, 27, 32, 33, 34, 35, 36, 37, 38, 39};

// The test slider covers the full 7-bit MIDI data range.
constexpr int kSliderMax = 127;
// The row layouts and the heading layout in BuildTable both use these values, which keeps the
// headings over their columns.
constexpr int kCellMargin = 6, kCellSpacing = 8;

QString sendModeTitle(EncoderSendMode mode) {
  switch (mode) {
    case EncoderSendMode::normal: return QStringLiteral("Normal");
    case EncoderSendMode::mackie: return QStringLiteral("Mackie");
    case EncoderSendMode::absolute: return QStringLiteral("Absolute");
    case EncoderSendMode::mackieInv: return QStringLiteral("Mackie inverted");
  }
  // A value outside the four enumerators gets an empty title.
  return {};
}

QString ringModeTitle(RingLedMode mode) {
  switch (mode) {
    case M::normalHalfStep: return QStringLiteral("Normal, half steps");
    case M::normalFullStep: return QStringLiteral("Normal, full steps");
    case M::panHalfStep: return QStringLiteral("Pan, half steps");
    case M::panFullStep: return QStringLiteral("Pan, full steps");
    case M::hui: return QStringLiteral("HUI");
    case M::mackie: return QStringLiteral("Mackie");
  }
  return {};
}

// A hidden widget still holds its width, so rows without an LED ring keep their columns lined up
// with the others.
QWidget* retainingSpace(QWidget* w) {
  QSizePolicy p = w->sizePolicy();
  p.setRetainSizeWhenHidden(true);
  w->setSizePolicy(p);
  return w;
}

// The fixed width equals the column width of the row views, so each heading sits over its column.
QLabel* heading(QWidget* parent, const char* name, const char* key, int width) {
  auto* label = MakeLabel(parent, name, Text(key));
  QFont f = label->font();
  f.setBold(true);
  label->setFont(f);
  label->setFixedWidth(width);
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  return label;
}

}  // namespace

const LedModeItems& KelmLedModeItems() { return kKelmLedModes; }
const LedModeItems& VornLedModeItems() { return kVornLedModes; }

// Linear scan that returns the first item setting the mode, or -1 if none does; for example, hui
// gives 4 on both tables.
int LedModeItems::shownIndex(RingLedMode mode) const {
  for (int i = 0; i < Count; ++i)
    if (sets[static_cast<std::size_t>(i)] == mode) return i;
  return -1;
}

// Example on the first model: item 8 sets hui, but shownIndex(hui) is 4, so item 8 is not offered.
bool LedModeItems::offered(int index) const {
  if (index < 0 || index >= Count) return false;
  const auto mode = sets[static_cast<std::size_t>(index)];
  return mode && shownIndex(*mode) == index;
}

// image is taken by value, patched and returned; at() skips any position outside the image without
// error.
std::vector<std::uint8_t> EncodeRingSettings(std::span<const std::shared_ptr<LedRingElement>> rows,
                                             std::vector<std::uint8_t> image, const RingBankLayout& layout) {
  auto at = [&image](int pos) -> std::uint8_t* {
    return pos >= 0 && static_cast<std::size_t>(pos) < image.size() ? &image[static_cast<std::size_t>(pos)] : nullptr;
  };
  // The flag bytes are rebuilt from nothing: a bit no row sets ends 0.
  std::map<int, std::uint8_t> flags;
  // The map is keyed by byte, so several enable bits that share one byte build up in a single
  // entry.
  for (const auto& e : layout.enableBits) flags[e.byte] = 0;
  for (const auto& element : rows) {
    // Group rows and null entries carry no settings and leave the image untouched.
    if (!element || element->isGroup) continue;
    const int id = element->InternalID;
    // Worked example: byte 0x2A with raw send mode 2 gives (0x2A & 0x1F) | (2 << 5) = 0x0A | 0x40
    // = 0x4A. Raw modes 1 to 4 fit in the top three bits.
    if (auto* b = at(layout.sendModeBase + id))
      *b = static_cast<std::uint8_t>((*b & 0x1F) | (static_cast<int>(element->CurrentEncoderSendMode) << 5));
    // A row's ring code is written only for ranges that contain its id, one byte per matching
    // range at base + id.
    for (const auto& r : layout.ringModes)
      if (id >= r.fromId && id <= r.toId)
        if (auto* b = at(r.base + id)) *b = static_cast<std::uint8_t>(element->CurrentRingMode);
    for (const auto& e : layout.enableBits)
      if (e.id == id) {
        const auto bit = static_cast<std::uint8_t>(1u << e.bit);
        auto& f = flags[e.byte];
        f = static_cast<std::uint8_t>(element->IsEnabled ? (f | bit) : (f & ~bit));
      }
  }
  // This runs after all rows, so the rebuilt flag bytes overwrite whatever the image held there.
  for (const auto& [byte, value] : flags)
    if (auto* b = at(byte)) *b = value;
  return image;
}

// ----- row views -----

CellViewEncoder::CellViewEncoder(const LedModeItems& ledModes, QWidget* parent)
    : QWidget(parent), ledModes_(ledModes) {
  setObjectName(QStringLiteral("CellViewEncoder"));
  LblTitle = MakeLabel(this, "LblTitle");
  LblValue = MakeLabel(this, "LblValue", QStringLiteral("0"));
  LblValue->setFixedWidth(ValueWidth);
  LblValue->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  ChkEnabled = new QCheckBox(this);
  ChkEnabled->setObjectName(QStringLiteral("ChkEnabled"));
  CoBMode = new QComboBox(this);
  CoBMode->setObjectName(QStringLiteral("CoBMode"));
  CoBMode->setFixedWidth(ModeWidth);
  // Item i is kSendModes[i], which is why Configure selects the raw value minus 1.
  for (EncoderSendMode mode : kSendModes) CoBMode->addItem(sendModeTitle(mode));
  LedMode = new QComboBox(this);
  LedMode->setObjectName(QStringLiteral("LedMode"));
  LedMode->setFixedWidth(LedModeWidth);
  // Every item keeps its index; the ones the model ignores, and second
  // items of a mode, are neither listed nor reachable by keys.
  for (int i = 0; i < LedModeItems::Count; ++i) {
    const auto mode = ledModes_.sets[static_cast<std::size_t>(i)];
    // Items that set no mode get a "-" placeholder, so combo index i always equals the
    // LedModeItems index.
    LedMode->addItem(mode ? ringModeTitle(*mode) : QStringLiteral("-"));
    if (ledModes_.offered(i)) continue;
    if (auto* items = qobject_cast<QStandardItemModel*>(LedMode->model()))
      if (auto* item = items->item(i)) item->setEnabled(false);
    if (auto* list = qobject_cast<QListView*>(LedMode->view())) list->setRowHidden(i, true);
  }
  SldValue = new QSlider(Qt::Horizontal, this);
  SldValue->setObjectName(QStringLiteral("SldValue"));
  SldValue->setRange(0, kSliderMax);
  SldValue->setFixedWidth(SliderWidth);
  // Keeps the space of the parts that Configure hides for elements without a ring.
  for (QWidget* w : {static_cast<QWidget*>(LblValue), static_cast<QWidget*>(LedMode),
                     static_cast<QWidget*>(SldValue)})
    retainingSpace(w);

  // The check box stands centred under its heading, and its column keeps its
  // width when the box is hidden.
  auto* enabled = new QWidget(this);
  enabled->setFixedWidth(EnabledWidth);
  auto* enabledLayout = new QHBoxLayout(enabled);
  enabledLayout->setContentsMargins(0, 0, 0, 0);
  enabledLayout->addWidget(ChkEnabled, 0, Qt::AlignLeft | Qt::AlignVCenter);

  // The widget order here must match the heading order in BuildTable.
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(kCellMargin, 2, kCellMargin, 2);
  layout->setSpacing(kCellSpacing);
  // Fixed columns, so that every row lines up under the headings.
  LblTitle->setFixedWidth(TitleWidth);
  layout->addWidget(LblTitle);
  layout->addWidget(enabled);
  layout->addWidget(CoBMode);
  layout->addWidget(LedMode);
  layout->addWidget(SldValue);
  layout->addWidget(LblValue);
  layout->addStretch(1);

  // activated fires only on user choice, not on setCurrentIndex, so Configure cannot write back
  // into the element.
  connect(CoBMode, &QComboBox::activated, this, [this] { CoBModeChanged(); });
  connect(LedMode, &QComboBox::activated, this, [this] { CoBLEDModeChanged(); });
  connect(ChkEnabled, &QCheckBox::clicked, this, [this] { ChkEnabledClick(); });
  connect(SldValue, &QSlider::valueChanged, this, [this] { SldTestValueChanged(); });
}

// The blockers matter most for the slider: without them, setValue would call SldTestValueChanged
// and send the bank value to the ring.
void CellViewEncoder::Configure(const LedRingElement& element, int index) {
  const QSignalBlocker blockSlider(SldValue);
  const QSignalBlocker blockMode(CoBMode);
  const QSignalBlocker blockLed(LedMode);
  const QSignalBlocker blockCheck(ChkEnabled);
  row = index;
  // Names come from the model's tables: shown as the plain text they are.
  QString title = QString::fromStdString(element.ReadableName);
  if (element.MaybeNotAvailable) title += QLatin1Char('*');
  LblTitle->setText(title);
  const int value = element.CurrentMidiValue();
  LblValue->setText(QString::number(value));
  SldValue->setValue(value);
  CoBMode->setCurrentIndex(static_cast<int>(element.CurrentEncoderSendMode) - 1);
  // A ring mode that no item sets gives -1, which leaves the pop-up with no current item.
  LedMode->setCurrentIndex(ledModes_.shownIndex(element.CurrentRingMode));
  ChkEnabled->setVisible(element.CanBeEnabled);
  ChkEnabled->setChecked(element.IsEnabled);
  SldValue->setVisible(element.HasLedRing);
  LblValue->setVisible(element.HasLedRing);
  LedMode->setVisible(element.HasLedRing);
}

// Looks the element up again on every call, so a changed device or a shorter list yields null, and
// the handlers then do nothing.
std::shared_ptr<LedRingElement> CellViewEncoder::Element() const {
  const auto device = Shared::CurrentDevice;
  if (!device || !device->Transport || row < 0) return nullptr;
  const auto& list = device->Transport->Encoders;
  return static_cast<std::size_t>(row) < list.size() ? list[static_cast<std::size_t>(row)] : nullptr;
}

void CellViewEncoder::CoBModeChanged() {
  const auto element = Element();
  const int i = CoBMode->currentIndex();
  if (!element || i < 0 || i >= static_cast<int>(std::size(kSendModes))) return;
  element->CurrentEncoderSendMode = kSendModes[i];
}

void CellViewEncoder::CoBLEDModeChanged() {
  const auto element = Element();
  const int i = LedMode->currentIndex();
  if (!element || i < 0 || i >= LedModeItems::Count) return;
  // An item that sets no mode leaves the element unchanged.
  if (const auto mode = ledModes_.sets[static_cast<std::size_t>(i)]) element->CurrentRingMode = *mode;
}

void CellViewEncoder::ChkEnabledClick() {
  if (const auto element = Element()) element->IsEnabled = ChkEnabled->isChecked();
}

void CellViewEncoder::SldTestValueChanged() {
  const int v = SldValue->value();
  // The label follows the slider even when no element is found.
  LblValue->setText(QString::number(v));
  // The element sends the value to its ring when it changed (and the
  // device's MIDI output is on).
  if (const auto element = Element()) element->SetCurrentMidiValue(v);
}

// The second model's rows use its own LED item table.
CellViewEncoderVorn::CellViewEncoderVorn(QWidget* parent) : CellViewEncoder(VornLedModeItems(), parent) {
  setObjectName(QStringLiteral("CellViewEncoderVorn"));
}

// Reads the list that the WinEncoderLEDVorn constructor publishes: the fader unit's encoders, then
// the transport's.
std::shared_ptr<LedRingElement> CellViewEncoderVorn::Element() const {
  const auto& list = Shared::lsRings;
  return row >= 0 && static_cast<std::size_t>(row) < list.size() ? list[static_cast<std::size_t>(row)] : nullptr;
}

// ----- the table's data -----

EncoderRowsModel::EncoderRowsModel(WinEncoderLEDBase& window) : QAbstractTableModel(&window), window_(window) {}

int EncoderRowsModel::rowCount(const QModelIndex& parent) const {
  // Calls Rows() each time, which on the first model reads the device live.
  return parent.isValid() ? 0 : static_cast<int>(window_.Rows().size());
}

int EncoderRowsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 1; }

QVariant EncoderRowsModel::data(const QModelIndex& index, int role) const {
  // Only accessible text is served; the visible content is the row views set as index widgets.
  if (!index.isValid() || role != Qt::AccessibleTextRole) return {};
  const auto rows = window_.Rows();
  if (index.row() >= static_cast<int>(rows.size()) || !rows[static_cast<std::size_t>(index.row())]) return {};
  const auto& e = *rows[static_cast<std::size_t>(index.row())];
  return QString::fromStdString(e.isGroup ? e.groupTitle : e.ReadableName);
}

Qt::ItemFlags EncoderRowsModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}

// ----- the window -----

namespace {
SettingsLifecycle encoderLifecycle() {
  SettingsLifecycle l;
  l.observesMidi = true;
  l.handleOnMainQueue = true;
  // The table works while the bank is on its way; only Save and Discard
  // wait for it. The window leaves the preset's live state alone on close.
  l.discard = DiscardCommand::None;
  return l;
}
}  // namespace

WinEncoderLEDBase::WinEncoderLEDBase(const char* objectName)
    : SettingsWindowBase(objectName, QStringLiteral("Encoder / LED"), encoderLifecycle()) {
  LblMightNotAvail = MakeLabel(this, "LblMightNotAvail", Text("sKnobsMightNotAvail"));
  LblMightNotAvail->setWordWrap(true);
  LblEnabled = heading(this, "LblEnabled", "sEnabled", CellViewEncoder::EnabledWidth);
  LblMode = heading(this, "LblMode", "sMode", CellViewEncoder::ModeWidth);
  LblLedMode = heading(this, "LblLedMode", "tEncoderDlgLedMode", CellViewEncoder::LedModeWidth);
  // This heading spans the slider, one spacing and the value label, because those two share it.
  LblTestValue = heading(this, "LblTestValue", "tEncoderDlgTestVal",
                         CellViewEncoder::SliderWidth + kCellSpacing + CellViewEncoder::ValueWidth);
  tableMain = new QTableView(this);
  tableMain->setObjectName(QStringLiteral("tableMain"));
}

void WinEncoderLEDBase::BuildTable() {
  // The model is set before rebuildRows, because setIndexWidget needs valid model indexes.
  model_ = new EncoderRowsModel(*this);
  tableMain->setModel(model_);
  tableMain->horizontalHeader()->hide();
  tableMain->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  tableMain->verticalHeader()->hide();
  tableMain->setShowGrid(false);
  tableMain->setSelectionMode(QAbstractItemView::NoSelection);
  tableMain->setFocusPolicy(Qt::NoFocus);
  tableMain->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  tableMain->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  tableMain->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  rebuildRows();

  // The headings stand over their columns of the row views.
  const int frame = tableMain->frameWidth();
  auto* headings = new QHBoxLayout;
  // The right margin adds the scroll bar's width, since the bar is always on and narrows the
  // viewport.
  headings->setContentsMargins(frame + kCellMargin, 0,
                               frame + tableMain->verticalScrollBar()->sizeHint().width() + kCellMargin, 0);
  headings->setSpacing(kCellSpacing);
  // A box layout puts no spacing beside a spacer: the title column's gap is
  // part of the spacer.
  headings->addSpacing(CellViewEncoder::TitleWidth + kCellSpacing);
  headings->addWidget(LblEnabled);
  headings->addWidget(LblMode);
  headings->addWidget(LblLedMode);
  headings->addWidget(LblTestValue);
  headings->addStretch(1);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(headings);
  layout->addWidget(tableMain, 1);
  layout->addWidget(LblMightNotAvail);
  layout->addLayout(SaveDiscardRow());

  // Wide enough for a whole row, tall enough for a good part of the list.
  const int rowWidth = 2 * kCellMargin + 5 * kCellSpacing + CellViewEncoder::TitleWidth +
                       CellViewEncoder::EnabledWidth + CellViewEncoder::ModeWidth + CellViewEncoder::LedModeWidth +
                       CellViewEncoder::SliderWidth + CellViewEncoder::ValueWidth;
  // The minimum height shows at most 14 rows at the height set in rebuildRows. The minimum width
  // is rowWidth, which is 2·6 + 5·8 + 170 + 70 + 140 + 160 + 140 + 34 = 766, plus frame and scroll
  // bar.
  const int shownRows = std::min(model_->rowCount(), 14);
  tableMain->setMinimumSize(rowWidth + 2 * frame + tableMain->verticalScrollBar()->sizeHint().width(),
                            shownRows * tableMain->verticalHeader()->defaultSectionSize() + 2 * frame);
}

void WinEncoderLEDBase::rebuildRows() {
  // cells_ holds QPointers, so views that are already gone are skipped; the others are deleted
  // once control returns to the event loop.
  for (auto& cell : cells_)
    if (cell) cell->deleteLater();
  cells_.clear();
  const auto rows = Rows();
  int rowHeight = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    QWidget* view = nullptr;
    if (rows[i] && rows[i]->isGroup) {
      // Created without a parent; setIndexWidget gives it the table's viewport as parent.
      auto* group = MakeLabel(nullptr, "GroupCell", QString::fromStdString(rows[i]->groupTitle));
      QFont f = group->font();
      f.setBold(true);
      group->setFont(f);
      group->setContentsMargins(kCellMargin, 0, kCellMargin, 0);
      view = group;
    } else {
      auto* cell = MakeCell();
      if (rows[i]) cell->Configure(*rows[i], static_cast<int>(i));
      view = cell;
    }
    rowHeight = std::max(rowHeight, view->sizeHint().height());
    tableMain->setIndexWidget(model_->index(static_cast<int>(i), 0), view);
    cells_.emplace_back(view);
  }
  // Lowering the minimum section size stops the style's minimum from overriding the default size
  // set next. That size is the tallest view's size hint, but at least 24, plus 2.
  tableMain->verticalHeader()->setMinimumSectionSize(1);
  tableMain->verticalHeader()->setDefaultSectionSize(std::max(rowHeight, 24) + 2);
}

CellViewEncoder* WinEncoderLEDBase::Cell(int row) const {
  if (row < 0 || static_cast<std::size_t>(row) >= cells_.size()) return nullptr;
  // Group rows hold labels, so the cast returns null for them.
  return qobject_cast<CellViewEncoder*>(cells_[static_cast<std::size_t>(row)].data());
}

void WinEncoderLEDBase::ReloadTable() {
  const auto rows = Rows();
  // A changed row count resets the model and rebuilds every view; otherwise the existing views are
  // set again in place.
  if (rows.size() != cells_.size()) {
    model_->Reset();
    rebuildRows();
    return;
  }
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (auto* cell = Cell(static_cast<int>(i)); cell && rows[i]) cell->Configure(*rows[i], static_cast<int>(i));
  model_->Changed();
}

void WinEncoderLEDBase::queueReload() {
  // The QPointer drops the queued reload if the window is destroyed before it runs.
  QPointer<WinEncoderLEDBase> self(this);
  platform::mainLoop().async([self] {
    if (self) self->ReloadTable();
  });
}

void WinEncoderLEDBase::ShowBankData() {
  // Without a bank copy, neither the elements nor the table change.
  if (!rawBankData) return;
  for (const auto& element : Rows())
    if (element && !element->isGroup) element->LoadFromBank(*rawBankData);
  queueReload();
  EnableControls(true);
}

bool WinEncoderLEDBase::SaveSettings() {
  const auto device = Device();
  const auto n = PresetBankNumber();
  const RingBankLayout* layout = device ? RingBankLayoutOf(*device) : nullptr;
  // Without a bank copy, a preset number or a layout for the device, Save writes nothing but still
  // reports success.
  if (!rawBankData || !n || layout == nullptr) return true;
  const auto rows = Rows();
  // The copy of the bank stays as read: only the image carries the edits.
  device->WriteBank(*n, EncodeRingSettings(rows, *rawBankData, *layout));
  // The preset is reloaded after the write.
  device->ReloadPreset(*n);
  return true;
}

void WinEncoderLEDBase::MidiMessageReceived(const MidiMessage& m) {
  if (m.Type != MidiMessageType::controller) return;
  const auto numbers = FeedbackControllers();
  if (std::find(numbers.begin(), numbers.end(), m.Data1) == numbers.end()) return;
  // After every observer of the message, the unit's own handler included,
  // has stored the ring's new value.
  queueReload();
}

// ----- first model -----

WinEncoderLED::WinEncoderLED() : WinEncoderLEDBase("WinEncoderLED") {
  BuildTable();
  Begin();
}

// Read afresh from the current device on every call; with no device or transport, the list is
// empty.
RingRows WinEncoderLED::Rows() const {
  const auto device = Shared::CurrentDevice;
  return device && device->Transport ? device->Transport->Encoders : RingRows{};
}

CellViewEncoder* WinEncoderLED::MakeCell() { return new CellViewEncoder(KelmLedModeItems()); }

std::span<const std::uint8_t> WinEncoderLED::FeedbackControllers() const { return kKelmFeedback; }

// ----- second model -----

WinEncoderLEDVorn::WinEncoderLEDVorn() : WinEncoderLEDBase("WinEncoderLEDVorn") {
  // The pointer is null when the current device is not this model, and the row list then stays
  // empty.
  CurrentDevice = std::dynamic_pointer_cast<Vorn>(Shared::CurrentDevice);
  // The rows stay those of the fader unit active now, whichever becomes
  // active while the window is open.
  if (CurrentDevice) {
    if (const auto unit = CurrentDevice->ActiveExtension())
      lsRings.insert(lsRings.end(), unit->Encoders.begin(), unit->Encoders.end());
    if (CurrentDevice->Transport)
      lsRings.insert(lsRings.end(), CurrentDevice->Transport->Encoders.begin(),
                     CurrentDevice->Transport->Encoders.end());
  }
  // Must happen before BuildTable, because the row views' Element reads Shared::lsRings.
  Shared::lsRings = lsRings;
  BuildTable();
  Begin();
}

CellViewEncoder* WinEncoderLEDVorn::MakeCell() { return new CellViewEncoderVorn(); }

std::span<const std::uint8_t> WinEncoderLEDVorn::FeedbackControllers() const { return kVornFeedback; }

}  // namespace trimvane
