#pragma once

#include <QString>

#include "platform/Localisation.h"

namespace trimvane {

// A localised text for a window.
inline QString Text(const char* key) { return QString::fromStdString(platform::text(key)); }

}  // namespace trimvane
