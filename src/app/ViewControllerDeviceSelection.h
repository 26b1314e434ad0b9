#pragma once

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QWidget>
#include <optional>
#include <vector>

#include "model/Models.h"
#include "ui/BusyRing.h"
#include "ui/WindowBase.h"

namespace trimvane {

// One row of the selection list: a controller's name and serial number.
class CellViewDevice : public QWidget {
  Q_OBJECT

 public:
  explicit CellViewDevice(QWidget* parent = nullptr);
  QLabel* LblTitle;
  QLabel* LblSerial;
};

// The first content of the main window: the attached controllers, at most
// one row per model. Choosing one stops the other model and shows the chosen
// model's page for the rest of the process.
// Return or Enter opens the current row, as a click does.
class ViewControllerDeviceSelection : public PageBase {
  Q_OBJECT

 public:
  // Makes the two device objects of the process (the second model's first).
  explicit ViewControllerDeviceSelection(QWidget* parent = nullptr);
  ~ViewControllerDeviceSelection() override;

  QTableWidget* tableMain;
  QPushButton* BtnHelp;
  QPushButton* BtnZelvaroWeb;
  BusyRing* PrBRingDisconnected;
  QWidget* StackViewNoDevFound;
  QLabel* LblSelectDevice;
  QLabel* LblMakeSureConnected;
  QLabel* LblDeviceNotFound;

  std::optional<std::vector<Brix*>> lsDevices;
  Vorn* devVorn;
  Kelm* devKelm;

  void RefreshDeviceList();
  void RefreshAndReload();
  void TableRowClicked(int row);
  void TableDoubleClick(int row);
  void BtnHelpClick();
  void BtnZelvaroWebClick();
  void ChooseRow(int row);
  void OpenKelmPage();
  void OpenVornPage();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SetTexts();
  void OpenDevicePage(Brix& other, Brix& chosen, const char* identifier);
  void reloadTable();
};

// The device pages of the two models by their identifiers
// ("ViewControllerKelmID", "ViewControllerVornID").
QWidget* InstantiatePage(const char* identifier);

}  // namespace trimvane
