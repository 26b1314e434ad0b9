// The calibration arithmetic: the byte conversions, the limits, the mean
// without extremes and the corrections of the three measuring runs.
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <vector>

#include "maintenance/CalibrationParameters.h"

namespace trimvane::calibration {
namespace {

using Faders = std::array<std::int8_t, kFaderCount>;

TEST(CalibrationBytes, MeasuredOffsetsAreTheByteLess126ModuloAByte) {
  const std::vector<std::pair<std::uint8_t, int>> cases = {
      {126, 0}, {0, -126}, {253, 127}, {254, -128}, {255, -127}, {127, 1}, {125, -1}};
  for (auto [byte, offset] : cases) EXPECT_EQ(MeasuredOffsetFromByte(byte), offset) << int(byte);
}

TEST(CalibrationBytes, BaseValuesTravelAsValuePlus100WithinTheBaseRange) {
  // A reported byte, the base shown and the byte written back.
  struct Case {
    std::uint8_t reported;
    int base;
    std::uint8_t written;
  };
  const std::vector<Case> cases = {
      {100, 0, 100}, {95, -5, 0x5F}, {127, 27, 127}, {72, -28, 72}, {0, -100, 0}, {0xFF, -101, 0xFF},
      {0xE4, -128, 0xE4},
      // Below -28 as a signed byte: no base of its own; limited to the lowest.
      {200, -128, 0xE4}, {0x80, -128, 0xE4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.reported));
    EXPECT_EQ(BaseFromByte(c.reported), c.base);
    EXPECT_EQ(BaseToByte(c.base), c.written);
  }
  // Values beyond the range are limited before they go out.
  EXPECT_EQ(BaseToByte(28), 127);
  EXPECT_EQ(BaseToByte(-129), 0xE4);
  EXPECT_EQ(AsByte(-10), 0xF6);
  EXPECT_EQ(AsSigned(246), -10);
}

TEST(CalibrationBytes, ValuesShowAsFactorsWithTwoDecimals) {
  const std::vector<std::pair<int, const char*>> cases = {
      {-10, "0.90"}, {0, "1.00"}, {25, "1.25"}, {-5, "0.95"}, {-128, "-0.28"}, {127, "2.27"}, {-100, "0.00"}};
  for (auto [value, text] : cases) EXPECT_EQ(FactorText(value), text) << value;
}

TEST(CalibrationRounding, HalfAwayFromZeroLimitedToASignedByte) {
  const std::vector<std::pair<double, int>> cases = {
      {2.5, 3},       {-2.5, -3},   {0.5, 1},    {-0.5, -1},   {2.4999, 2}, {-0.021, 0},
      {0.49999999999999994, 0},     {127.4, 127}, {127.6, 127}, {-128.4, -128},
      {-128.6, -128}, {300.0, 127}, {-1e300, -128}, {std::numeric_limits<double>::quiet_NaN(), 0}};
  for (auto [x, rounded] : cases) EXPECT_EQ(RoundToInt8(x), rounded) << x;
  EXPECT_EQ(RoundHalfAway(-5.4), -5.0);
  EXPECT_EQ(RoundHalfAway(5.25), 5.0);
}

TEST(CalibrationMean, LeavesOutZerosAndEveryCopyOfBothExtremes) {
  const std::vector<std::pair<std::vector<double>, double>> cases = {
      {{20, -16, 2, 2, 29, -25, 2, 2}, 2.0},
      {{-4, 5, 1, 1, 0, 2, 1, 9}, 2.0},
      {{1, 1, 5, 9, 9}, 5.0},
      {{-3, -3, 0, 4, 6, 6}, 4.0},
      // Nothing left: the mean of no values is 0.
      {{}, 0.0},
      {{0, 0, 0, 0, 0, 0, 0, 0}, 0.0},
      {{7, 7, 7, 7, 7, 7, 7, 7}, 0.0},
      {{3, 9, 3, 9}, 0.0},
      {{0, 5, 0, -5}, 0.0},
  };
  for (const auto& [values, mean] : cases) EXPECT_DOUBLE_EQ(MeanWithoutExtremes(values), mean);
  const std::array<std::int8_t, 3> bytes{-128, 10, 127};
  EXPECT_DOUBLE_EQ(MeanWithoutExtremes(bytes), 10.0);
}

TEST(CalibrationRuns, RunZeroTakesItsMeanAsTheBaseOffset) {
  CalibrationParameters p;
  p.MeasuredOffset[0] = {20, -16, 2, 2, 29, -25, 2, 2};
  p.ApplyMeasuredRun(0);
  EXPECT_DOUBLE_EQ(p.baseOffset, -2.0);
  EXPECT_EQ(p.MomentaryCalibration, (std::array<double, 8>{-2, 2, 0, 0, -3, 3, 0, 0}));
  EXPECT_EQ(p.MomentaryCalibrationRounded(), (Faders{-2, 2, 0, 0, -3, 3, 0, 0}));

  p.MeasuredOffset[1] = {13, -9, 2, 2, 13, -9, 2, 2};
  p.ApplyMeasuredRun(1);
  EXPECT_DOUBLE_EQ(p.baseOffset, -2.0);  // only run 0 sets it
  EXPECT_NEAR(p.MomentaryCalibration[0], -3.1111, 1e-4);
  EXPECT_NEAR(p.MomentaryCalibration[5], 4.1111, 1e-4);
  EXPECT_EQ(p.MomentaryCalibrationRounded(), (Faders{-3, 3, 0, 0, -4, 4, 0, 0}));
}

TEST(CalibrationRuns, RunTwoCentresShrinksAndRounds) {
  CalibrationParameters p;
  // Run 2's own corrections are 0 here, so the normalisation sees these.
  p.MomentaryCalibration = {-4, 5, 1, 1, 0, 2, 1, 9};
  p.ApplyMeasuredRun(2);
  EXPECT_EQ(p.MomentaryCalibration, (std::array<double, 8>{-5, 2, -1, -1, -2, 0, -1, 5}));

  // With nothing left for the mean, the values are not shifted.
  CalibrationParameters same;
  same.MomentaryCalibration = {4, 4, 4, 4, 4, 4, 4, 4};
  same.ApplyMeasuredRun(2);
  EXPECT_EQ(same.MomentaryCalibration, (std::array<double, 8>{3, 3, 3, 3, 3, 3, 3, 3}));
}

TEST(CalibrationRuns, ThreeRunsGiveTheCorrectedValues) {
  CalibrationParameters p;
  p.MeasuredOffset = {{{20, -16, 2, 2, 29, -25, 2, 2}, {13, -9, 2, 2, 13, -9, 2, 2}, {-20, -1, 8, 2, 14, -10, -4, 2}}};
  for (int r = 0; r < 3; ++r) p.ApplyMeasuredRun(r);
  EXPECT_EQ(p.MomentaryCalibrationRounded(), (Faders{-1, 2, -1, -1, -5, 3, 0, -1}));
  // A run number outside 0..2 changes nothing.
  const auto before = p.MomentaryCalibration;
  p.ApplyMeasuredRun(3);
  p.ApplyMeasuredRun(-1);
  EXPECT_EQ(p.MomentaryCalibration, before);
}

TEST(CalibrationRuns, OffsetsThatAreAllExtremesLeaveNoBaseOffset) {
  // Every offset of run 0 is the smallest or the largest: no mean, no base
  // offset; nor has run 2's sum a mean to centre on.
  CalibrationParameters p;
  const std::array<std::int8_t, 8> ends{-128, -128, -128, -128, 127, 127, 127, 127};
  p.MeasuredOffset = {ends, ends, ends};
  for (int r = 0; r < 3; ++r) p.ApplyMeasuredRun(r);
  EXPECT_DOUBLE_EQ(p.baseOffset, 0.0);
  EXPECT_EQ(p.MomentaryCalibrationRounded(), (Faders{29, 29, 29, 29, -35, -35, -35, -35}));
}

TEST(CalibrationRuns, RoundedValuesAreLimitedToASignedByte) {
  CalibrationParameters p;
  p.MomentaryCalibration = {200, -200, 127.5, -128.5, 0, 0, 0, 0};
  EXPECT_EQ(p.MomentaryCalibrationRounded(), (Faders{127, -128, 127, -128, 0, 0, 0, 0}));
}

}  // namespace
}  // namespace trimvane::calibration
