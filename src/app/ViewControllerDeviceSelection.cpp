/*
 * Builds the main window's first page: a one-column table of the attached controllers of the two
 * models, or a "no controller" panel with a busy ring when none is attached. The constructor
 * creates the process-wide device objects in Shared if they are missing, keeps plain pointers to
 * them, and listens for attach and removal notifications, which call RefreshAndReload.
 * RefreshDeviceList rebuilds lsDevices, and reloadTable rebuilds one cell widget per entry. A
 * click, or Return or Enter on the table, goes through ChooseRow to OpenDevicePage, which stops
 * the other model's device, sets Shared::CurrentDevice, stops this page's observing and puts the
 * chosen device page in its place.
 */
#include "app/ViewControllerDeviceSelection.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMainWindow>
#include <QVBoxLayout>
#include <cstdio>

#include "app/AppDelegate.h"
#include "app/DevicePages.h"
#include "app/WinHelp.h"
#include "link/EventKeys.h"
#include "platform/Settings.h"
#include "platform/qt/QtObserver.h"
#include "ui/DesktopActions.h"
#include "ui/Shared.h"
#include "ui/Texts.h"

namespace trimvane {

// A bold title over the serial number with small margins; reloadTable uses this widget's size hint
// as the row height.
CellViewDevice::CellViewDevice(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("CellViewDevice"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 4, 8, 4);
  LblTitle = MakeLabel(this, "LblTitle");
  QFont f = LblTitle->font();
  f.setBold(true);
  LblTitle->setFont(f);
  LblSerial = MakeLabel(this, "LblSerial");
  layout->addWidget(LblTitle);
  layout->addWidget(LblSerial);
}

ViewControllerDeviceSelection::ViewControllerDeviceSelection(QWidget* parent)
    : PageBase("ViewControllerDeviceSelection", parent) {
  // The second model's object first: the order in which the two USB threads start.
  if (!Shared::DeviceVorn) Shared::DeviceVorn = std::make_shared<Vorn>();
  if (!Shared::DeviceKelm) Shared::DeviceKelm = std::make_shared<Kelm>();
  // Borrowed from the shared pointers in Shared; this page does not own the device objects.
  devVorn = Shared::DeviceVorn.get();
  devKelm = Shared::DeviceKelm.get();

  // Small enough for any screen, large enough for the no-controller hint
  // to show whole: its wrapping text takes no part in the window's minimum.
  setMinimumSize(520, 400);
  auto* layout = new QVBoxLayout(this);
  LblSelectDevice = MakeLabel(this, "LblSelectDevice");
  QFont big = LblSelectDevice->font();
  big.setPointSizeF(big.pointSizeF() * 1.6);
  LblSelectDevice->setFont(big);
  layout->addWidget(LblSelectDevice);

  // Starts with no rows; reloadTable sets the count. With hidden headers and a stretched section,
  // each row is one full-width cell that cannot be edited.
  tableMain = new QTableWidget(0, 1, this);
  tableMain->setObjectName(QStringLiteral("tableMain"));
  tableMain->horizontalHeader()->hide();
  tableMain->verticalHeader()->hide();
  tableMain->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  tableMain->setSelectionBehavior(QAbstractItemView::SelectRows);
  tableMain->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // A single click already opens the device page through ChooseRow.
  connect(tableMain, &QTableWidget::cellClicked, this, [this](int row, int) { TableRowClicked(row); });
  connect(tableMain, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { TableDoubleClick(row); });
  // Lets eventFilter catch Return and Enter before the table handles them.
  tableMain->installEventFilter(this);
  layout->addWidget(tableMain, 1);

  StackViewNoDevFound = new QWidget(this);
  StackViewNoDevFound->setObjectName(QStringLiteral("StackViewNoDevFound"));
  auto* noDev = new QVBoxLayout(StackViewNoDevFound);
  // Centred by the labels themselves: a wrapping label that the layout
  // aligns gets only its one-line size hint and is cut to one line.
  LblDeviceNotFound = MakeLabel(StackViewNoDevFound, "LblDeviceNotFound");
  LblDeviceNotFound->setAlignment(Qt::AlignHCenter);
  LblMakeSureConnected = MakeLabel(StackViewNoDevFound, "LblMakeSureConnected");
  LblMakeSureConnected->setAlignment(Qt::AlignHCenter);
  LblMakeSureConnected->setWordWrap(true);
  // Waiting for a controller: a ring going round, not a bar that fills.
  PrBRingDisconnected = new BusyRing(StackViewNoDevFound);
  PrBRingDisconnected->setObjectName(QStringLiteral("PrBRingDisconnected"));
  noDev->addWidget(LblDeviceNotFound);
  noDev->addWidget(LblMakeSureConnected);
  noDev->addWidget(PrBRingDisconnected, 0, Qt::AlignHCenter);
  layout->addWidget(StackViewNoDevFound);

  auto* buttons = new QHBoxLayout();
  BtnZelvaroWeb = MakeButton(this, "BtnZelvaroWeb", Text("sZelvaroWeb"));
  BtnHelp = MakeButton(this, "BtnHelp");
  connect(BtnZelvaroWeb, &QPushButton::clicked, this, [this] { BtnZelvaroWebClick(); });
  connect(BtnHelp, &QPushButton::clicked, this, [this] { BtnHelpClick(); });
  buttons->addWidget(BtnZelvaroWeb);
  buttons->addStretch(1);
  buttons->addWidget(BtnHelp);
  layout->addLayout(buttons);

  // The texts are there before the first layout, so that it sizes them.
  SetTexts();
  // Fills lsDevices and sets the panel's visibility only; the table rows are made when showEvent
  // calls reloadTable.
  RefreshDeviceList();
  // Attach and removal come on the USB threads; the list is rebuilt on the
  // main thread.
  for (const char* name : {EventKeys::DeviceAttached, EventKeys::DeviceRemoved})
    platform::Observe(this, name, [this](const platform::UserInfo&) { RefreshAndReload(); });
}

ViewControllerDeviceSelection::~ViewControllerDeviceSelection() = default;

void ViewControllerDeviceSelection::SetTexts() {
  BtnHelp->setText(Text("sHelp"));
  LblSelectDevice->setText(Text("tMainPageSelectDevice"));
  LblMakeSureConnected->setText(Text("tMainPageMakeSureConnection"));
  LblDeviceNotFound->setText(Text("tMainPageNoDeviceFound"));
}

// Texts and the panel are set again on every show. The panel shows only when a list exists and is
// empty; a list that was never built leaves it hidden.
void ViewControllerDeviceSelection::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  SetTexts();
  StackViewNoDevFound->setVisible(lsDevices && lsDevices->empty());
  reloadTable();
}

