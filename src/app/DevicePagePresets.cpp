// The device page's preset list, layers and the second model's preset file
// menu.
#include "app/DevicePages.h"
#include "vocabulary/PresetImport.h"

namespace trimvane {

void DevicePageBase::CurrentDevice_ActivePresetChanged(const platform::UserInfo&) {}
void DevicePageBase::CurrentDevice_PresetNameChanged() {}
void DevicePageBase::RefreshPresetComboTrigger() {}
void DevicePageBase::RefreshPresetCombo() {}
void ViewController::currentDevice_DefaultPresetChanged(const platform::UserInfo&) {}
void ViewController::CoBPresetChanged() {}
void ViewControllerVorn::currentDevice_DefaultPresetChanged(const platform::UserInfo&) {}
void ViewControllerVorn::CoBPresetChanged() {}
void ViewControllerVorn::CurrentDevice_ActiveLayerChanged(const platform::UserInfo&) {}
void ViewControllerVorn::BtnHamburgerClick() {}
void ViewControllerVorn::BtnHamburgerMenuImportClick() {}
void ViewControllerVorn::BtnHamburgerMenuExportClick() {}

}  // namespace trimvane
