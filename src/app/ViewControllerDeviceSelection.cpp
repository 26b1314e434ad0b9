#include "app/ViewControllerDeviceSelection.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMainWindow>
#include <QPointer>
#include <QVBoxLayout>
#include <cstdio>

#include "app/AppDelegate.h"
#include "app/Shared.h"
#include "app/Texts.h"
#include "app/WinHelp.h"
#include "link/EventKeys.h"
#include "platform/MainLoop.h"
#include "platform/Settings.h"
#include "platform/Workspace.h"

namespace trimvane {

namespace {
QLabel* label(QWidget* parent, const char* name) {
  auto* l = new QLabel(parent);
  l->setObjectName(QString::fromUtf8(name));
  return l;
}
}  // namespace

CellViewDevice::CellViewDevice(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("CellViewDevice"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 4, 8, 4);
  LblTitle = label(this, "LblTitle");
  QFont f = LblTitle->font();
  f.setBold(true);
  LblTitle->setFont(f);
  LblSerial = label(this, "LblSerial");
  layout->addWidget(LblTitle);
  layout->addWidget(LblSerial);
}

ViewControllerDeviceSelection::ViewControllerDeviceSelection(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ViewControllerDeviceSelection"));
  // The second model's object first: the order in which the two USB threads start.
  if (!Shared::DeviceVorn) Shared::DeviceVorn = std::make_shared<Vorn>();
  if (!Shared::DeviceKelm) Shared::DeviceKelm = std::make_shared<Kelm>();
  devVorn = Shared::DeviceVorn.get();
  devKelm = Shared::DeviceKelm.get();

  auto* layout = new QVBoxLayout(this);
  LblSelectDevice = label(this, "LblSelectDevice");
  QFont big = LblSelectDevice->font();
  big.setPointSizeF(big.pointSizeF() * 1.6);
  LblSelectDevice->setFont(big);
  layout->addWidget(LblSelectDevice);

  tableMain = new QTableWidget(0, 1, this);
  tableMain->setObjectName(QStringLiteral("tableMain"));
  tableMain->horizontalHeader()->hide();
  tableMain->verticalHeader()->hide();
  tableMain->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  tableMain->setSelectionBehavior(QAbstractItemView::SelectRows);
  tableMain->setEditTriggers(QAbstractItemView::NoEditTriggers);
  connect(tableMain, &QTableWidget::cellClicked, this, [this](int row, int) { TableRowClicked(row); });
  connect(tableMain, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { TableDoubleClick(row); });
  layout->addWidget(tableMain, 1);

  StackViewNoDevFound = new QWidget(this);
  StackViewNoDevFound->setObjectName(QStringLiteral("StackViewNoDevFound"));
  auto* noDev = new QVBoxLayout(StackViewNoDevFound);
  LblDeviceNotFound = label(StackViewNoDevFound, "LblDeviceNotFound");
  LblMakeSureConnected = label(StackViewNoDevFound, "LblMakeSureConnected");
  LblMakeSureConnected->setWordWrap(true);
  PrBRingDisconnected = new QProgressBar(StackViewNoDevFound);
  PrBRingDisconnected->setObjectName(QStringLiteral("PrBRingDisconnected"));
  PrBRingDisconnected->setRange(0, 0);  // indeterminate: it turns while shown
  PrBRingDisconnected->setTextVisible(false);
  noDev->addWidget(LblDeviceNotFound, 0, Qt::AlignHCenter);
  noDev->addWidget(LblMakeSureConnected, 0, Qt::AlignHCenter);
  noDev->addWidget(PrBRingDisconnected);
  layout->addWidget(StackViewNoDevFound);

  auto* buttons = new QHBoxLayout();
  BtnZelvaroWeb = new QPushButton(QStringLiteral("zelvaro"), this);
  BtnZelvaroWeb->setObjectName(QStringLiteral("BtnZelvaroWeb"));
  BtnHelp = new QPushButton(this);
  BtnHelp->setObjectName(QStringLiteral("BtnHelp"));
  connect(BtnZelvaroWeb, &QPushButton::clicked, this, [this] { BtnZelvaroWebClick(); });
  connect(BtnHelp, &QPushButton::clicked, this, [this] { BtnHelpClick(); });
  buttons->addWidget(BtnZelvaroWeb);
  buttons->addStretch(1);
  buttons->addWidget(BtnHelp);
  layout->addLayout(buttons);

  RefreshDeviceList();
  // Attach and removal come on the USB threads; the list is rebuilt on the
  // main queue.
  auto& center = platform::NotificationCenter::defaultCenter();
  for (const char* name : {EventKeys::DeviceAttached, EventKeys::DeviceRemoved})
    center.addObserver(this, name, [this](const platform::UserInfo&) {
      platform::mainLoop().async([page = QPointer<ViewControllerDeviceSelection>(this)] {
        if (page) page->RefreshAndReload();
      });
    });
}

ViewControllerDeviceSelection::~ViewControllerDeviceSelection() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void ViewControllerDeviceSelection::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  BtnHelp->setText(Text("sHelp"));
  LblSelectDevice->setText(Text("tMainPageSelectDevice"));
  LblMakeSureConnected->setText(Text("tMainPageMakeSureConnection"));
  LblDeviceNotFound->setText(Text("tMainPageNoDeviceFound"));
  StackViewNoDevFound->setVisible(lsDevices && lsDevices->empty());
  reloadTable();
}

