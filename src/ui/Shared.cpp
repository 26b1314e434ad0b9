/*
 * Defines Shared's process-wide statics, all starting empty or false, and Reset, which returns
 * every one of them to that starting state.
 */
#include "ui/Shared.h"

#include "model/Models.h"

namespace trimvane {

std::shared_ptr<Brix> Shared::CurrentDevice;
std::vector<std::shared_ptr<LedRingElement>> Shared::lsRings;
bool Shared::ConnectedInUpdateMode = false;
std::shared_ptr<Kelm> Shared::DeviceKelm;
std::shared_ptr<Vorn> Shared::DeviceVorn;

void Shared::Reset() {
  CurrentDevice.reset();
  lsRings.clear();
  ConnectedInUpdateMode = false;
  DeviceKelm.reset();
  DeviceVorn.reset();
}

}  // namespace trimvane
