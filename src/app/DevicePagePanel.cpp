// The device page's panel: highlights, test mode, clicks, the controller's
// MIDI mirrored on the picture, and the change of the shown fader unit.
#include "app/DevicePages.h"

namespace trimvane {

struct PagePanelTables {};

const PagePanelTables& ViewController::PanelTables() const {
  static const PagePanelTables t;
  return t;
}
const PagePanelTables& ViewControllerVorn::PanelTables() const {
  static const PagePanelTables t;
  return t;
}
void ViewController::SetTestMode(bool, bool, bool) {}
void ViewControllerVorn::SetTestMode(bool, bool, bool) {}
void DevicePageBase::ChkTestModeChanged() {}
void DevicePageBase::ResetSwitchStates(bool) {}
void DevicePageBase::ResetEncoderRings() {}
void DevicePageBase::ShowTestModeHint() {}
void DevicePageBase::SetElementHighlight(std::string_view, bool) {}
void DevicePageBase::ButtonClicked(const platform::UserInfo&) {}
void DevicePageBase::BtnBackOverlayClick() {}
void DevicePageBase::ElementClicked(std::uint8_t, const std::string&, bool) {}
void DevicePageBase::FlashElement(const std::string&) {}
void DevicePageBase::timerChangeColor_Tick(const std::string&) {}
void DevicePageBase::currentDevice_MidiMessageReceived(const platform::UserInfo&) {}
bool DevicePageBase::ProcessFaderMidi(const MidiMessage&) { return false; }
bool DevicePageBase::ProcessKeyMidi(const MidiMessage&) { return false; }
void DevicePageBase::CurrentDevice_FaderPositionChanged(const platform::UserInfo&) {}
void DevicePageBase::ActiveExtensionChanged() {}
void DevicePageBase::ApplyExtensionSwitchStates() {}

}  // namespace trimvane
