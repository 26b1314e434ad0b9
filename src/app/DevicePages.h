#pragma once

// The device pages: the user's whole view of one controller for the rest of
// the session. In the middle the live panel picture; above it one bar with
// the preset (and layer) selection, test mode, the feature buttons and the
// More panel; the extension-unit selector under the picture; the connection
// overlay over everything while no controller answers; and a container for
// the firmware page.
//
// The two pages are twins: DevicePageBase holds what they share, the model
// classes the few operations in which they differ. The work is split over
// files by concern:
//   DevicePages.cpp        structure, layout, observers, connection reactions
//   DevicePageWindows.cpp  settings windows, firmware page, window events
//   DevicePagePresets.cpp  preset list, layers, preset file import and export
//   DevicePagePanel.cpp    highlights, test mode, panel clicks, controller
//                          MIDI on the panel, extension-unit change

#include <QPointer>
#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "link/Brix.h"
#include "link/ConnectionState.h"
#include "link/MidiMessage.h"
#include "platform/MainLoop.h"
#include "platform/NotificationCenter.h"
#include "ui/CalibrationHost.h"
#include "ui/WindowBase.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;

namespace trimvane {

class BrixImportExportPresetHandler;
class FirmwarePageBase;
class InfoButton;
class PanelView;
class ViewExtensionsDraw;
class Kelm;
class Vorn;
struct PagePanelTables;

// How a feature button opens its window.
enum class OpenerKind {
  Dialog,          // one window at a time: ignored while one is open
  DialogFromMenu,  // the same, hiding the More panel first
  Replacing,       // closes an open window and opens a new one
  Calibration,     // as Dialog, and the window learns its page
};

// One feature button of a page and the window kind it opens.
struct WindowOpener {
  const char* Button;  // the button's outlet name
  const char* Kind;    // the window kind in the registry
  OpenerKind How;
  const char* ToolTip;  // localisation key
};

class DevicePageBase : public PageBase {
  Q_OBJECT

 public:
  ~DevicePageBase() override;

  // The controller this page shows; never replaced.
  const std::shared_ptr<Brix> CurrentDevice;

  // ----- outlets (owned by the page's widget tree) -----
  QPushButton* BtnJog = nullptr;
  QPushButton* BtnEncoderLeds = nullptr;
  QPushButton* BtnCodes = nullptr;
  QPushButton* BtnPedals = nullptr;
  QPushButton* BtnEQ = nullptr;
  QPushButton* BtnMisc = nullptr;
  QPushButton* BtnOptions = nullptr;
  QPushButton* BtnMore = nullptr;
  QPushButton* BtnUpdate = nullptr;
  QCheckBox* ChkTestMode = nullptr;
  InfoButton* HelpBtnTestMode = nullptr;
  QComboBox* CoBPresets = nullptr;
  QLabel* LblActivePreset = nullptr;
  // Transparent, over the panel picture while test mode is off
  // (BtnKelmBackOverlay / BtnVornBackOverlay).
  QPushButton* BtnBackOverlay = nullptr;
  PanelView* Panel = nullptr;  // the model's panel view
  ViewExtensionsDraw* ViewExtensionsDisp = nullptr;
  QWidget* ViewMenuMore = nullptr;
  QWidget* OverlayCon = nullptr;
  QLabel* LblDeviceNotFound = nullptr;
  QLabel* LblMakeSureConnected = nullptr;
  QLabel* LblUnitsHint = nullptr;  // how to choose a unit in the selector
  QProgressBar* PrBRingDisconnected = nullptr;
  QWidget* OverlayUpdate = nullptr;
  QWidget* ViewWinUpdate = nullptr;

  // ----- fields -----
  // On/off state of each panel switch in test mode, by element id.
  std::array<bool, 256> switchState{};
  // While true, a click on the back overlay shows no test-mode hint; nor
  // does the click whose press came while it was true.
  bool blockHintEnableTestMode = false;
  bool overlayPressBlocked = false;
  std::shared_ptr<platform::Timer> dtUnblockHintEnableTestMode;
  bool Btn1To8Disabled = false;
  bool BtnEQShiftDisabled = false;
  // The one open settings window.
  std::unique_ptr<WindowBase> currentDialog;
  // The last window of each kind the page made (winOptions, winCodes...),
  // by kind; not owned.
  std::map<std::string, QPointer<WindowBase>> windowsByKind;