// Return or Enter opens the current row and is consumed by returning true, so the table never sees
// it. With no current row, currentRow gives -1, which ChooseRow ignores.
bool ViewControllerDeviceSelection::eventFilter(QObject* watched, QEvent* event) {
  if (watched == tableMain && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      ChooseRow(tableMain->currentRow());
      return true;
    }
  }
  return PageBase::eventFilter(watched, event);
}

// emplace replaces any earlier list with an empty one. Kelm is added before Vorn, so with both
// attached row 0 is Kelm and row 1 is Vorn.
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

// setRowCount drops rows beyond the new count. Each remaining row gets a new cell widget, which
// setCellWidget hands to the table. The row height follows the cell's hint so both labels show.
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

// Hands a new help window to AppDelegate, then shows the window AppDelegate holds, centred.
void ViewControllerDeviceSelection::BtnHelpClick() {
  AppDelegate::SetHelpWindow(std::make_unique<WinHelp>());
  AppDelegate::ShowWindowCentred(AppDelegate::HelpWindow());
}

void ViewControllerDeviceSelection::BtnZelvaroWebClick() {
  OpenWebPage(this, platform::settings().text("web/HomePage"));
}

// Rows outside the list are ignored. Any chosen device other than devKelm opens the Vorn page,
// since the list only ever holds these two.
void ViewControllerDeviceSelection::ChooseRow(int row) {
  if (!lsDevices || row < 0 || static_cast<std::size_t>(row) >= lsDevices->size()) return;
  Brix* chosen = (*lsDevices)[static_cast<std::size_t>(row)];
  if (chosen == devKelm)
    OpenKelmPage();
  else
    OpenVornPage();
}

// The device to stop comes first, then the chosen one.
void ViewControllerDeviceSelection::OpenKelmPage() { OpenDevicePage(*devVorn, *devKelm, "ViewControllerKelmID"); }

void ViewControllerDeviceSelection::OpenVornPage() { OpenDevicePage(*devKelm, *devVorn, "ViewControllerVornID"); }

// The other device is removed from the notification centre, closed and stripped of its observers
// before the chosen one becomes current.
void ViewControllerDeviceSelection::OpenDevicePage(Brix& other, Brix& chosen, const char* identifier) {
  platform::NotificationCenter::defaultCenter().removeObserver(&other);
  other.Close();
  other.RemoveObservers();
  // Copies whichever of Shared's own pointers matches the chosen object, so CurrentDevice shares
  // ownership with it.
  Shared::CurrentDevice = &chosen == Shared::DeviceKelm.get() ? std::static_pointer_cast<Brix>(Shared::DeviceKelm)
                                                             : std::static_pointer_cast<Brix>(Shared::DeviceVorn);
  // This page stops listening for attach and removal, so a late notification cannot rebuild a page
  // that is being replaced.
  platform::StopObserving(this);
  QWidget* page = InstantiatePage(identifier);
  // Only a page that is a DevicePageBase is told it came from the selection list.
  if (auto* devicePage = qobject_cast<DevicePageBase*>(page)) devicePage->ShownFromSelectionList();
  // The page replaces this one in the main window, which deletes this page.
  if (auto* window = qobject_cast<QMainWindow*>(this->window()); window != nullptr && window->centralWidget() == this) {
    // Detaches this page first, so setCentralWidget does not destroy it while this method is still
    // running.
    window->takeCentralWidget();
    window->setCentralWidget(page);
    // The device page needs more room than the selection page, but no more
    // than the screen has.
    QSize wanted = page->sizeHint();
    if (const QWidget* menu = window->menuWidget()) wanted.rheight() += menu->sizeHint().height();
    // expandedTo never shrinks the window. For example, a 520x440 window and a page wanting
    // 700x380 under a 24-pixel menu give 700x404 wanted, which becomes 700x440 before the screen
    // bound.
    window->resize(BoundedToScreen(window, window->size().expandedTo(wanted)));
    MoveOntoScreen(window);
    deleteLater();  // this page may be inside one of its own signals
  } else {
    // Without a main window holding this page, the device page opens as its own top-level window
    // and this page stays.
    page->setParent(nullptr);
    page->show();
  }
}

}  // namespace trimvane
