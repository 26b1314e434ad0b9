#pragma once

// Names of the notifications by which the controller link tells the rest of
// the application what happened, and the keys of their userInfo. Every one is
// posted in the default notification center.
namespace trimvane::EventKeys {

// Posted by the transport, on its USB thread.
inline constexpr const char* DeviceAttached = "zlv.EventKeyDeviceAttached";        // "Device"
inline constexpr const char* DeviceRemoved = "zlv.EventKeyDeviceRemoved";          // "Device"
inline constexpr const char* DeviceDataReceived = "zlv.EventKeyDeviceDataReceived";  // "Data"
inline constexpr const char* DeviceDisconnected = "deviceDisconnected";            // "class"

// Posted by the engine.
inline constexpr const char* ConnectionStateChanged = "zlv.EventKeyConnectionStateChanged";  // "State"
inline constexpr const char* ConnectedInUpdateMode = "zlv.EventKeyConnectedInUpdateMode";
inline constexpr const char* HIDMessageReceived = "zlv.EventKeyHIDMessageReceived";    // "Msg"
inline constexpr const char* MidiMessageReceived = "zlv.EventKeyMidiMessageReceived";  // "Msg"
inline constexpr const char* MessageSent = "zlv.EventKeyMessageSent";                  // "Msg"
inline constexpr const char* DefaultPresetChanged = "zlv.EventKeyDefaultPresetChanged";  // "Preset"
inline constexpr const char* ActivePresetChanged = "zlv.EventKeyActivePresetChanged";    // "Preset"
inline constexpr const char* ActiveLayerChanged = "zlv.EventKeyActiveLayerChanged";  // "Preset": the layer number
inline constexpr const char* CurrentPresetOptionsChanged = "zlv.EventKeyCurrentPresetOptionsChanged";  // "mode"
inline constexpr const char* ConnectedSlavesChanged = "zlv.EventKeyConnectedSlavesChanged";
inline constexpr const char* PresetNameChanged = "zlv.EventKeyPresetNameChanged";
inline constexpr const char* BankRead = "zlv.EventKeyBankRead";                // "Result"
inline constexpr const char* SpecialBankRead = "zlv.EventKeySpecialBankRead";  // "Result"
inline constexpr const char* FaderPositionChanged = "zlv.EventKeyFaderPositionChanged";  // "No", "Val"
inline constexpr const char* CalibrationMeasured = "zlv.EventKeyCalibrationMeasured";  // "slaveNo", "dataNo", "val"
inline constexpr const char* CalibrationRGBReceived = "zlv.EventKeyCalibrationRGBReceived";  // "d1", "d2", "d3"

// Shared with the user interface.
inline constexpr const char* RefreshPresetCombo = "zlv.EventRefreshPresetCombo";
inline constexpr const char* ButtonClicked = "zlv.EventKeyButtonClicked";  // "Result"
inline constexpr const char* ActiveExtensionChanged = "zlv.EventKeyActiveExtensionChanged";

}  // namespace trimvane::EventKeys
