/*
 * Gives option-group windows a shared lifecycle. After ObserveReplies, the data of each HID
 * message event goes to OptionReplyReceived. Save stores the settings and closes, while any other
 * close sends the discard command. Closing stops observing and, unless DisablesOnClose returns
 * false, disables the controls first.
 */
#include "dialogs/OptionWindowBase.h"

#include "link/ComMessage.h"
#include "link/EventKeys.h"
#include "platform/qt/QtObserver.h"

namespace trimvane {

OptionWindowBase::OptionWindowBase(const char* objectName, const QString& title) : WindowBase(objectName, title) {}

void OptionWindowBase::ObserveReplies() {
  platform::Observe(this, EventKeys::HIDMessageReceived, [this](const platform::UserInfo& info) {
    auto msg = platform::infoValue<ComMessagePtr>(info, "Msg");
    // Both the looked-up value and the message it holds must be present; otherwise the event is
    // ignored.
    if (msg && *msg) OptionReplyReceived((*msg)->Data);
  });
}

void OptionWindowBase::BtnSaveClick() {
  SaveSettings();
  // Cleared between storing and closing, so that this close skips SendDiscardCommand in
  // WindowClosing.
  IsDiscardClose = false;
  close();
}

void OptionWindowBase::BtnDiscardClick() { close(); }

void OptionWindowBase::WindowClosing() {
  platform::StopObserving(this);
  if (DisablesOnClose()) EnableControls(false);
  if (IsDiscardClose) SendDiscardCommand();
}

}  // namespace trimvane
