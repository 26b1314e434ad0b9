#pragma once

#include <vector>

#include "vocabulary/HUIKey.h"
#include "vocabulary/MackieKey.h"

namespace trimvane {

// The process-wide Mackie Control and HUI tables. Each is built on first use,
// from any thread, and never changes afterwards.
struct KeyShared {
  // The 142 Mackie Control rows; row 0 is "-", row 1 "?", every row's Index
  // its position.
  static const std::vector<MackieKey>& MackieKeys();
  // The 256 HUI rows in zone and port order, so that a row's position, Index
  // and Code are equal.
  static const std::vector<HUIKey>& HUIKeys();

  // Fresh copies of the two tables, rows numbered.
  static std::vector<MackieKey> BuildMackieKeys();
  static std::vector<HUIKey> BuildHUIKeys();

  static constexpr std::size_t MackieRowCount = 142;
  static constexpr std::size_t HUIRowCount = 256;
};

}  // namespace trimvane