  // ----- connection reactions -----
  void currentDevice_ConnectionStateChanged(const platform::UserInfo& info);
  void CurrentDevice_HIDMessageReceived(const platform::UserInfo& info);
  void CurrentDevice_ConnectedSlavesChanged();
  void ShowConnectionOverlay(bool show);
  // The feature buttons; the second page also its test mode and preset menu.
  virtual void EnableButtons(bool enabled);
  void SetButtons1To8Disabled(bool enabled);

  // ----- presets and layers -----
  void CurrentDevice_ActivePresetChanged(const platform::UserInfo& info);
  virtual void currentDevice_DefaultPresetChanged(const platform::UserInfo& info) = 0;
  void CurrentDevice_PresetNameChanged();
  void RefreshPresetComboTrigger();
  void RefreshPresetCombo();
  // The user picked an item of CoBPresets.
  virtual void CoBPresetChanged() = 0;
  // The first model's list marks the default preset.
  virtual bool ShowsDefaultMarker() const = 0;

  // ----- settings windows, firmware page, window events -----
  // Opens a window of the kind by one of the ways of OpenerKind.
  void Open(const WindowOpener& opener);
  void OpenDialog(const char* kind);
  void ShowDialog(std::unique_ptr<WindowBase> window);
  void CloseDialog();
  void BtnMoreClick();
  void BtnUpdateClick();
  void CurrentDevice_ConnectedInUpdateMode();
  void BtnFwUpdateBackgroundClick();
  // Some window became the active one.
  void winBecameKey(QWidget* window);
  // An open settings window with an unsaved edit is brought to the front
  // and kept (true); otherwise nothing happens (false).
  bool KeepEditedDialog();
  void dtUnblockHintEnableTestMode_Tick();
  // Blocks the test-mode hint of the back overlay for a while.
  void BlockHintEnableTestModeFor(double seconds);
  // The selection list has just shown this page: a press on the back
  // overlay within the double-click interval is the rest of that click.
  void ShownFromSelectionList();
  void ShowFirmwareUpdatePage();
  // The feature buttons of this page and the kinds they open.
  virtual std::span<const WindowOpener> Openers() const = 0;

  // ----- test mode and switch states -----
  // `force` matters on the second page only.
  virtual void SetTestMode(bool on, bool fromUser, bool force = false) = 0;
  void ChkTestModeChanged();
  void ResetSwitchStates(bool keys1To8Only);
  void ResetEncoderRings();
  void ShowTestModeHint();

  // ----- panel -----
  // Lights or darkens a panel element by name; unknown names change nothing.
  void SetElementHighlight(std::string_view name, bool on);
  void ButtonClicked(const platform::UserInfo& info);
  void BtnBackOverlayClick();
  void ElementClicked(std::uint8_t id, const std::string& name, bool fromClick);
  void FlashElement(const std::string& name);
  void timerChangeColor_Tick(const std::string& name);
  void currentDevice_MidiMessageReceived(const platform::UserInfo& info);
  bool ProcessFaderMidi(const MidiMessage& message);
  bool ProcessKeyMidi(const MidiMessage& message);
  void CurrentDevice_FaderPositionChanged(const platform::UserInfo& info);
  void ActiveExtensionChanged();
  void ApplyExtensionSwitchStates();
  // The model's tables for the panel: highlight names, notes, controllers,
  // strip keys.
  virtual const PagePanelTables& PanelTables() const = 0;

  // The panel view and the selector ask to be drawn again.
  void RedrawPanel();

 protected:
  DevicePageBase(std::shared_ptr<Brix> device, const char* objectName);

  // The page's loading, once the model class has built its widgets: texts,
  // initial visibility, observers, activating the device, test mode off.
  void viewDidLoad();
  // What both pages do when the connection is made.
  void Connected();
  // What a connection state does on this page (main thread).
  virtual void ReactToConnectionState(ConnectionState state) = 0;
  // A reply the second page reads before the common ones; returns whether it
  // was handled.
  virtual bool HandleModelReply(std::span<const std::uint8_t>) { return false; }
  virtual void RegisterModelObservers() {}
  virtual void LoadModelTexts() {}
  // Whether the page reacts to an active-preset announcement from the main
  // queue, after the announcement has been handled everywhere.
  virtual bool AnnouncesActivePresetLater() const { return false; }