void ViewControllerDeviceSelection::RefreshDeviceList() {
  lsDevices.emplace();
  if (devKelm->IsAttached()) lsDevices->push_back(devKelm);
  if (devVorn->IsAttached()) lsDevices->push_back(devVorn);
  StackViewNoDevFound->setVisible(lsDevices->empty());
}

void ViewControllerDeviceSelection::RefreshAndReload() {
  RefreshDeviceList();
  reloadTable();
}

void ViewControllerDeviceSelection::reloadTable() {
  const int rows = lsDevices ? static_cast<int>(lsDevices->size()) : 0;
  tableMain->setRowCount(rows);
  for (int r = 0; r < rows; ++r) {
    Brix* d = (*lsDevices)[static_cast<std::size_t>(r)];
    auto* cell = new CellViewDevice();
    cell->LblTitle->setText(QString::fromStdString(d->DeviceName()));
    cell->LblSerial->setText(QString::fromStdString(d->SerialNumberText()));
    tableMain->setCellWidget(r, 0, cell);
    tableMain->setRowHeight(r, cell->sizeHint().height());
  }
}

void ViewControllerDeviceSelection::TableRowClicked(int row) { ChooseRow(row); }

void ViewControllerDeviceSelection::TableDoubleClick(int row) {
  std::printf("%d\n", row);
  std::fflush(stdout);
}

void ViewControllerDeviceSelection::BtnHelpClick() {
  AppDelegate::SetHelpWindow(std::make_unique<WinHelp>());
  AppDelegate::ShowWindowCentred(AppDelegate::HelpWindow());
}

void ViewControllerDeviceSelection::BtnZelvaroWebClick() {
  platform::workspace().openUrl(platform::settings().text("web/HomePage"));
}

void ViewControllerDeviceSelection::ChooseRow(int row) {
  if (!lsDevices || row < 0 || static_cast<std::size_t>(row) >= lsDevices->size()) return;
  Brix* chosen = (*lsDevices)[static_cast<std::size_t>(row)];
  if (chosen == devKelm)
    OpenKelmPage();
  else
    OpenVornPage();
}

void ViewControllerDeviceSelection::OpenKelmPage() { OpenDevicePage(*devVorn, *devKelm, "ViewControllerKelmID"); }

void ViewControllerDeviceSelection::OpenVornPage() { OpenDevicePage(*devKelm, *devVorn, "ViewControllerVornID"); }

void ViewControllerDeviceSelection::OpenDevicePage(Brix& other, Brix& chosen, const char* identifier) {
  auto& center = platform::NotificationCenter::defaultCenter();
  center.removeObserver(&other);
  other.Close();
  other.RemoveObservers();
  Shared::CurrentDevice = &chosen == Shared::DeviceKelm.get() ? std::static_pointer_cast<Brix>(Shared::DeviceKelm)
                                                             : std::static_pointer_cast<Brix>(Shared::DeviceVorn);
  center.removeObserver(this);
  QWidget* page = InstantiatePage(identifier);
  // The page replaces this one in the main window, which deletes this page.
  if (auto* window = qobject_cast<QMainWindow*>(this->window()); window != nullptr && window->centralWidget() == this) {
    window->takeCentralWidget();
    window->setCentralWidget(page);
    deleteLater();  // this page may be inside one of its own signals
  } else {
    page->setParent(nullptr);
    page->show();
  }
}

}  // namespace trimvane
