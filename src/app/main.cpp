// Trimvane: the configuration tool of the Zelvaro control surfaces.
#include "app/AppDelegate.h"
#include "platform/HidApiBackend.h"

int main(int argc, char** argv) {
  trimvane::platform::HidApiBackend hid;
  return trimvane::RunApplication(argc, argv, hid, QStringLiteral("Trimvane"));
}
