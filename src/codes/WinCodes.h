#pragma once

// The key and LED code editors: for every key, encoder function and LED of
// the current preset, the code it sends and the code that lights it, in
// plain MIDI, Mackie Control or HUI; a name search; a warning when two LEDs
// share one code; Save writes the changed banks back and has the controller
// reload the preset. Nothing is previewed and nothing is sent on any other
// close: the controller has seen no change before Save.
//
// One class per model over a shared part. The window owns its key list; the
// table's model and delegate (codes/CodeTable.h) edit its elements in place.
// Every accepted read of the preset's banks rebuilds the list from the
// images held, dropping edits made since.

#include <QComboBox>
#include <QLineEdit>
#include <QTableView>

#include <cstdint>
#include <vector>

#include "ui/SettingsWindowBase.h"
#include "vocabulary/KeyElements.h"

namespace trimvane {

class CodeComboDelegate;
class CodeTableModel;
class InfoButton;

class WinCodesBase : public SettingsWindowBase {
  Q_OBJECT

 public:
  QTableView* tableMain = nullptr;
  QComboBox* CoBProtocolSelect = nullptr;
  QLineEdit* TxBSearch = nullptr;
  QLabel* LblEnabled = nullptr;
  QLabel* LblLightPosition = nullptr;
  QLabel* LblAction = nullptr;
  QLabel* LblMightNotBeAvail = nullptr;
  QLabel* LblUniqueLedCode = nullptr;
  InfoButton* InfoBtnDoubleCl = nullptr;

  // Written to byte 28 on Save: the protocol chosen, or byte 28 as read
  // while it names no item of the selector and the user has chosen none.
  std::uint8_t newValPos28 = 0;
  QString SearchFilterText;
  bool LoadedData = false;
  bool LoadedList = false;

  CodeTableModel* model() const { return model_; }
  CodeComboDelegate* delegate() const { return delegate_; }

  // The user chose protocol `item` in the selector.
  virtual void CoBModeChanged(int item);
  void TxBSearchChanged(const QString& text);
  // Every key row to the selector's protocol, its Mackie Control and HUI
  // keys looked up again from its codes; the codes stay.
  virtual void ApplyProtocolToList();

  // The preset bank was accepted.
  void ShowBankData() override;

  // Room for every column of a plain-MIDI row and about twenty rows.
  QSize sizeHint() const override;

 protected:
  WinCodesBase(const char* objectName, SettingsLifecycle lifecycle, int protocolItems);
  void HuiBankAccepted() override;
  void WindowClosing() override;

  // The images the model needs are held.
  virtual bool ImagesHeld() const = 0;
  // Refills the key list from the images; false when they gave no rows.
  virtual bool BuildKeyList() = 0;
  virtual std::vector<KeyElementBase*> Elements() = 0;
  virtual void ClearKeyList() = 0;
  // Shows the selector's item without acting as the user's choice.
  virtual void ShowProtocol(int item);
  // The table, the header labels and the other widgets around the table,
  // laid out; the model's own widgets are added at `extraRow`.
  void BuildLayout(QWidget* belowTable);

  QWidget* tableArea_ = nullptr;  // the labels over the table and the table
  QWidget* headerStrip_ = nullptr;

 private:
  void rebuild();
  void placeHeaderLabels();
  void showGroupSpans();
  bool eventFilter(QObject* watched, QEvent* event) override;

  int protocolItems_;
  CodeTableModel* model_ = nullptr;
  CodeComboDelegate* delegate_ = nullptr;
};

class WinCodes final : public WinCodesBase {
  Q_OBJECT

 public:
  WinCodes();

  std::vector<KeyElementKelm> KeyList;

  bool SaveSettings() override;

 protected:
  bool ImagesHeld() const override;
  bool BuildKeyList() override;
  std::vector<KeyElementBase*> Elements() override;
  void ClearKeyList() override { KeyList.clear(); }
};

class WinCodesVorn final : public WinCodesBase {
  Q_OBJECT

 public:
  WinCodesVorn();

  static constexpr int ConnectorMode = 3;

  std::vector<KeyElementVorn> KeyList;
  QLabel* LblConnectorMode = nullptr;
  QLabel* LblKnobsNotAvailable = nullptr;
  QWidget* LsBKnobs = nullptr;

  void CoBModeChanged(int item) override;
  void ApplyProtocolToList() override;
  bool SaveSettings() override;

 protected:
  bool ImagesHeld() const override;
  bool BuildKeyList() override;
  std::vector<KeyElementBase*> Elements() override;
  void ClearKeyList() override { KeyList.clear(); }
  void ShowProtocol(int item) override;

 private:
  void showConnectorMode(bool on);
};

}  // namespace trimvane