  // Layout: the bar row for the model's own controls next to the preset
  // combo box, and the More panel's layout for its extra buttons.
  QWidget* presetBar_ = nullptr;
  QWidget* morePanelButtons_ = nullptr;
  QPushButton* AddMoreButton(const char* objectName, const QString& title);
  void ConnectOpeners();

  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildLayout();
  void layOverlays();
  // The flashes of each element: when each of them ends, in order, and the
  // one timer that ends the next. Every flash still ends its own 0.32 s, but
  // an element never has more than one timer pending, however fast the
  // controller reports its key. Kept here so that none fires on a page that
  // has gone.
  struct ElementFlashes {
    std::deque<double> ends;
    std::shared_ptr<platform::Timer> timer;
  };
  std::map<std::string, ElementFlashes, std::less<>> flashes_;
  void scheduleFlashEnd(const std::string& name, double interval);
  void flashEnded(const std::string& name);
  QPointer<QWidget> watchedMainWindow_;
};

// The first model's page.
class ViewController final : public DevicePageBase {
  Q_OBJECT

 public:
  ViewController();

  QPushButton* BtnDisplay = nullptr;
  QPushButton* BtnConnectionHelp = nullptr;
  QPushButton* BtnCompatibility = nullptr;

  void currentDevice_DefaultPresetChanged(const platform::UserInfo& info) override;
  void CoBPresetChanged() override;
  bool ShowsDefaultMarker() const override { return true; }
  std::span<const WindowOpener> Openers() const override;
  void SetTestMode(bool on, bool fromUser, bool force = false) override;
  const PagePanelTables& PanelTables() const override;
  void MainWindowWillClose() override;

 protected:
  void ReactToConnectionState(ConnectionState state) override;
  void LoadModelTexts() override;
};

// The second model's page: layers, the preset file menu, the calibration and
// multi-workstation windows, and the old-firmware warning. When the main
// window closes while the controller is connected with a current preset, it
// tells the controller that the application is going.
class ViewControllerVorn final : public DevicePageBase, public CalibrationHost {
  Q_OBJECT

 public:
  ViewControllerVorn();
  ~ViewControllerVorn() override;

  QPushButton* BtnMultiDAW = nullptr;
  QPushButton* BtnCalibration = nullptr;
  QPushButton* BtnHamburger = nullptr;
  QMenu* MenuHamburger = nullptr;
  QAction* BtnHamburgerMenuImport = nullptr;
  QAction* BtnHamburgerMenuExport = nullptr;
  QLineEdit* TxBActiveLayer = nullptr;

  // No connection has been made yet since the page was created.
  bool firstTimeConnecting = true;
  std::unique_ptr<BrixImportExportPresetHandler> importExportPresetHandler;

  void currentDevice_DefaultPresetChanged(const platform::UserInfo& info) override;
  void CoBPresetChanged() override;
  bool ShowsDefaultMarker() const override { return false; }
  std::span<const WindowOpener> Openers() const override;
  void SetTestMode(bool on, bool fromUser, bool force = false) override;
  const PagePanelTables& PanelTables() const override;
  void EnableButtons(bool enabled) override;
  void MainWindowWillClose() override;

  // What the calibration window asks of the page.
  void SelectFaderUnit(int index) override;
  void SwitchTestModeOn() override;

  void CurrentDevice_ActiveLayerChanged(const platform::UserInfo& info);
  void HandleDisconnected();
  void ShowOldFirmwareAlert();
  void BtnHamburgerClick();
  void BtnHamburgerMenuImportClick();
  void BtnHamburgerMenuExportClick();

 protected:
  void ReactToConnectionState(ConnectionState state) override;
  bool HandleModelReply(std::span<const std::uint8_t> data) override;
  void RegisterModelObservers() override;
  void LoadModelTexts() override;
  bool AnnouncesActivePresetLater() const override { return true; }

 private:
  // The controls test mode locks, in the order they are locked.
  std::array<QWidget*, 8> TestModeLocked() const;

  bool oldFirmwareAlertShowing_ = false;
  // What EnableButtons last decided for the feature buttons: test mode hands
  // them back in that state, not simply enabled.
  bool buttonsEnabled_ = false;
};

}  // namespace trimvane
