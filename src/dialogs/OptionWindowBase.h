#pragma once

// Interim lifecycle of the option-group windows until the shared settings
// window base is in.

#include <QPushButton>
#include <span>

#include "app/WindowBase.h"

namespace trimvane {

class OptionWindowBase : public WindowBase {
  Q_OBJECT

 public:
  OptionWindowBase(const char* objectName, const QString& title);

  QPushButton* BtnSave = nullptr;
  QPushButton* BtnDiscard = nullptr;
  bool IsDiscardClose = true;

  void BtnSaveClick();
  void BtnDiscardClick();

 protected:
  // Observing replies; call once the controls exist.
  void ObserveReplies();
  virtual void EnableControls(bool on) = 0;
  virtual void SaveSettings() = 0;
  virtual void SendDiscardCommand() = 0;
  virtual void OptionReplyReceived(std::span<const std::uint8_t> data) = 0;
  // Whether closing disables the controls first.
  virtual bool DisablesOnClose() const { return true; }
  void WindowClosing() override;
};

}  // namespace trimvane
