// The simulated controller's fader calibration (second model): ten value
// bytes per fader unit with a stored copy, the values reported on request,
// and measuring runs that report the offsets a test scripted.
#include <vector>

#include "sim/SimCommands.h"
#include "sim/SimController.h"

namespace trimvane::sim {

namespace {

constexpr std::uint8_t kUnitCommand = 0x20, kCalibrate = 0x0C, kValue = 0x1C, kStore = 0x2C;
constexpr std::uint8_t kMeasureFirst = 0x00, kMeasureNext = 0x01, kReportValues = 0x02;
constexpr std::uint8_t kCalibrationReport = 0xFC;

// The report numbers of the ten values (index 0..9) and of the eight
// measured offsets (faders 1 to 8).
constexpr std::array<std::uint8_t, 10> kValueDataNo{8, 9, 10, 11, 12, 24, 25, 26, 27, 28};
constexpr std::array<std::uint8_t, 8> kMeasuredDataNo{0, 1, 2, 3, 16, 17, 18, 19};

// A measured offset travels as offset + 126, modulo 256.
std::uint8_t measuredByte(int offset) { return static_cast<std::uint8_t>((offset + 126 + 512) % 256); }

}  // namespace

SimController::CalibrationBytes SimController::calibrationValues(int unit) const {
  std::lock_guard lk(calibrationMutex_);
  return calibration_.at(static_cast<std::size_t>(unit)).values;
}

SimController::CalibrationBytes SimController::calibrationStored(int unit) const {
  std::lock_guard lk(calibrationMutex_);
  return calibration_.at(static_cast<std::size_t>(unit)).stored;
}

void SimController::setCalibrationValues(int unit, const CalibrationBytes& bytes) {
  std::lock_guard lk(calibrationMutex_);
  auto& u = calibration_.at(static_cast<std::size_t>(unit));
  u.values = bytes;
  u.stored = bytes;
}

void SimController::sendCalibrationReport(std::uint8_t slaveNo, std::uint8_t dataNo, std::uint8_t val) {
  send({0x07, 0x2A, kCalibrationReport, 0x00, slaveNo, dataNo, val});
}

bool SimController::answerCalibration(const Frame& f) {
  if (model_.family != SimModel::Family::Vorn) return false;
  if (f.size() < 5 || f[0] != 0x08 || f[1] != 0x2A || f[2] != kUnitCommand) return false;
  const std::uint8_t op = f[3], u = f[4];
  if (op != kCalibrate && op != kValue && op != kStore) return false;
  // Addressed as ID + 1; other unit numbers are no unit's.
  if (u < 1 || u > 8) return true;
  const auto id = static_cast<std::size_t>(u - 1);
  const std::uint8_t slaveNo = calibrationReportUnit.get().value_or(u);

  std::vector<std::pair<std::uint8_t, std::uint8_t>> reports;  // dataNo, val
  {
    std::lock_guard lk(calibrationMutex_);
    CalibrationUnit& unit = calibration_[id];
    if (op == kValue && f.size() == 7 && f[5] < 10) {
      unit.values[f[5]] = f[6];
    } else if (op == kStore && f.size() == 5) {
      unit.stored = unit.values;
    } else if (op == kCalibrate && f.size() == 6 && f[5] == kReportValues) {
      for (std::size_t i = 0; i < unit.values.size(); ++i) reports.emplace_back(kValueDataNo[i], unit.values[i]);
    } else if (op == kCalibrate && f.size() == 6 && (f[5] == kMeasureFirst || f[5] == kMeasureNext)) {
      if (f[5] == kMeasureFirst) unit.nextRun = 0;
      const auto runs = calibrationRuns.get();
      if (unit.nextRun < runs.size())
        for (std::size_t i = 0; i < 8; ++i) reports.emplace_back(kMeasuredDataNo[i], measuredByte(runs[unit.nextRun][i]));
      ++unit.nextRun;
    }
  }
  for (const auto& [dataNo, val] : reports) sendCalibrationReport(slaveNo, dataNo, val);
  return true;
}

}  // namespace trimvane::sim
