/*
 * Provides the code editor windows for both models: a protocol selector, a search box and a table
 * of key elements with headings laid over its columns. WinCodesBase holds the shared widgets and
 * flow. When bank images arrive, rebuild has the subclass build its element list, hands the table
 * model raw pointers to those elements and shows the protocol byte read from the bank. Choosing a
 * protocol relabels every row and hides or widens columns. Save has the subclass encode its list
 * back into the images and write them to the device. WinCodes needs the preset bank and the HUI
 * block; WinCodesVorn needs the bank alone and adds a connector mode that replaces the table with
 * text.
 */
#include "codes/WinCodes.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

#include "codes/CodeBank.h"
#include "codes/CodeTable.h"
#include "codes/KeyLists.h"
#include "link/Brix.h"
#include "ui/InfoButton.h"
#include "ui/Texts.h"

namespace trimvane {

namespace {

// Fixed height of each table row, and height of the heading strip above the table.
constexpr int kRowHeight = 26;
constexpr int kHeaderHeight = 22;

// Window base settings; only the first model reads the HUI bank.
SettingsLifecycle codesLifecycle(bool kelm) {
  SettingsLifecycle l;
  l.readsHuiBank = kelm;
  l.handleOnMainQueue = true;
  // The first model's editor shows its (empty) table while it waits; Save
  // and the selector stay off until both images are in.
  l.disableAtCreation = !kelm;
  l.discard = DiscardCommand::None;
  return l;
}

template <typename Element>
std::vector<KeyElementBase*> pointersTo(std::vector<Element>& list) {
  std::vector<KeyElementBase*> out;
  out.reserve(list.size());
  for (Element& e : list) out.push_back(&e);
  return out;
}

}  // namespace

// ----- shared part -----

WinCodesBase::WinCodesBase(const char* objectName, SettingsLifecycle lifecycle, int protocolItems)
    : SettingsWindowBase(objectName, QStringLiteral("Codes"), std::move(lifecycle)), protocolItems_(protocolItems) {
  // Item order matters: ApplyProtocolToList reads index 1 as Mackie Control and 2 as HUI, and the
  // index is kept as the protocol byte.
  CoBProtocolSelect = new QComboBox(this);
  CoBProtocolSelect->setObjectName(QStringLiteral("CoBProtocolSelect"));
  CoBProtocolSelect->addItems({QStringLiteral("MIDI"), QStringLiteral("Mackie Control"), QStringLiteral("HUI")});
  // The second model passes 4 and so gets a fourth item, connector mode.
  if (protocolItems > 3) CoBProtocolSelect->addItem(Text("tCodesDlgConnectorMode"));
  // activated fires only when the user picks an item, never on setCurrentIndex.
  connect(CoBProtocolSelect, &QComboBox::activated, this, [this](int item) { CoBModeChanged(item); });

  TxBSearch = new QLineEdit(this);
  TxBSearch->setObjectName(QStringLiteral("TxBSearch"));
  TxBSearch->setPlaceholderText(Text("tCodesDlgSearch"));
  TxBSearch->setClearButtonEnabled(true);
  TxBSearch->setFixedWidth(240);
  NotAnEdit(TxBSearch);  // a search keeps the window's data as it is
  connect(TxBSearch, &QLineEdit::textChanged, this, [this](const QString& text) { TxBSearchChanged(text); });

  model_ = new CodeTableModel(this);
  delegate_ = new CodeComboDelegate(this);
  tableMain = new QTableView(this);
  tableMain->setObjectName(QStringLiteral("tableMain"));
  tableMain->setModel(model_);
  tableMain->setItemDelegate(delegate_);
  tableMain->horizontalHeader()->hide();
  tableMain->verticalHeader()->hide();
  tableMain->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  tableMain->verticalHeader()->setDefaultSectionSize(kRowHeight);
  tableMain->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  tableMain->horizontalHeader()->setStretchLastSection(true);
  tableMain->setShowGrid(false);
  tableMain->setWordWrap(false);
  tableMain->setSelectionMode(QAbstractItemView::SingleSelection);
  tableMain->setSelectionBehavior(QAbstractItemView::SelectItems);
  // Editing starts as soon as a cell becomes current, so a single click opens the cell's editor.
  tableMain->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                             QAbstractItemView::EditKeyPressed);
  tableMain->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  // Default widths; Action and LED widen to 340 when the type columns are hidden.
  const std::pair<int, int> widths[] = {{CodeTableModel::ColName, 200},   {CodeTableModel::ColActionType, 130},
                                        {CodeTableModel::ColAction, 210}, {CodeTableModel::ColLedType, 130},
                                        {CodeTableModel::ColLed, 210},    {CodeTableModel::ColEnabled, 80}};
  for (const auto& [column, width] : widths) tableMain->setColumnWidth(column, width);
  // Lets eventFilter move the headings when the table is resized or shown.
  tableMain->installEventFilter(this);
  // After every reset the spans are laid anew to match the new list's group rows.
  connect(model_, &QAbstractItemModel::modelReset, this, [this] { showGroupSpans(); });
  connect(tableMain->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { placeHeaderLabels(); });
  // In a window narrower than the table the headings scroll with it, so
  // that the last one and its help button can be reached.
  connect(tableMain->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeHeaderLabels(); });
  // The model reports whether LED codes clash, and the warning shows only while they do.
  connect(model_, &CodeTableModel::ledCodesChecked, this, [this](bool conflicts) {
    LblUniqueLedCode->setVisible(conflicts);
  });

  LblAction = MakeLabel(this, "LblAction", Text("sAction"));
  LblLightPosition = MakeLabel(this, "LblLightPosition", Text("sLightPosition"));
  LblEnabled = MakeLabel(this, "LblEnabled", Text("sEnabled"));
  InfoBtnDoubleCl = new InfoButton(this, 16);
  InfoBtnDoubleCl->setObjectName(QStringLiteral("InfoBtnDoubleCl"));
  InfoBtnDoubleCl->setContent(Text("hDoubleClickEnabled"));
  LblMightNotBeAvail = MakeLabel(this, "LblMightNotBeAvail", Text("sKnobsMightNotAvail"));
  LblUniqueLedCode = MakeLabel(this, "LblUniqueLedCode", Text("tCodesDlgEveryLEdUnique"));
  LblUniqueLedCode->setStyleSheet(QStringLiteral("color: #c0392b; font-weight: bold;"));
  LblUniqueLedCode->hide();

  Switches({CoBProtocolSelect});
}

