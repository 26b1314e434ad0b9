// The second model's page picture as a user sees it: panel-render's PNGs
// and the panel view itself, with both real layers. A few states are kept
// as screenshots for review.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include "VornArtworkSupport.h"
#include "panel/VornView.h"
#include "panelstate/PanelState.h"

namespace trimvane::test {
namespace {


class VornRenderTest : public ::testing::Test {
 protected:
  // Renders the second model at 1602 x 1302 (scale 2, no offsets) with the
  // given state arguments; the PNG is also kept as screenshot `shot`.
  QImage render(const char* shot, QStringList state) {
    const QString png = dir.filePath(QString::fromLatin1(shot) + ".png");
    QProcess p;
    p.start(QStringLiteral(TRIMVANE_PANEL_RENDER), QStringList{"vorn", "1602x1302", png} + state);
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QImage image(png);
    const QString shots = QStringLiteral(TRIMVANE_SCREENSHOT_DIR);
    QDir().mkpath(shots);
    QFile::remove(shots + "/vorn-panel-" + shot + ".png");
    QFile::copy(png, shots + "/vorn-panel-" + shot + ".png");
    return image;
  }

  QTemporaryDir dir;
};

TEST_F(VornRenderTest, PanelRenderShowsBothLayersInPlace) {
  const QImage plain = render("plain", {});
  ASSERT_EQ(plain.size(), QSize(1602, 1302));
  // Static layer: the outline, a separator, the 0 dB tick of scale 1.
  EXPECT_GE(brightestAround(plain, 300, 17.35).alpha(), 250);
  EXPECT_TRUE(near(brightestAround(plain, 115.58, 472.78), kWhite));
  EXPECT_TRUE(near(brightestAround(plain, 115.79, 305.92), kWhite));
  // Live layer: the copy-blend face and the black beside it, a grey cap at
  // its initial place, the record dot and the stop square.
  EXPECT_EQ(at(plain, 739.33, 591.45), kWhite);
  EXPECT_EQ(at(plain, 739.33, 577.0), kBlack);
  EXPECT_TRUE(near(at(plain, 142.75 + 11.87, 198.9 + 24.1), rgbF(0.894, 0.894, 0.894), 8));
  EXPECT_EQ(at(plain, 739.37, 249.25), rgbF(0.8, 0.09, 0.098));
  EXPECT_EQ(at(plain, 740.37, 155.8), rgbF(0.114, 0.114, 0.106));

  const QImage lit = render("lit", {"IDKnobTranspPlay", "IDKnobFaderLowerLeft3", "BtnSolo3Dbl", "EncoHighlightFader2",
                                    "EncoHighlightFader2Dbl", "touch:5", "fader:5=4096", "angle:AnglePot1=20"});
  EXPECT_TRUE(near(at(lit, 715.5, 203.05), rgbF(1, 0.412, 0)));
  EXPECT_TRUE(near(at(lit, 203.6, 458.7), rgbF(0, 0.475, 1)));
  EXPECT_TRUE(near(at(lit, 376.6 + 11.88, (4096 - 2048) / kRawStepsPerDesignUnit + VornPanel::FaderCentre + 24.1), rgbF(1, 0.502, 0)));
  EXPECT_TRUE(near(at(lit, 154.78 + 0.57 * 18.96, 553.21), rgbF(1, 0.647, 0.404), 6));
  // Everything the state does not touch is as in the plain picture.
  EXPECT_EQ(plain.copy(0, 1200, 1602, 102), lit.copy(0, 1200, 1602, 102));

  render("all-lit", [] {
    QStringList all;
    for (const PanelFlagName& f : VornPanel::Flags()) all << QString::fromLatin1(f.name);
    return all << "touch:1" << "touch:8" << "fader:1=0" << "fader:8=4096" << "angle:AngleVolume=-35";
  }());
}

TEST_F(VornRenderTest, TheViewFitsTheDesignAndPaintsTheRealLayers) {
  VornView view;
  view.resize(1602, 651);
  QImage image(1602, 651, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    view.Paint(painter);
  }
  EXPECT_DOUBLE_EQ(view.DrawScale(), 1);
  EXPECT_DOUBLE_EQ(view.DrawOffsetX(), 400.5);
  EXPECT_DOUBLE_EQ(view.DrawOffsetY(), 0);
  // Mode Pan's face, and the black margin left of the picture.
  EXPECT_EQ(image.pixelColor(400 + 739, 651 - 592), kWhite);
  EXPECT_EQ(image.pixelColor(200, 300), kBlack);
  // The stop square.
  EXPECT_EQ(image.pixelColor(400 + 740, 651 - 156), rgbF(0.114, 0.114, 0.106));
}

}  // namespace
}  // namespace trimvane::test
