/*
 * Runs the panel render program, found at the TRIMVANE_PANEL_RENDER path, as a separate process
 * and checks the PNG it writes, its exit code and its error text. Each call passes a model name, a
 * size written as WxH, an output path and then any state arguments. The output files go in a
 * temporary directory that lives as long as the fixture. The tests compare pixels against the
 * panel colours and against each other, and they check that arguments the program cannot parse
 * fail with a message that names them and leave no file behind.
 */
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include "PanelFixture.h"

namespace trimvane::test {
namespace {

struct RenderRun {
  int exitCode;
  QString errors;
};

class PanelRenderTest : public ::testing::Test {
 protected:
  RenderRun render(QStringList args) {
    QProcess p;
    p.start(QStringLiteral(TRIMVANE_PANEL_RENDER), args);
    EXPECT_TRUE(p.waitForFinished(60000));
    // A crash or a kill gives -1 instead of the process's exit code, so such a run never counts as
    // success. A timeout after 60 s fails the expectation, but the run result is still returned.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromLocal8Bit(p.readAllStandardError())};
  }
  QString out(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

  QTemporaryDir dir;
};

TEST_F(PanelRenderTest, RendersThePanelAtTheGivenSizeOnThePanelColour) {
  ASSERT_EQ(render({"kelm", "1148x800", out("k.png")}).exitCode, 0);
  const QImage k(out("k.png"));
  ASSERT_EQ(k.size(), QSize(1148, 800));
  // Above and below the picture the view's own background shows.
  EXPECT_EQ(k.pixelColor(3, 3), QColor(17, 17, 17));
  EXPECT_EQ(k.pixelColor(1140, 796), QColor(17, 17, 17));

  ASSERT_EQ(render({"vorn", "1602x651", out("v.png")}).exitCode, 0);
  const QImage v(out("v.png"));
  ASSERT_EQ(v.size(), QSize(1602, 651));
  EXPECT_EQ(v.pixelColor(3, 3), QColor(0, 0, 0));
  EXPECT_EQ(v.pixelColor(1598, 640), QColor(0, 0, 0));
}

// The state arguments change the picture where their control stands, and
// only there.
TEST_F(PanelRenderTest, StateArgumentsChangeThePicture) {
  ASSERT_EQ(render({"kelm", "1148x633", out("plain.png")}).exitCode, 0);
  ASSERT_EQ(render({"kelm", "1148x633", out("lit.png"), "IDKnobTranspPlay"}).exitCode, 0);
  ASSERT_EQ(render({"kelm", "1148x633", out("fader.png"), "fader:1=4096", "touch:1"}).exitCode, 0);
  const QImage plain(out("plain.png"));
  const QImage lit(out("lit.png"));
  const QImage fader(out("fader.png"));
  // Play: design (919.45, 74.15), 51 x 34; y down in the image.
  const QRect play(919, 633 - 109, 52, 36);
  EXPECT_NE(plain.copy(play), lit.copy(play));
  QImage litOutside = lit;
  QImage plainOutside = plain;
  // Blacking out the play rectangle in both copies leaves only the rest of the picture to compare,
  // so any pixel changed outside the key fails the test.
  for (QImage* img : {&litOutside, &plainOutside})
    for (int y = play.top(); y <= play.bottom(); ++y)
      for (int x = play.left(); x <= play.right(); ++x) img->setPixelColor(x, y, Qt::black);
  EXPECT_EQ(litOutside, plainOutside);
  // Fader 1's strip: x 82.38 .. 106.13.
  const QRect strip(80, 0, 30, 633 - 170);
  EXPECT_NE(plain.copy(strip), fader.copy(strip));

  // This run only has to succeed: the second model takes solo keys, encoder flags, fader 8 at 0,
  // fractional and negative angles, and touch 8 together.
  ASSERT_EQ(render({"vorn", "801x651", out("vlit.png"), "BtnSolo1Dbl", "EncoHighlightFader8Dbl", "fader:8=0",
                    "angle:AnglePot1=90", "angle:AngleVolume=-35.5", "touch:8"})
                .exitCode,
            0);
}

TEST_F(PanelRenderTest, RefusesWhatItDoesNotUnderstandWithAMessage) {
  const struct {
    QStringList args;
    const char* message;
  } cases[] = {
      {{"kelm", "100x100", "", "BtnSolo1Dbl"}, "BtnSolo1Dbl"},  // the first model has no solo keys
      {{"vorn", "100x100", "", "IDKnobTransp5"}, "IDKnobTransp5"},
      {{"kelm", "100x100", "", "fader:0=100"}, "fader:0=100"},
      {{"kelm", "100x100", "", "fader:9=100"}, "fader:9=100"},
      {{"kelm", "100x100", "", "fader:1=abc"}, "fader:1=abc"},
      {{"kelm", "100x100", "", "fader:1"}, "fader:1"},
      {{"kelm", "100x100", "", "touch:x"}, "touch:x"},
      {{"kelm", "100x100", "", "angle:AnglePot1=5"}, "AnglePot1"},
      {{"vorn", "100x100", "", "angle:AnglePot1=ten"}, "AnglePot1=ten"},
      {{"vorn", "100x100", "", "angle:AnglePot1"}, "AnglePot1"},
      {{"zorn", "100x100", ""}, "zorn"},
      {{"kelm", "100", ""}, "100"},
      {{"kelm", "0x100", ""}, "0x100"},
      {{"kelm", "100x-5", ""}, "100x-5"},
      {{"kelm", "100x100"}, "too few"},
  };
  for (const auto& c : cases) {
    QStringList args = c.args;
    // The third argument is the output path, left empty in the table. Replacing it lets the check
    // look for the file. The "too few" case has only two arguments and keeps them as they are.
    if (args.size() > 2) args[2] = out("refused.png");
    const RenderRun r = render(args);
    EXPECT_NE(r.exitCode, 0) << args.join(' ').toStdString();
    EXPECT_TRUE(r.errors.contains(QString::fromLatin1(c.message))) << r.errors.toStdString();
    EXPECT_FALSE(QFile::exists(out("refused.png"))) << args.join(' ').toStdString();
  }
  // A path inside a folder that does not exist must fail with exit code exactly 1 and a "cannot
  // write" message.
  const RenderRun unwritable = render({"kelm", "10x10", dir.filePath("no/such/folder/x.png")});
  EXPECT_EQ(unwritable.exitCode, 1);
  EXPECT_TRUE(unwritable.errors.contains("cannot write")) << unwritable.errors.toStdString();
}

}  // namespace
}  // namespace trimvane::test