// The headings get the strip as parent without a layout, so placeHeaderLabels positions them by
// hand. The constructor must already have made every widget placed here.
void WinCodesBase::BuildLayout(QWidget* belowTable) {
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(CoBProtocolSelect);
  top->addStretch(1);
  top->addWidget(TxBSearch);
  layout->addLayout(top);

  tableArea_ = new QWidget(this);
  auto* area = new QVBoxLayout(tableArea_);
  area->setContentsMargins(0, 0, 0, 0);
  area->setSpacing(2);
  headerStrip_ = new QWidget(tableArea_);
  headerStrip_->setFixedHeight(kHeaderHeight);
  for (QWidget* w : {static_cast<QWidget*>(LblAction), static_cast<QWidget*>(LblLightPosition),
                     static_cast<QWidget*>(LblEnabled), static_cast<QWidget*>(InfoBtnDoubleCl)})
    w->setParent(headerStrip_);
  area->addWidget(headerStrip_);
  area->addWidget(tableMain, 1);
  layout->addWidget(tableArea_, 1);
  if (belowTable != nullptr) layout->addWidget(belowTable);

  auto* bottom = new QHBoxLayout;
  auto* notes = new QVBoxLayout;
  notes->addWidget(LblMightNotBeAvail);
  notes->addWidget(LblUniqueLedCode);
  bottom->addLayout(notes, 1);
  bottom->addWidget(BtnDiscard);
  bottom->addWidget(BtnSave);
  layout->addLayout(bottom);
}

QSize WinCodesBase::sizeHint() const {
  int columns = 0;
  // Width covers all columns, the frame on both sides, the vertical scroll bar and 24 pixels;
  // height is at least 680.
  for (int c = 0; c < CodeTableModel::ColumnCount; ++c) columns += tableMain->columnWidth(c);
  const QSize base = SettingsWindowBase::sizeHint();
  const int margins = 2 * tableMain->frameWidth() + tableMain->verticalScrollBar()->sizeHint().width() + 24;
  return {std::max(base.width(), columns + margins), std::max(base.height(), 680)};
}

