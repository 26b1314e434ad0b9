#pragma once

// Every rotary encoder of the current preset: the format its turns are sent
// in, how its LED ring shows a value, whether it is enabled (where it can be
// switched off), and a test slider that shows a value on its ring at once.
// One window per model over a shared part.
//
// The rows are the device model's own ring elements, not copies: the row
// views change them in place, the preset's bank loads them, and Save encodes
// them into an image of the bank. Their edits outlive the window until the
// next load. The table is a one-column model/view table whose row views are
// made once when the window opens and set afresh on every reload.

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QSlider>
#include <QTableView>

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "model/LedRingElement.h"
#include "ui/SettingsWindowBase.h"

namespace trimvane {

class Vorn;
class WinEncoderLEDBase;

using RingRows = std::vector<std::shared_ptr<LedRingElement>>;

// The LED-mode pop-up's items: what choosing item i sets (none: the item is
// ignored). An element's ring mode shows the first item that sets it.
struct LedModeItems {
  static constexpr int Count = 10;
  std::array<std::optional<RingLedMode>, Count> sets;
  int shownIndex(RingLedMode mode) const;
  bool offered(int index) const;  // the item is the one its mode shows
};
const LedModeItems& KelmLedModeItems();
const LedModeItems& VornLedModeItems();

// The bank image with every row's send mode, ring code and enable flag
// written in: the send mode into the top three bits of its options byte, the
// ring code as a whole byte, and the flag bytes rebuilt from the rows (bits
// that no row sets are 0). Every other byte is kept.
std::vector<std::uint8_t> EncodeRingSettings(std::span<const std::shared_ptr<LedRingElement>> rows,
                                             std::vector<std::uint8_t> image, const RingBankLayout& layout);

// One encoder's row.
class CellViewEncoder : public QWidget {
  Q_OBJECT

 public:
  CellViewEncoder(const LedModeItems& ledModes, QWidget* parent = nullptr);

  // Column widths shared with the window's headings.
  static constexpr int TitleWidth = 170, EnabledWidth = 70, ModeWidth = 140, LedModeWidth = 160, SliderWidth = 140, ValueWidth = 34;

  QLabel* LblTitle = nullptr;
  QLabel* LblValue = nullptr;
  QCheckBox* ChkEnabled = nullptr;
  QComboBox* CoBMode = nullptr;
  QComboBox* LedMode = nullptr;
  QSlider* SldValue = nullptr;
  // The element's index in the window's row list; -1 until configured.
  int row = -1;

  // Shows the element of row `index`.
  void Configure(const LedRingElement& element, int index);

  void CoBModeChanged();
  void CoBLEDModeChanged();
  void ChkEnabledClick();
  void SldTestValueChanged();

 protected:
  // The element of `row` in the row list the model's views read; none for a
  // row outside it.
  virtual std::shared_ptr<LedRingElement> Element() const;

 private:
  const LedModeItems& ledModes_;
};

// Second model: the row list is the one the window publishes.
class CellViewEncoderVorn final : public CellViewEncoder {
  Q_OBJECT

 public:
  explicit CellViewEncoderVorn(QWidget* parent = nullptr);

 protected:
  std::shared_ptr<LedRingElement> Element() const override;
};

// The table's data: one column, a row per element; group rows carry their
// title.
class EncoderRowsModel final : public QAbstractTableModel {
  Q_OBJECT

 public:
  // The window owns its model.
  explicit EncoderRowsModel(WinEncoderLEDBase& window);
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  void Reset() {
    beginResetModel();
    endResetModel();
  }
  void Changed() {
    if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, 0));
  }

 private:
  WinEncoderLEDBase& window_;
};

class WinEncoderLEDBase : public SettingsWindowBase {
  Q_OBJECT

 public:
  QTableView* tableMain = nullptr;
  QLabel* LblMightNotAvail = nullptr;
  QLabel* LblTestValue = nullptr;
  QLabel* LblEnabled = nullptr;
  QLabel* LblMode = nullptr;
  QLabel* LblLedMode = nullptr;

  // The rows as the table shows them now.
  virtual RingRows Rows() const = 0;
  // The row view of a row (none for group rows).
  CellViewEncoder* Cell(int row) const;

  // Every row element loads its settings from the accepted bank, then the
  // table is reloaded.
  void ShowBankData() override;
  // The encoded image to the current preset's bank, then the preset reloaded.
  bool SaveSettings() override;
  // Sets every row view from its element; queued after the observers of
  // whatever caused it.
  void ReloadTable();

 protected:
  WinEncoderLEDBase(const char* objectName);
  // Builds the table and the layout; call before Begin().
  void BuildTable();
  virtual CellViewEncoder* MakeCell() = 0;
  // The controller numbers whose feedback changes a shown ring value.
  virtual std::span<const std::uint8_t> FeedbackControllers() const = 0;
  void MidiMessageReceived(const MidiMessage& m) override;

 private:
  void queueReload();
  void rebuildRows();

  EncoderRowsModel* model_ = nullptr;
  std::vector<QPointer<QWidget>> cells_;
};

class WinEncoderLED final : public WinEncoderLEDBase {
  Q_OBJECT

 public:
  WinEncoderLED();
  // The transport unit's encoders of the current device, read afresh.
  RingRows Rows() const override;

 protected:
  CellViewEncoder* MakeCell() override;
  std::span<const std::uint8_t> FeedbackControllers() const override;
};

class WinEncoderLEDVorn final : public WinEncoderLEDBase {
  Q_OBJECT

 public:
  WinEncoderLEDVorn();

  std::shared_ptr<Vorn> CurrentDevice;
  // The active fader unit's encoders, then the transport unit's, as they were
  // when the window opened; published in Shared::lsRings.
  RingRows lsRings;
  RingRows Rows() const override { return lsRings; }

 protected:
  CellViewEncoder* MakeCell() override;
  std::span<const std::uint8_t> FeedbackControllers() const override;
};

}  // namespace trimvane
