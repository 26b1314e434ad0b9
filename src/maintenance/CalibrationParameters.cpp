/*
 * Converts calibration values between the unit's bytes and signed numbers, rounds and averages
 * them, and turns measured fader offsets into a proposed calibration. The runs accumulate in
 * MomentaryCalibration: run 0 also sets baseOffset, which runs 1 and 2 reuse, and run 2 finishes
 * the values.
 */
#include "maintenance/CalibrationParameters.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace trimvane::calibration {

std::int8_t AsSigned(std::uint8_t byte) { return static_cast<std::int8_t>(byte); }

std::uint8_t AsByte(std::int8_t value) { return static_cast<std::uint8_t>(value); }

std::int8_t MeasuredOffsetFromByte(std::uint8_t byte) {
  // Adding 256 - 126 instead of subtracting keeps the sum non-negative before the modulo; byte 10
  // gives 140, read as -116.
  return AsSigned(static_cast<std::uint8_t>((byte + 256 - 126) % 256));
}

std::int8_t BaseFromByte(std::uint8_t byte) {
  // Byte 100 gives base 0 and byte 127 gives 27; byte 0x80 reads as -128, gives -228 and is
  // limited to -128.
  return static_cast<std::int8_t>(std::clamp(AsSigned(byte) - kBaseTransferOffset, kBaseMin, kBaseMax));
}

std::uint8_t BaseToByte(int base) {
  return AsByte(static_cast<std::int8_t>(std::clamp(base, kBaseMin, kBaseMax) + kBaseTransferOffset));
}

// The added constant is the largest double below one half, so 0.49999999999999994 stays 0 while
// 2.5 still becomes 3 and -2.5 becomes -3.
double RoundHalfAway(double x) { return std::trunc(x + std::copysign(0.49999999999999994, x)); }

std::int8_t RoundToInt8(double x) {
  if (std::isnan(x)) return 0;
  return static_cast<std::int8_t>(
      std::clamp(RoundHalfAway(x), static_cast<double>(kValueMin), static_cast<double>(kValueMax)));
}

double MeanWithoutExtremes(std::span<const double> values) {
  if (values.empty()) return 0.0;
  const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
  const double min = *lo, max = *hi;
  double sum = 0.0;
  int count = 0;
  for (double v : values) {
    if (v == 0.0 || v == min || v == max) continue;
    sum += v;
    ++count;
  }
  // Nothing left (all 0, or all equal to an extreme): no offset to take.
  return count == 0 ? 0.0 : sum / count;
}

double MeanWithoutExtremes(std::span<const std::int8_t> values) {
  std::vector<double> asDouble(values.begin(), values.end());
  return MeanWithoutExtremes(std::span<const double>(asDouble));
}

std::string FactorText(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%.2f", value / 100.0 + 1.0);
  return text;
}

void CalibrationParameters::ApplyMeasuredRun(int r) {
  if (r < 0 || r >= kRunCount) return;
  const auto& measured = MeasuredOffset[static_cast<std::size_t>(r)];
  if (r == 0) baseOffset -= MeanWithoutExtremes(std::span<const std::int8_t>(measured));
  for (std::size_t i = 0; i < kFaderCount; ++i) {
    // An offset of -9 with baseOffset 0 and the divisor 9 gives +1; run 1 then makes it about
    // 0.91.
    double d = (measured[i] + baseOffset) / -MeasuredToCalibrationParamDiffer;
    if (r == 1) d /= 1.1;
    if (r == 2) d /= 1.2;
    MomentaryCalibration[i] += d;
  }
  if (r != 2) return;
  const double mean = MeanWithoutExtremes(std::span<const double>(MomentaryCalibration));
  for (double& value : MomentaryCalibration) {
    double x = value - mean;
    x *= x < 0 ? 0.9 : 0.75;
    value = RoundHalfAway(x);
  }
}

std::array<std::int8_t, kFaderCount> CalibrationParameters::MomentaryCalibrationRounded() const {
  std::array<std::int8_t, kFaderCount> out{};
  for (std::size_t i = 0; i < kFaderCount; ++i) out[i] = RoundToInt8(MomentaryCalibration[i]);
  return out;
}

}  // namespace trimvane::calibration