bool WinCodesBase::eventFilter(QObject* watched, QEvent* event) {
  if (watched == tableMain && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
    placeHeaderLabels();
  return SettingsWindowBase::eventFilter(watched, event);
}

void WinCodesBase::placeHeaderLabels() {
  if (headerStrip_ == nullptr || tableArea_ == nullptr) return;
  // Each label stands over the first visible column of its part of a row.
  const int origin = tableMain->viewport()->mapTo(tableArea_, QPoint(0, 0)).x() - headerStrip_->x();
  auto x = [this, origin](int column) { return origin + tableMain->columnViewportPosition(column) + 4; };
  // With the type columns hidden for Mackie Control or HUI, the Action and Light headings move
  // over the Action and LED columns.
  const bool types = !tableMain->isColumnHidden(CodeTableModel::ColActionType);
  const int action = types ? CodeTableModel::ColActionType : CodeTableModel::ColAction;
  const int light = types ? CodeTableModel::ColLedType : CodeTableModel::ColLed;
  const int h = kHeaderHeight;
  LblAction->setGeometry(x(action), 0, LblAction->sizeHint().width(), h);
  LblLightPosition->setGeometry(x(light), 0, LblLightPosition->sizeHint().width(), h);
  const int enabled = x(CodeTableModel::ColEnabled);
  LblEnabled->setGeometry(enabled, 0, LblEnabled->sizeHint().width(), h);
  const int side = InfoBtnDoubleCl->width();
  // Sits right of the Enabled heading, centred vertically: a button 16 high in the 22-pixel strip
  // lands at y 3.
  InfoBtnDoubleCl->move(enabled + LblEnabled->sizeHint().width() + 4, (h - side) / 2);
}

void WinCodesBase::showGroupSpans() {
  // Old spans go first, so a former group row does not keep spanning what is now a key row.
  tableMain->clearSpans();
  for (int row = 0; row < model_->rowCount(); ++row)
    if (model_->isGroupRow(row)) tableMain->setSpan(row, 0, 1, CodeTableModel::ColumnCount);
}

// Both arrivals lead to rebuild, which waits until the subclass holds every image it needs.
void WinCodesBase::ShowBankData() { rebuild(); }

void WinCodesBase::HuiBankAccepted() { rebuild(); }

void WinCodesBase::rebuild() {
  if (!ImagesHeld()) return;
  // The table lets go of the old elements before they go.
  model_->clear();
  // If building fails the table stays empty and the controls are not enabled here.
  if (!BuildKeyList()) return;
  LoadedList = true;
  LoadedData = true;
  // The byte is kept as read, even when the selector has no item for it.
  newValPos28 = (*rawBankData)[ProtocolByte];
  model_->setList(Elements());
  LblUniqueLedCode->hide();
  // A byte the selector has no item for shows the rows in plain MIDI and is
  // kept until the user chooses a protocol.
  ShowProtocol(newValPos28 < protocolItems_ ? newValPos28 : 0);
  EnableControls(true);
}

void WinCodesBase::ShowProtocol(int item) {
  {
    // The selector's signals stay blocked while its index is set from the bank.
    QSignalBlocker block(CoBProtocolSelect);
    CoBProtocolSelect->setCurrentIndex(item);
  }
  ApplyProtocolToList();
}

void WinCodesBase::CoBModeChanged(int item) {
  // The user's choice becomes the byte that Save writes.
  newValPos28 = static_cast<std::uint8_t>(item);
  ApplyProtocolToList();
}

void WinCodesBase::ApplyProtocolToList() {
  const int item = CoBProtocolSelect->currentIndex();
  // Any index other than 1 or 2 maps to plain MIDI.
  const auto protocol = item == 1 ? MidiProtocol::mackie : item == 2 ? MidiProtocol::hui : MidiProtocol::midi;
  for (KeyElementBase* e : model_->list()) {
    // Group elements have no codes to relabel.
    if (e->isGroup) continue;
    e->CurrentMidiProtocol = protocol;
    e->LookupMackieKeys();
    e->LookupHUIKeys();
  }
  const bool midi = protocol == MidiProtocol::midi;
  // The type columns appear only for plain MIDI.
  tableMain->setColumnHidden(CodeTableModel::ColActionType, !midi);
  tableMain->setColumnHidden(CodeTableModel::ColLedType, !midi);
  // Mackie Control and HUI names take the room of the hidden type columns.
  for (int column : {CodeTableModel::ColAction, CodeTableModel::ColLed})
    tableMain->setColumnWidth(column, midi ? 210 : 340);
  // Every row is redrawn and the headings are moved, since the column layout has changed.
  model_->refreshAll();
  placeHeaderLabels();
}

void WinCodesBase::TxBSearchChanged(const QString& text) {
  SearchFilterText = text.toLower();
  // Fewer than two characters count as no search: "a" shows every row, "ab" filters.
  if (SearchFilterText.size() < 2) SearchFilterText.clear();
  model_->setFilter(SearchFilterText);
}

void WinCodesBase::WindowClosing() {
  // The model is cleared before ClearKeyList so the table keeps no pointers to removed elements.
  SettingsWindowBase::WindowClosing();
  model_->clear();
  ClearKeyList();
}

// ----- first model -----

WinCodes::WinCodes() : WinCodesBase("WinCodes", codesLifecycle(true), 3) {
  // No extra widget goes below the table. Save and the selector start disabled until rebuild calls
  // EnableControls(true).
  BuildLayout(nullptr);
  BtnSave->setEnabled(false);
  CoBProtocolSelect->setEnabled(false);
  Begin();
}

// Both the preset bank and the HUI block must be held.
bool WinCodes::ImagesHeld() const { return rawBankData && rawBankDataHUI; }

bool WinCodes::BuildKeyList() {
  KeyList = BuildKeyListKelm(*rawBankData, *rawBankDataHUI);
  return !KeyList.empty();
}

std::vector<KeyElementBase*> WinCodes::Elements() { return pointersTo(KeyList); }

// Returns true on every path. When RebuildBankImages reports false, nothing is written.
bool WinCodes::SaveSettings() {
  const auto device = Device();
  const auto n = PresetBankNumber();
  // Nothing is written before the list stands for both images.
  if (!device || !n || !LoadedList || !rawBankData || !rawBankDataHUI) return true;
  if (!RebuildBankImages(*rawBankData, *rawBankDataHUI, newValPos28, KeyList)) return true;
  // The preset is reloaded only after the banks are written.
  WriteBanks();
  device->ReloadPreset(*n);
  return true;
}

// ----- second model -----

WinCodesVorn::WinCodesVorn() : WinCodesBase("WinCodesVorn", codesLifecycle(false), 4) {
  // Hidden until connector mode is chosen.
  LblConnectorMode = MakeLabel(this, "LblConnectorMode", Text("vConnectorModeCodesText"));
  LblConnectorMode->setWordWrap(true);
  LblConnectorMode->setAlignment(Qt::AlignCenter);
  LblConnectorMode->hide();
  LblKnobsNotAvailable = MakeLabel(this, "LblKnobsNotAvailable", Text("tCodesDlgKnobsNotAvailable"));
  LblKnobsNotAvailable->setWordWrap(true);

  auto* below = new QWidget(this);
  auto* belowLayout = new QVBoxLayout(below);
  belowLayout->setContentsMargins(0, 0, 0, 0);
  belowLayout->addWidget(LblConnectorMode);
  belowLayout->addWidget(LblKnobsNotAvailable);
  BuildLayout(below);
  // LsBKnobs names the table area so that connector mode can hide the table and the heading strip
  // together.
  LsBKnobs = tableArea_;
  LsBKnobs->setObjectName(QStringLiteral("LsBKnobs"));
  // In connector mode the text takes the table's room.
  static_cast<QVBoxLayout*>(layout())->setStretchFactor(below, 0);
  Begin();
}

bool WinCodesVorn::ImagesHeld() const { return rawBankData.has_value(); }

bool WinCodesVorn::BuildKeyList() {
  KeyList = BuildKeyListVorn(*rawBankData);
  return !KeyList.empty();
}

std::vector<KeyElementBase*> WinCodesVorn::Elements() { return pointersTo(KeyList); }

void WinCodesVorn::showConnectorMode(bool on) {
  // Connector mode hides the table area, the knob note and all heading labels, and shows the
  // connector text in their place.
  for (QWidget* w : {LsBKnobs, static_cast<QWidget*>(LblKnobsNotAvailable), static_cast<QWidget*>(LblEnabled),
                     static_cast<QWidget*>(InfoBtnDoubleCl), static_cast<QWidget*>(LblLightPosition),
                     static_cast<QWidget*>(LblAction)})
    w->setVisible(!on);
  LblConnectorMode->setVisible(on);
  auto* box = static_cast<QVBoxLayout*>(layout());
  // The connector label's parent is the widget below the table; stretch 1 lets it take the table's
  // room, and 0 gives that room back.
  if (box != nullptr && LblConnectorMode->parentWidget() != nullptr)
    box->setStretchFactor(LblConnectorMode->parentWidget(), on ? 1 : 0);
}

void WinCodesVorn::ShowProtocol(int item) {
  // The connector view is set before the base moves the selector and applies the protocol.
  showConnectorMode(item == ConnectorMode);
  WinCodesBase::ShowProtocol(item);
}

// Does the same as the base handler, plus switching the connector view.
void WinCodesVorn::CoBModeChanged(int item) {
  newValPos28 = static_cast<std::uint8_t>(item);
  showConnectorMode(item == ConnectorMode);
  ApplyProtocolToList();
}

void WinCodesVorn::ApplyProtocolToList() {
  // Connector mode leaves every row as it was.
  if (CoBProtocolSelect->currentIndex() == ConnectorMode) return;
  WinCodesBase::ApplyProtocolToList();
}

bool WinCodesVorn::SaveSettings() {
  const auto device = Device();
  const auto n = PresetBankNumber();
  if (!device || !n || !LoadedList || !rawBankData) return true;
  auto image = EncodePresetBank(*rawBankData, newValPos28, KeyList);
  // Nothing is sent when encoding fails or yields the bytes already held. Otherwise the new image
  // replaces the held one before it is written.
  if (!image || *image == *rawBankData) return true;
  rawBankData = std::move(*image);
  device->WriteBank(*n, *rawBankData);
  device->ReloadPreset(*n);
  // Sent after the reload, as the last step of a save.
  device->SendCommand2242();
  return true;
}

}  // namespace trimvane
