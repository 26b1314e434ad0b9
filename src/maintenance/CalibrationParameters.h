#pragma once

// The arithmetic of the motor-fader calibration of the second model, apart
// from the window that shows it, so that it can be checked on its own.
//
// A calibration value v is a signed byte, shown as the factor 1 + v / 100.
// The unit takes and reports a fader value as the byte of v and a base value
// as the byte of v + 100; so a base value must stay within -128..27 for its
// transfer byte to be a signed byte too.

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace trimvane::calibration {

inline constexpr int kFaderCount = 8;
inline constexpr int kRunCount = 3;
inline constexpr int kValueMin = -128;
inline constexpr int kValueMax = 127;
inline constexpr int kBaseMin = -128;
inline constexpr int kBaseMax = 27;
// Added to a base value on its way to and from the unit.
inline constexpr int kBaseTransferOffset = 100;

// The byte's bit pattern read as a signed byte (246 is -10).
std::int8_t AsSigned(std::uint8_t byte);
// The byte a signed value goes out as (-10 is 0xF6).
std::uint8_t AsByte(std::int8_t value);

// A measured offset as the unit reports it: the byte less 126, taken modulo
// 256 and read as a signed byte (126 is 0, 0 is -126, 254 is -128).
std::int8_t MeasuredOffsetFromByte(std::uint8_t byte);
// The base value the unit reports as `byte`, limited to the base range: a
// byte below -28 as a signed byte has no base value of its own.
std::int8_t BaseFromByte(std::uint8_t byte);
// The byte a base value goes out as; the value is first limited to the base
// range.
std::uint8_t BaseToByte(int base);

// Half away from zero, as a double.
double RoundHalfAway(double x);
// Rounded half away from zero and limited to -128..127; NaN gives 0.
std::int8_t RoundToInt8(double x);

// The mean of the values once every 0, every copy of the smallest value and
// every copy of the largest value are left out; 0 when nothing remains.
double MeanWithoutExtremes(std::span<const double> values);
double MeanWithoutExtremes(std::span<const std::int8_t> values);

// How a value is shown: the factor 1 + v / 100 with two decimals ("0.90").
std::string FactorText(int value);

// The working data of one calibration of a fader unit, and the unit's last
// reported values.
struct CalibrationParameters {
  // Subtracted (as its negative, added) from every measured offset.
  double baseOffset = 0.0;
  // The raw base bytes the unit last reported for faders 1 to 4 and 5 to 8.
  std::int8_t BaseSpeedLeft = 0;
  std::int8_t BaseSpeedRight = 0;
  // The fader values the unit last reported.
  std::array<std::int8_t, kFaderCount> CalibrationOnDevice{};
  // The calibration value being built, per fader: the sum of the runs'
  // corrections.
  std::array<double, kFaderCount> MomentaryCalibration{};
  // The offsets the unit measured, per run and fader.
  std::array<std::array<std::int8_t, kFaderCount>, kRunCount> MeasuredOffset{};
  // A correction is a measured offset divided by minus this.
  double MeasuredToCalibrationParamDiffer = 9.0;

  // Adds run r's corrections (r = 0..2; other runs change nothing). Run 0
  // first takes the mean of its offsets as the base offset; later runs weigh
  // less (divided by 1.1 and 1.2); run 2 ends by centring the values on
  // their mean, shrinking them (0.9 below, 0.75 above the mean) and rounding.
  void ApplyMeasuredRun(int r);

  // MomentaryCalibration rounded and limited to signed bytes.
  std::array<std::int8_t, kFaderCount> MomentaryCalibrationRounded() const;
};

}  // namespace trimvane::calibration
