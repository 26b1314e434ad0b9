/*
 * Builds the preset-options window for two controller models over a shared base. The base
 * constructor creates the name field, the maximum-fader stepper, the encoder-mode radios and the
 * fader checkboxes, and binds them to bytes of the preset bank with live sub-codes 0xC1 to 0xC6,
 * so a change is sent as it is made. Each model's constructor adds its own controls and bindings,
 * lays out the window, copies the preset's name into the field and calls Begin last. Save writes
 * the banks, then a changed name, then the model's AfterSave commands. On the first model, import
 * parses a preset file into the working copies and saves at once, and export writes those copies
 * to a chosen file.
 */
#include "dialogs/WinMisc.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "link/Brix.h"
#include "link/EventKeys.h"
#include "link/PresetElement.h"
#include "platform/NotificationCenter.h"
#include "ui/PresetFileDialogs.h"
#include "ui/InfoButton.h"
#include "ui/Texts.h"
#include "vocabulary/KelmPresetFile.h"

namespace trimvane {

namespace {

// Live sub-codes of the options.
constexpr std::uint8_t kVolumeAsFader = 0xC1, kEncoderMode = 0xC2, kAssignable1to8 = 0xC3, kChannelSwitch = 0xC4,
                       kFaderOptions = 0xC5, kTactOffModes = 0xC6;

// QString::fromStdString reads the bytes as UTF-8.
QString toQString(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// ----- shared part -----

WinMiscBase::WinMiscBase(const char* objectName, SettingsLifecycle lifecycle)
    : SettingsWindowBase(objectName, Text("sMisc"), std::move(lifecycle)) {
  LblTitle = MakeLabel(this, "LblTitle", Text("sMisc"));
  QFont title = LblTitle->font();
  title.setBold(true);
  // The title grows to 1.3 times the inherited size, so 10 pt becomes 13 pt.
  title.setPointSizeF(title.pointSizeF() * 1.3);
  LblTitle->setFont(title);
  LblSubTitle = MakeLabel(this, "LblSubTitle", Text("tOptionsPdDlgDifferentForEvry"));
  LblSubTitle->setWordWrap(true);

  TxBName = new QLineEdit(this);
  TxBName->setObjectName(QStringLiteral("TxBName"));
  LblName = MakeLabel(this, "LblName", Text("tOptionsPdDlgPresetName"));
  LblName->setBuddy(TxBName);
  // Stays hidden until NameEdited or a refused Save shows it.
  LblErrorName = MakeLabel(this, "LblErrorName", Text("tOptionsPdDlgOnlyUseThese"));
  LblErrorName->setWordWrap(true);
  LblErrorName->setStyleSheet(QStringLiteral("color: #c0392b;"));
  LblErrorName->hide();

  TxBMaxFaderPos = new QLineEdit(this);
  TxBMaxFaderPos->setObjectName(QStringLiteral("TxBMaxFaderPos"));
  // Read-only and unfocusable: the number changes only through the plus and minus buttons or when
  // a bank is loaded through the binding of byte 26.
  TxBMaxFaderPos->setReadOnly(true);
  TxBMaxFaderPos->setFocusPolicy(Qt::NoFocus);
  TxBMaxFaderPosDescription = MakeLabel(this, "TxBMaxFaderPosDescription", Text("tOptionsPdDlgFaderMaxPos"));
  BtnMaxFaderMinus = MakeButton(this, "BtnMaxFaderMinus", QStringLiteral("-"));
  BtnMaxFaderPlus = MakeButton(this, "BtnMaxFaderPlus", QStringLiteral("+"));
  for (auto* b : {BtnMaxFaderMinus, BtnMaxFaderPlus}) b->setFixedWidth(32);

  RadBtnEncoderModeAccel = MakeRadio(this, "RadBtnEncoderModeAccel", Text("tOptionsPdDlgAccelMode"));
  RadBtnEncoderModeFast = MakeRadio(this, "RadBtnEncoderModeFast", Text("tOptionsPdDlgFastMode"));
  RadBtnEncoderModeNormal = MakeRadio(this, "RadBtnEncoderModeNormal", Text("tOptionsPdDlgNormalMode"));
  ChkVolumeAsFader = MakeCheck(this, "ChkVolumeAsFader", Text("tOptionsPdDlgVolAsFader"));
  ChkIgnoreNewFaderPosses = MakeCheck(this, "ChkIgnoreNewFaderPosses", Text("tOptionsPdDlgIgnoreFaderUpdates"));
  ChkFaderAsCC = MakeCheck(this, "ChkFaderAsCC", Text("tOptionsPdDlgFaderAsCC"));
  InfoBtnVolumeAsFader = MakeInfoButton(this, "InfoBtnVolumeAsFader", Text("hVolAsFader"));
  InfoBtnFaderAsCC = MakeInfoButton(this, "InfoBtnFaderAsCC", Text("hFaderAsCC"));
  InfoBtnMaxFaderPos = MakeInfoButton(this, "InfoBtnMaxFaderPos", Text("hFaderMaxPos"));
  LblAssign1to8 = MakeLabel(this, "LblAssign1to8");

  // textEdited fires only on user edits, not on setText, so filling the field from the preset or
  // from an imported file does not run the name check.
  connect(TxBName, &QLineEdit::textEdited, this, [this] { NameEdited(); });
  connect(BtnMaxFaderPlus, &QPushButton::clicked, this, [this] { MaxFaderPlus(); });
  connect(BtnMaxFaderMinus, &QPushButton::clicked, this, [this] { MaxFaderMinus(); });

  // Byte table shared by both models. The fader options go out together,
  // from the controls: [26 C5 ignore n asCC].
  BindCheck(ChkVolumeAsFader, 14, 0, 1, /*tickedUnlessOff=*/true, Live{kVolumeAsFader});
  // The values differ from the on-screen order: Accel is 0, Normal 1 and Fast 2, while the layout
  // shows Accel, Fast, Normal. RadBtnEncoderModeAccel is the radio passed as the default.
  BindRadios(16, {{RadBtnEncoderModeAccel, 0}, {RadBtnEncoderModeNormal, 1}, {RadBtnEncoderModeFast, 2}},
             RadBtnEncoderModeAccel, Live{kEncoderMode});
  // Shares kFaderOptions with byte 26 and byte 30, so all three go out in one live command.
  BindCheck(ChkIgnoreNewFaderPosses, 24, 1, 0, false, Live{kFaderOptions});
  // The getter feeds the live command from the member, and the setter runs when a bank is loaded,
  // so the field follows the bank's byte 26.
  BindValue(
      26, [this] { return static_cast<std::uint8_t>(currentMaxFaderPosDecreaseVal); },
      [this](std::uint8_t n) {
        currentMaxFaderPosDecreaseVal = n;
        ShowMaxFaderPos();
      },
      Live{kFaderOptions});
  BindCheck(ChkFaderAsCC, 30, 1, 0, false, Live{kFaderOptions});
  Switches({BtnMaxFaderPlus, BtnMaxFaderMinus});
}

// Without a current preset this returns none, which keeps Save disabled in UpdateSaveEnabled. A
// preset with no name gives an empty string, so it compares equal to an empty field.
std::optional<std::string> WinMiscBase::PresetName() {
  const auto preset = CurrentPreset();
  if (!preset) return std::nullopt;
  return preset->Name().value_or("");
}

void WinMiscBase::ShowMaxFaderPos() {
  // The decrease n is subtracted from 16383, so n = 3 shows 16380.
  TxBMaxFaderPos->setText(QString::number(MaxFaderTop - currentMaxFaderPosDecreaseVal));
}

void WinMiscBase::MaxFaderPlus() {
  // The buttons act only on a loaded bank.
  if (!rawBankData) return;
  // Plus lowers the decrease. It stops at 0, so the display never goes above 16383.
  if (currentMaxFaderPosDecreaseVal > 0) --currentMaxFaderPosDecreaseVal;
  ShowMaxFaderPos();
  // Every step is previewed at once as the whole 0xC5 group.
  SendFaderOptions();
}

void WinMiscBase::MaxFaderMinus() {
  if (!rawBankData) return;
  // Minus raises the decrease up to 250, so the lowest value shown is 16133.
  if (currentMaxFaderPosDecreaseVal < MaxFaderDecreaseLimit) ++currentMaxFaderPosDecreaseVal;
  ShowMaxFaderPos();
  SendFaderOptions();
}

void WinMiscBase::NameEdited() {
  // The error label tracks every edit, but Save is not blocked here; the refusal happens in
  // SaveSettings(bool).
  LblErrorName->setVisible(!PresetElement::NameFits(TxBName->text().toStdString()));
  UpdateSaveEnabled();
}

void WinMiscBase::UpdateSaveEnabled() {
  const auto name = PresetName();
  // Save is enabled only when there is a current preset and the field differs from its stored
  // name. Typing the stored name back in disables Save again.
  BtnSave->setEnabled(name && TxBName->text().toStdString() != *name);
}

bool WinMiscBase::SaveSettings() {
  // Only a refused name returns false here; Save is then re-enabled so the user can correct the
  // name and retry.
  if (SaveSettings(false)) return true;
  BtnSave->setEnabled(true);
  return false;
}

bool WinMiscBase::SaveSettings(bool fromImport) {
  // Save is disabled for the length of the save.
  BtnSave->setEnabled(false);
  const auto preset = CurrentPreset();
  const std::string name = TxBName->text().toStdString();
  // A rename only happens with a current preset. Without one, the banks are still written but no
  // name is sent.
  const bool renames = preset && name != preset->Name().value_or("");
  // A name that cannot be stored is refused before any bank is written, so
  // that a refused Save changes nothing on the controller.
  if (renames && !fromImport && !PresetElement::NameFits(name)) {
    LblErrorName->show();
    return false;
  }
  // The banks go out before the name, so a failing name write never holds back the option bytes.
  WriteBanks();
  if (renames) {
    // An imported name too long for a slot leaves the preset unnamed.
    if (!preset->SetName(name)) preset->SetName("");
    if (const auto device = Device()) {
      // The preset combo refresh is posted either when the call reports Written or later, when the
      // callback reports that the names went out.
      const auto written = device->WritePresetNames([](bool wentOut) {
        if (wentOut) platform::NotificationCenter::defaultCenter().post(EventKeys::RefreshPresetCombo);
      });
      if (written == Brix::NamesWrite::Written)
        platform::NotificationCenter::defaultCenter().post(EventKeys::RefreshPresetCombo);
    }
  }
  // Runs on every successful save, whether or not the name changed.
  AfterSave();
  return true;
}

// ----- first model -----

namespace {
// The first model also reads the second working copy, rawBankDataHUI, which the preset file needs.
// The second model keeps the default lifecycle.
SettingsLifecycle kelmLifecycle() {
  SettingsLifecycle l;
  l.readsHuiBank = true;
  return l;
}
SettingsLifecycle vornLifecycle() { return {}; }
}  // namespace

WinMiscKelm::WinMiscKelm() : WinMiscBase("WinMiscKelm", kelmLifecycle()) {
  RadBtnAss1to8ModeKnobs = MakeRadio(this, "RadBtnAss1to8ModeKnobs", Text("tOptionsPdDlgDisabledButtons"));
  RadBtnAss1to8ModeNormal = MakeRadio(this, "RadBtnAss1to8ModeNormal", Text("tOptionsPdDlgKnobAssignFunc"));
  Chk1to8UpDownChanSwitch = MakeCheck(this, "Chk1to8UpDownChanSwitch", Text("tOptionsPdDlgEnableChanSw"));
  LblAssign1to8->setText(Text("tOptionsPdDlgAssign1to8"));
  LblImportExp = MakeLabel(this, "LblImportExp", Text("tOptionsPdDlgImExport"));
  BtnImport = MakeButton(this, "BtnImport", Text("tOptionsPdDlgImport"));
  BtnExport = MakeButton(this, "BtnExport", Text("tOptionsPdDlgExport"));
  connect(BtnImport, &QPushButton::clicked, this, [this] { ImportClicked(); });
  connect(BtnExport, &QPushButton::clicked, this, [this] { ExportClicked(); });

  // Byte 18: RadBtnAss1to8ModeKnobs is 0 and RadBtnAss1to8ModeNormal is 1, and Normal is the radio
  // passed as the default.
  BindRadios(18, {{RadBtnAss1to8ModeKnobs, 0}, {RadBtnAss1to8ModeNormal, 1}}, RadBtnAss1to8ModeNormal,
             Live{kAssignable1to8});
  // Byte 20 is previewed alone with sub-code kChannelSwitch.
  BindCheck(Chk1to8UpDownChanSwitch, 20, 1, 0, /*tickedUnlessOff=*/true, Live{kChannelSwitch});

  // Layout: name, encoder mode, keys 1 to 8, faders, preset file, buttons.
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(LblTitle);
  layout->addWidget(LblSubTitle);
  layout->addWidget(LblName);
  layout->addWidget(TxBName);
  layout->addWidget(LblErrorName);
  auto* encoder = new QHBoxLayout;
  for (QWidget* w : {static_cast<QWidget*>(RadBtnEncoderModeAccel), static_cast<QWidget*>(RadBtnEncoderModeFast),
                     static_cast<QWidget*>(RadBtnEncoderModeNormal)})
    encoder->addWidget(w);
  encoder->addStretch(1);
  layout->addLayout(encoder);
  layout->addWidget(LblAssign1to8);
  auto* assign = new QHBoxLayout;
  assign->addWidget(RadBtnAss1to8ModeKnobs);
  assign->addWidget(RadBtnAss1to8ModeNormal);
  assign->addStretch(1);
  layout->addLayout(assign);
  layout->addWidget(Chk1to8UpDownChanSwitch);
  auto* grid = new QGridLayout;
  grid->addWidget(ChkVolumeAsFader, 0, 0, 1, 4);
  grid->addWidget(InfoBtnVolumeAsFader, 0, 4);
  grid->addWidget(ChkIgnoreNewFaderPosses, 1, 0, 1, 4);
  grid->addWidget(ChkFaderAsCC, 2, 0, 1, 4);
  grid->addWidget(InfoBtnFaderAsCC, 2, 4);
  grid->addWidget(TxBMaxFaderPosDescription, 3, 0, 1, 4);
  grid->addWidget(TxBMaxFaderPos, 4, 0);
  grid->addWidget(BtnMaxFaderMinus, 4, 1);
  grid->addWidget(BtnMaxFaderPlus, 4, 2);
  grid->addWidget(InfoBtnMaxFaderPos, 4, 4);
  grid->setColumnStretch(3, 1);
  layout->addLayout(grid);
  layout->addWidget(LblImportExp);
  auto* file = new QHBoxLayout;
  file->addWidget(BtnImport);
  file->addWidget(BtnExport);
  file->addStretch(1);
  layout->addLayout(file);
  layout->addSpacing(8);
  layout->addLayout(SaveDiscardRow());

  // The description stands in the field until the bank's number replaces it.
  TxBMaxFaderPos->setText(Text("tOptionsPdDlgFaderMaxPos"));
  // The field is made wide enough for the description text plus 16 px, so the placeholder fits
  // before a number replaces it.
  TxBMaxFaderPos->setMinimumWidth(TxBMaxFaderPos->fontMetrics().horizontalAdvance(TxBMaxFaderPos->text()) + 16);
  // This runs before Begin. Since setText does not emit textEdited, the error label stays hidden
  // for a stored name.
  if (const auto name = PresetName()) TxBName->setText(toQString(*name));
  Begin();
}

void WinMiscKelm::EnableControls(bool on) {
  WinMiscBase::EnableControls(on);
  // The preset file needs both working copies.
  const bool file = on && rawBankData && rawBankDataHUI;
  BtnImport->setEnabled(file);
  BtnExport->setEnabled(file);
}

void WinMiscKelm::HuiBankAccepted() {
  // The second copy can arrive after EnableControls has run. The buttons are then turned on only
  // while Save is enabled.
  if (BtnSave->isEnabled()) {
    BtnImport->setEnabled(true);
    BtnExport->setEnabled(true);
  }
}

void WinMiscKelm::AfterSave() {
  const auto device = Device();
  const auto n = PresetBankNumber();
  // Without a device or a bank number nothing is sent after the save.
  if (!device || !n) return;
  device->ReloadPreset(*n);
  device->RequestEQShiftDisabled();
  device->RequestButtons1To8Disabled();
}

void WinMiscKelm::ExportClicked() {
  // Both working copies must exist, matching the rule in EnableControls.
  if (!rawBankData || !rawBankDataHUI) return;
  // The file carries the controller's name of the preset, not the field's.
  const std::string name = PresetName().value_or("");
  // The file dialog answers later, so QPointer turns null if the window is destroyed meanwhile,
  // and the callback then does nothing.
  QPointer<WinMiscKelm> self(this);
  ChoosePresetFileToSave(this, toQString(PresetFileText::ProposedFileName(name, KelmPresetFile::FileType)),
                         [self, bank = *rawBankData, hui = *rawBankDataHUI,
                          name](std::optional<std::filesystem::path> path) {
                           if (!self || !path) return;
                           const auto r = KelmPresetFile::Export(*path, bank, hui, name);
                           if (!r) ShowPresetFileError(self, KelmPresetFile::SaveFailedKey, r.Detail);
                         });
}

void WinMiscKelm::ImportClicked() {
  if (!rawBankData) return;
  QPointer<WinMiscKelm> self(this);
  ChoosePresetFileToOpen(this, [self](std::optional<std::filesystem::path> path) {
    // A cancelled dialog gives no path, and nothing happens.
    if (self && path) self->importFile(*path);
  });
}

void WinMiscKelm::importFile(const std::filesystem::path& path) {
  // The panel may have stayed open while the window closed or lost its bank.
  if (!isVisible() || !rawBankData) return;
  const auto r = KelmPresetFile::Parse(path);
  if (!r) {
    ShowPresetFileError(this, KelmPresetFile::InvalidFileKey, r.Detail);
    return;
  }
  // The file replaces the working copy. A file without a HUI part leaves the current
  // rawBankDataHUI as it is.
  rawBankData = r.preset->bank;
  if (r.preset->hui) rawBankDataHUI = *r.preset->hui;
  TxBName->setText(toQString(r.preset->name));
  // Passing true skips the name refusal, and an overlong imported name leaves the preset unnamed.
  // If the save fails, the window stays open.
  if (!SaveSettings(true)) return;
  // Cleared before close(), which happens only after a successful import save.
  IsDiscardClose = false;
  if (const auto device = Device(); device && PresetBankNumber()) {
    device->ReloadPreset(*PresetBankNumber());
    device->SendCommand2213();
  }
  close();
}

// ----- second model -----

WinMiscVorn::WinMiscVorn() : WinMiscBase("WinMiscVorn", vornLifecycle()) {
  ChkEncoderTactOffModeTrackPan = MakeCheck(this, "ChkEncoderTactOffModeTrackPan", QStringLiteral("Pan"));
  ChkEncoderTactOffModeTrackEQ = MakeCheck(this, "ChkEncoderTactOffModeTrackEQ", QStringLiteral("EQ"));
  ChkEncoderTactOffModeTrackSend = MakeCheck(this, "ChkEncoderTactOffModeTrackSend", QStringLiteral("Send"));
  ChkEncoderTactOffModeTrackFX = MakeCheck(this, "ChkEncoderTactOffModeTrackFX", QStringLiteral("FX"));
  InfoBtnEncoderTactOffMode = MakeInfoButton(this, "InfoBtnEncoderTactOffMode", Text("hEncoderModeOffTrack"));
  LblSendEncoderTrackMode = MakeLabel(this, "LblSendEncoderTrackMode", Text("vSendEncoderModeTrack"));
  ChkFaderDisableMotors = MakeCheck(this, "ChkFaderDisableMotors", Text("tOptionsPdDlgFaderDisableMotors"));
  // This model has no keys-1-to-8 controls, so their heading is hidden.
  LblAssign1to8->hide();

  // The motors byte is stored with the fader options but never sent; the
  // tact-off boxes keep only bits 0 to 3 of their byte.
  BindCheck(ChkFaderDisableMotors, 25, 1, 0, false, Live{kFaderOptions, /*sent=*/false});
  // The bit counter follows the list order: Pan gets bit 0, EQ bit 1, Send bit 2 and FX bit 3.
  int bit = 0;
  for (QCheckBox* box : {ChkEncoderTactOffModeTrackPan, ChkEncoderTactOffModeTrackEQ, ChkEncoderTactOffModeTrackSend,
                         ChkEncoderTactOffModeTrackFX})
    BindBit(box, 31, bit++, 0x0F, Live{kTactOffModes});

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(LblTitle);
  layout->addWidget(LblSubTitle);
  layout->addWidget(LblName);
  layout->addWidget(TxBName);
  layout->addWidget(LblErrorName);
  auto* encoder = new QHBoxLayout;
  for (QWidget* w : {static_cast<QWidget*>(RadBtnEncoderModeAccel), static_cast<QWidget*>(RadBtnEncoderModeFast),
                     static_cast<QWidget*>(RadBtnEncoderModeNormal)})
    encoder->addWidget(w);
  encoder->addStretch(1);
  layout->addLayout(encoder);
  auto* tactHead = new QHBoxLayout;
  tactHead->addWidget(LblSendEncoderTrackMode);
  tactHead->addWidget(InfoBtnEncoderTactOffMode);
  tactHead->addStretch(1);
  layout->addLayout(tactHead);
  auto* tact = new QHBoxLayout;
  for (QCheckBox* box : {ChkEncoderTactOffModeTrackPan, ChkEncoderTactOffModeTrackEQ, ChkEncoderTactOffModeTrackSend,
                         ChkEncoderTactOffModeTrackFX})
    tact->addWidget(box);
  tact->addStretch(1);
  layout->addLayout(tact);
  auto* grid = new QGridLayout;
  grid->addWidget(ChkVolumeAsFader, 0, 0, 1, 4);
  grid->addWidget(InfoBtnVolumeAsFader, 0, 4);
  grid->addWidget(ChkIgnoreNewFaderPosses, 1, 0, 1, 4);
  grid->addWidget(ChkFaderAsCC, 2, 0, 1, 4);
  grid->addWidget(InfoBtnFaderAsCC, 2, 4);
  grid->addWidget(ChkFaderDisableMotors, 3, 0, 1, 4);
  grid->addWidget(TxBMaxFaderPosDescription, 4, 0, 1, 4);
  grid->addWidget(TxBMaxFaderPos, 5, 0);
  grid->addWidget(BtnMaxFaderMinus, 5, 1);
  grid->addWidget(BtnMaxFaderPlus, 5, 2);
  grid->addWidget(InfoBtnMaxFaderPos, 5, 4);
  grid->setColumnStretch(3, 1);
  layout->addLayout(grid);
  layout->addSpacing(8);
  layout->addLayout(SaveDiscardRow());

  // Here the field starts at 16383, the value for a decrease of 0, instead of the description text
  // the first model shows.
  TxBMaxFaderPos->setText(QString::number(MaxFaderTop));
  if (const auto name = PresetName()) TxBName->setText(toQString(*name));
  Begin();
}

}  // namespace trimvane
