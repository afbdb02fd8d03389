// The saver screen: its layout from the settings at every show, the once-a-second tick, the passes
// of the band and what hiding restores.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <optional>
#include <set>

#include "app/Modes.h"
#include "forms/Cfg.h"
#include "forms/Scrn.h"
#include "platform/core/DateTime.h"
#include "platform/core/Random.h"
#include "platform/gui/Cursor.h"
#include "platform/gui/Screen.h"
#include "tests/support/Fixtures.h"

namespace {

// Drives the real saver form against a virtual clock and a replaced screen, then compares
// captions, fonts, colours and geometry with values worked out by hand. Start must come first in a
// test, since it puts the screen and the settings in place and creates the forms. After that, Show
// lays the form out, Clock.Advance runs the timers that fall due, and changes to the controls of
// CfgFrm act as edited settings without a new file. Expected numbers assume the default size of
// 1024 x 768 unless a test passes another.
class SaverTest : public ApplicationTest {
 protected:
  void SetUp() override {
    ApplicationTest::SetUp();
    // The expected captions are literal strings, so the formats must not follow the machine's
    // locale. With these, 13:05:09 reads 1:05:09 PM and the date reads 12/22/26.
    SetCurrentFormats(RegionalFormats(QLocale(QStringLiteral("en_US"))));
    Clock.SetNow(QDateTime(QDate(2026, 12, 22), QTime(13, 5, 9)));
  }
  void TearDown() override {
    // The forms go first, while the replaced screen and the base fixture they were created under
    // still exist.
    App->DestroyForms();
    Screen.reset();
    ApplicationTest::TearDown();
  }

  // The forms of configuration mode, so that closing the saver screen only hides it.
  void Start(const QByteArray& settings = {}, QSize size = QSize(1024, 768)) {
    // The screen is replaced before the forms are created, so they never see the machine's real
    // one. Empty settings write nothing and leave the defaults; otherwise the caller passes bare
    // key=value lines and the section header is added here.
    Screen.emplace(QRect(QPoint(0, 0), size));
    if (!settings.isEmpty()) WriteSettings("[Config]\n" + settings);
    CreateForms(Mode::Configuration);
  }

  // Valid only after Start, which creates the form behind the global pointer.
  TScrnFrm& S() { return *ScrnFrm; }
  // Line heights depend on the fonts installed, so they are measured with the label's own font
  // instead of being written as numbers.
  static int LineHeight(const TFont& font) { return QFontMetrics(font.ToQFont()).height(); }

  // Optional because it is filled by Start and not by the constructor. A second emplace destroys
  // the old override before it builds the new one.
  std::optional<ScreenOverride> Screen;
};

struct LayoutCase {
  const char* name;
  QSize screen;
};

class DefaultLayoutTest : public SaverTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(DefaultLayoutTest, EveryCoordinateFromTheSettings) {
  const QSize size = GetParam().screen;
  Start({}, size);
  S().Show();
  const int width = size.width();
  const int height = size.height();

  EXPECT_EQ(S().ClientWidth(), width);
  EXPECT_EQ(S().Color(), clBlack);
  EXPECT_EQ(S().DRLabel1->Caption(), QStringLiteral("1:05:09 PM"));
  EXPECT_EQ(S().DRLabel1->Font()->Name(), QStringLiteral("arial"));
  EXPECT_EQ(S().DRLabel1->Font()->Height(), -96);
  EXPECT_EQ(S().DRLabel1->Font()->Color(), clBlue);
  EXPECT_TRUE(S().DRLabel1->Font()->Style().testFlag(TFont::fsBold));
  // The clock's box is exactly the 96 pixels of its font height, whereas the two lines below it
  // take the full line height from the font metrics.
  EXPECT_EQ(S().DRLabel1->Height(), 96);
  EXPECT_GT(S().DRLabel1->Width(), 300);
  // Each half is rounded down on its own, which is not the same as halving the difference. For a
  // width of 1024 and a label of 301 this gives 512 - 150 = 362, while (1024 - 301) / 2 would give
  // 361.
  EXPECT_EQ(S().DRLabel1->Left(), width / 2 - S().DRLabel1->Width() / 2);
  // On a height of 768 this is 384 - 48 = 336, and on 1080 it is 540 - 48 = 492.
  EXPECT_EQ(S().DRLabel1->Top(), height / 2 - 96 / 2);
  EXPECT_TRUE(S().DRLabel1->Visible());

  EXPECT_EQ(S().Label1->Caption(), QStringLiteral("Screensaver Started at: 1:05:09 PM"));
  EXPECT_EQ(S().Label1->Font()->Height(), -13);
  EXPECT_EQ(S().Label1->Font()->Name(), QStringLiteral("arial"));
  EXPECT_EQ(S().Label1->Font()->Color(), clBlue);
  EXPECT_EQ(S().Label1->Height(), LineHeight(*S().Label1->Font()));
  EXPECT_EQ(S().Label1->Left(), width / 2 - S().Label1->Width() / 2);
  // The three lines are stacked without gaps: with the clock at 336, this one starts at 432 and
  // the date starts where this one ends.
  EXPECT_EQ(S().Label1->Top(), S().DRLabel1->Top() + 96);
  EXPECT_TRUE(S().Label1->Visible());

  EXPECT_EQ(S().DateL->Caption(), QStringLiteral("Tuesday, 12/22/26"));
  EXPECT_EQ(S().DateL->Font()->Size(), 16);
  EXPECT_EQ(S().DateL->Font()->Name(), QStringLiteral("arial"));
  EXPECT_TRUE(S().DateL->Font()->Style().testFlag(TFont::fsBold)) << "bold from the form's font";
  EXPECT_EQ(S().DateL->Font()->Color(), clBlue);
  EXPECT_EQ(S().DateL->Height(), LineHeight(*S().DateL->Font()));
  EXPECT_EQ(S().DateL->Left(), width / 2 - S().DateL->Width() / 2);
  EXPECT_EQ(S().DateL->Top(), S().Label1->Top() + S().Label1->Height());
  EXPECT_TRUE(S().DateL->Visible());

  EXPECT_EQ(S().Banner1->RText(), QStringLiteral("Coming soon"));
  EXPECT_EQ(S().Banner1->RFont()->Name(), QStringLiteral("arial"));
  EXPECT_EQ(S().Banner1->RFont()->Size(), 16);
  // Red is the low byte of a TColor, so this value is full blue and green without red.
  EXPECT_EQ(S().Banner1->RFont()->Color(), 0xFFFF00);
  EXPECT_TRUE(S().Banner1->RFont()->Style().testFlag(TFont::fsBold));
  EXPECT_EQ(S().Banner1->Height(), 42);
  EXPECT_EQ(S().Banner1->Width(), width);
  EXPECT_EQ(S().Banner1->Top(), height - 42);
  EXPECT_EQ(S().Banner1->Left(), 0);
  EXPECT_EQ(S().Banner1->Color(), clBlack);
  // The interval is 201 minus the speed setting, so 101 corresponds to a setting of 100.
  EXPECT_EQ(S().Banner1->Speed(), 101);
}

INSTANTIATE_TEST_SUITE_P(Screens, DefaultLayoutTest,
                         ::testing::Values(LayoutCase{"1024x768", QSize(1024, 768)},
                                           LayoutCase{"1920x1080", QSize(1920, 1080)}),
                         CaseName<DefaultLayoutTest::ParamType>);

// The clock's top is worked out from the heights the two lines have before Show gives them their
// fonts. The first show therefore misses its target by whatever they grow, and the next one,
// starting from the grown heights, hits it.
TEST_F(SaverTest, BottomUsesTheLineHeightsFromBeforeThisShow) {
  Start("ClockPos=Bottom\nBanPos=0\n");
  const int storedLabel = S().Label1->Height();
  const int storedDate = S().DateL->Height();
  EXPECT_EQ(storedDate, 13);
  S().Show();
  // The stack should end 5 pixels above the bottom edge. If both stored heights were 13, the top
  // would be 768 - (96 + 13 + 13 + 5) = 641. With the band at the top, the sum has no term for its
  // 42 pixels.
  EXPECT_EQ(S().DRLabel1->Top(), 768 - (96 + storedLabel + storedDate + 5));
  // The date line grew on the first show, so it ends below where the rule aimed it.
  const int growth = (S().Label1->Height() - storedLabel) + (S().DateL->Height() - storedDate);
  EXPECT_GT(growth, 0);
  EXPECT_EQ(S().DateL->Top() + S().DateL->Height(), 768 - 5 + growth);
  S().Close();
  S().Show();
  EXPECT_EQ(S().DateL->Top() + S().DateL->Height(), 768 - 5) << "lines that keep their heights";
}

struct PositionCase {
  const char* name;
  const char* settings;
  int clockTop;  // -1: centred
  int bandTop;   // -1: at the bottom
};

class PositionTest : public SaverTest, public ::testing::WithParamInterface<PositionCase> {};

TEST_P(PositionTest, ClockAndBand) {
  const PositionCase& c = GetParam();
  Start(c.settings);
  S().Show();
  // The marker is tested as below zero because 0 is a real position, the top edge. Centred means
  // 336 here, and a band at the bottom starts at 726.
  EXPECT_EQ(S().DRLabel1->Top(), c.clockTop < 0 ? 768 / 2 - 96 / 2 : c.clockTop);
  EXPECT_EQ(S().Banner1->Top(), c.bandTop < 0 ? 768 - 42 : c.bandTop);
}

// ClockPos is compared with regard to case, and a value that is not recognised falls back to the
// centre. In the last case both controls start at 0: neither makes room for the other.
INSTANTIATE_TEST_SUITE_P(
    Cases, PositionTest,
    ::testing::Values(PositionCase{"top", "ClockPos=Top\n", 0, -1},
                      PositionCase{"lower case bottom is centred", "ClockPos=bottom\n", -1, -1},
                      PositionCase{"free text is centred", "ClockPos=somewhere\n", -1, -1},
                      PositionCase{"band on top", "BanPos=0\n", -1, 0},
                      PositionCase{"clock and band both on top", "BanPos=0\nClockPos=Top\n", 0, 0}),
    CaseName<PositionTest::ParamType>);

// The monitors change while the saver shows: the platform sizes the form to the new primary screen
// and its resize handler places the controls where a show at that size puts them.
struct ScreenChangeCase {
  const char* name;
  QByteArray settings;
  QRect screen;  // the primary screen after the change
};

class ScreenChangeTest : public SaverTest,
                         public ::testing::WithParamInterface<ScreenChangeCase> {};

TEST_P(ScreenChangeTest, LaysOutAsAShowAtTheNewSizeAndTakesTheStartAgain) {
  Start(GetParam().settings);
  S().Show();
  // A made-up start, so that a handler that leaves StartPos alone is noticed unless the pointer
  // happens to stand at this very point.
  StartPos = TSmallPoint{500, 400};
  // The new screen must be in place before the form is sized and the handler runs. The first show
  // has already settled the line heights, so the bottom layout compared below does not shift
  // between the handler and the next show.
  Screen.emplace(GetParam().screen);
  S().setGeometry(GetParam().screen);
  S().FormResize(&S());
  const QRect clock = S().DRLabel1->geometry();
  const QRect band = S().Banner1->geometry();
  const QRect started = S().Label1->geometry();
  const QRect date = S().DateL->geometry();
  // The start is taken again where the pointer stands, measured from the new primary's corner.
  QPoint cursor;
  GetCursorPos(cursor);
  EXPECT_EQ(StartPos.x, cursor.x());
  EXPECT_EQ(StartPos.y, cursor.y());

  S().Hide();
  S().Show();
  EXPECT_EQ(S().DRLabel1->geometry(), clock);
  EXPECT_EQ(S().Banner1->geometry(), band);
  EXPECT_EQ(S().Label1->geometry(), started);
  EXPECT_EQ(S().DateL->geometry(), date);
  // QRect::bottom is the last row inside the rectangle, top + height - 1. On a height of 600 the
  // band starts at 558 and ends at 599, which is just allowed.
  EXPECT_LE(band.bottom(), GetParam().screen.height() - 1) << "the band stays on the screen";
}

// The second case moves the screen's origin as well as its size. Control geometry is relative to
// the form, so an offset of 1024 must not appear in it.
INSTANTIATE_TEST_SUITE_P(
    Changes, ScreenChangeTest,
    ::testing::Values(ScreenChangeCase{"smaller", {}, QRect(0, 0, 800, 600)},
                      ScreenChangeCase{"another made primary", {}, QRect(1024, 0, 1280, 1024)},
                      ScreenChangeCase{"bottom clock on a smaller screen", "ClockPos=Bottom\n",
                                       QRect(0, 0, 800, 600)},
                      ScreenChangeCase{"top clock, band on top", "ClockPos=Top\nBanPos=0\n",
                                       QRect(0, 0, 640, 480)}),
    CaseName<ScreenChangeTest::ParamType>);

TEST_F(SaverTest, LinesAndClockHiddenFromTheFirstShow) {
  Start("EnableClock=0\nStartScreen=0\nDate=0\n");
  S().Show();
  EXPECT_FALSE(S().DRLabel1->isVisible());
  EXPECT_FALSE(S().Label1->isVisible());
  EXPECT_FALSE(S().DateL->isVisible()) << "stored hidden";
  S().Close();
  // The boxes are changed on the configuration form while the saver is hidden, and the next Show
  // has to read them from there and turn lines that were hidden back on.
  CfgFrm->DateChk->setChecked(true);
  CfgFrm->CheckBox1->setChecked(true);
  S().Show();
  EXPECT_TRUE(S().Label1->isVisible());
  EXPECT_TRUE(S().DateL->isVisible());
}

// A hidden clock still takes up its 96 pixels, so the line beneath it stays at 336 + 96 = 432
// instead of moving up.
TEST_F(SaverTest, PositionsDoNotDependOnVisibility) {
  Start();
  S().Show();
  const QRect label = S().Label1->geometry();
  const QRect date = S().DateL->geometry();
  S().Close();
  CfgFrm->EnableCl->setChecked(false);
  CfgFrm->CheckBox1->setChecked(false);
  CfgFrm->DateChk->setChecked(false);
  S().Show();
  EXPECT_FALSE(S().DRLabel1->Visible());
  EXPECT_FALSE(S().Label1->Visible());
  EXPECT_FALSE(S().DateL->Visible());
  EXPECT_EQ(S().Label1->geometry(), label);
  EXPECT_EQ(S().DateL->geometry(), date);
}

struct SpeedCase {
  const char* name;
  int banner;
  int interval;
};

class BandSpeedTest : public SaverTest, public ::testing::WithParamInterface<SpeedCase> {};

// A setting of 10 gives 201 - 10 = 191 and 200 gives 1. For 1000 the difference is -799, which is
// raised to 1.
TEST_P(BandSpeedTest, StepIntervalIs201MinusTheSettingAtLeast1) {
  Start(QByteArray("Banner=") + QByteArray::number(GetParam().banner) + "\n");
  S().Show();
  EXPECT_EQ(S().Banner1->Speed(), GetParam().interval);
  // Checked apart from Speed, because the value must also reach the timer that makes the steps.
  EXPECT_EQ(S().Banner1->Timer().Interval(), GetParam().interval);
}

INSTANTIATE_TEST_SUITE_P(Cases, BandSpeedTest,
                         ::testing::Values(SpeedCase{"slowest", 10, 191}, SpeedCase{"200", 200, 1},
                                           SpeedCase{"fastest", 1000, 1}),
                         CaseName<BandSpeedTest::ParamType>);

TEST_F(SaverTest, TickAdvancesTheClockAndGrowsItToTheRight) {
  // Two seconds before ten o'clock, so that the second tick adds a digit to the hour and widens
  // the caption.
  Clock.SetNow(QDateTime(QDate(2026, 12, 22), QTime(9, 59, 58)));
  Start();
  S().Show();
  const int left = S().DRLabel1->Left();
  const int top = S().DRLabel1->Top();
  const int width = S().DRLabel1->Width();
  Clock.Advance(1000);
  EXPECT_EQ(S().DRLabel1->Caption(), QStringLiteral("9:59:59 AM"));
  Clock.Advance(1000);
  EXPECT_EQ(S().DRLabel1->Caption(), QStringLiteral("10:00:00 AM"));
  // The tick changes the caption but does not lay the form out again, so the left edge keeps the
  // place computed for the shorter text.
  EXPECT_EQ(S().DRLabel1->Left(), left);
  EXPECT_EQ(S().DRLabel1->Top(), top);
  EXPECT_GT(S().DRLabel1->Width(), width);
  // The start time is fixed at the show and does not follow the ticks.
  EXPECT_EQ(S().Label1->Caption(), QStringLiteral("Screensaver Started at: 9:59:58 AM"));
}

TEST_F(SaverTest, RandomColoursFromTheThreeDrawsInOrder) {
  Start("RandomCB=1\nCloRC=1\n");
  S().Show();
  for (int second = 1; second <= 5; ++second) {
    Clock.Advance(1000);
    // The tick reseeded from this very time of day, so the same draws come again.
    Randomize();
    // The order of the three draws matters, since each feeds one channel of both colours.
    const int a = Random(255);
    const int b = Random(255);
    const int c = Random(255);
    const TColor screen = S().Color();
    // The casts wrap at 256: a draw of 200 doubles to 400 and is stored as 144, still even.
    // Halving the middle draw keeps green at 127 or less. The text colour below takes the same
    // draws unscaled.
    EXPECT_EQ(screen, RGBColor(std::uint8_t(2 * a), std::uint8_t(b / 2), std::uint8_t(2 * c)));
    EXPECT_EQ(screen & 0x01, 0) << "red is even";
    EXPECT_EQ((screen >> 16) & 0x01, 0) << "blue is even";
    EXPECT_LE((screen >> 8) & 0xFF, 127);
    EXPECT_EQ(S().Banner1->Color(), screen);
    const TColor text = RGBColor(std::uint8_t(a), std::uint8_t(b), std::uint8_t(c));
    EXPECT_EQ(S().DRLabel1->Font()->Color(), text);
    EXPECT_EQ(S().Label1->Font()->Color(), text);
    EXPECT_EQ(S().DateL->Font()->Color(), text);
  }
}

// Each box draws only its own colours.
struct RandomBoxCase {
  const char* name;
  const char* settings;
  bool screenChanges;
  bool clockChanges;
};

class RandomBoxTest : public SaverTest, public ::testing::WithParamInterface<RandomBoxCase> {};

TEST_P(RandomBoxTest, ChangesOnlyItsOwnColour) {
  Start(GetParam().settings);
  S().Show();
  std::set<TColor> screens;
  std::set<TColor> clocks;
  // Colours are collected only after a tick, so the colour set at the show is not counted. A set
  // of one means that the ticks left the colour alone. The seed comes from the virtual time, which
  // makes the outcome repeatable.
  for (int second = 1; second <= 5; ++second) {
    Clock.Advance(1000);
    screens.insert(S().Color());
    clocks.insert(S().DRLabel1->Font()->Color());
  }
  EXPECT_EQ(screens.size() > 1, GetParam().screenChanges) << screens.size() << " screen colours";
  EXPECT_EQ(clocks.size() > 1, GetParam().clockChanges) << clocks.size() << " clock colours";
}

INSTANTIATE_TEST_SUITE_P(Boxes, RandomBoxTest,
                         ::testing::Values(RandomBoxCase{"screen", "RandomCB=1\n", true, false},
                                           RandomBoxCase{"clock", "CloRC=1\n", false, true}),
                         CaseName<RandomBoxTest::ParamType>);

TEST_F(SaverTest, WithoutRandomColoursTheTickStillSetsTheBandColour) {
  Start("RandomCB=1\nScreenColor=255\n");
  S().Show();
  // Green is planted here so that finding 255 on the band afterwards proves that the tick wrote
  // it, and not the show.
  S().Banner1->SetColor(clGreen);
  // The box is cleared while the saver is showing, so the tick must look at it afresh.
  CfgFrm->RandomCB->setChecked(false);
  Clock.Advance(1000);
  EXPECT_EQ(S().Color(), 255);
  EXPECT_EQ(S().Banner1->Color(), 255);
  EXPECT_EQ(S().DRLabel1->Font()->Color(), clBlue) << "text colours stay as set at show";
}

TEST_F(SaverTest, DateAndTimeInFrontOfTheMessageFromTheFirstTick) {
  Start("BannerClock=1\n");
  S().Show();
  EXPECT_EQ(S().Banner1->RText(), QStringLiteral("Coming soon"));
  Clock.Advance(1000);
  EXPECT_EQ(S().Banner1->RText(),
            QStringLiteral("Today is 12/22/26 - Current time is 1:05:10 PM - Coming soon"));
  // The new message is picked up at the next tick without another show. The prefix has 49
  // characters, so of the 255 letters only 206 remain and the whole text is cut at 255.
  CfgFrm->Edit1->setText(QString(255, u'm'));
  Clock.Advance(1000);
  const QString prefix = QStringLiteral("Today is 12/22/26 - Current time is 1:05:11 PM - ");
  EXPECT_EQ(S().Banner1->RText(), prefix + QString(255 - prefix.size(), u'm'));
}

TEST_F(SaverTest, EachPassStartsTheNext) {
  Start();
  S().Show();
  // A pass has 66 steps of 101 ms, 6666 ms in all. One millisecond earlier 65 steps are done; the
  // last step sets the counter back to 0 and leaves the timer running.
  Clock.Advance(101 * 66 - 1);
  EXPECT_EQ(S().Banner1->CurrentStep(), 65);
  Clock.Advance(1);
  EXPECT_EQ(S().Banner1->CurrentStep(), 0);
  EXPECT_TRUE(S().Banner1->Timer().Enabled());
  Clock.Advance(101 * 3);
  EXPECT_EQ(S().Banner1->CurrentStep(), 3);
}

TEST_F(SaverTest, HideRestoresAndTheBandRunsOnIntoTheNextShow) {
  Start();
  // The display count is a running counter, so the test compares it with its value before the show
  // and not with a fixed number.
  const int cursorBefore = CursorDisplayCount();
  S().Show();
  EXPECT_EQ(CursorDisplayCount(), cursorBefore - 1);
  EXPECT_TRUE(bool(App->OnMessage));
  EXPECT_TRUE(S().tmrTick->Enabled());
  Clock.Advance(101 * 10);
  EXPECT_EQ(S().Banner1->CurrentStep(), 10);

  S().Close();
  EXPECT_FALSE(S().isVisible());
  // In configuration mode closing the saver must leave the application running.
  EXPECT_FALSE(App->Terminated());
  EXPECT_FALSE(bool(App->OnMessage));
  EXPECT_FALSE(S().tmrTick->Enabled());
  EXPECT_EQ(CursorDisplayCount(), cursorBefore);
  // Only the clock's timer stopped on closing. Five more intervals bring the band from step 10 to
  // 15, exactly on a step boundary.
  Clock.Advance(101 * 5);
  EXPECT_EQ(S().Banner1->CurrentStep(), 15) << "the band keeps running while hidden";

  CfgFrm->Edit1->setText(QStringLiteral("Back soon"));
  CfgFrm->spnBanner->SetValue(200);
  CfgFrm->Edit1Font().SetColor(clRed);
  CfgFrm->ScreenDialog->SetColor(clNavy);
  S().Show();
  EXPECT_EQ(S().Banner1->CurrentStep(), 15) << "the pass under way goes on";
  EXPECT_EQ(S().Banner1->RText(), QStringLiteral("Back soon"));
  EXPECT_EQ(S().Banner1->Speed(), 1);
  EXPECT_EQ(S().Banner1->RFont()->Color(), clRed);
  EXPECT_EQ(S().Banner1->Color(), clNavy);
  // At the new interval of 1 ms, five milliseconds make five steps, from 15 to 20.
  Clock.Advance(5);
  EXPECT_EQ(S().Banner1->CurrentStep(), 20);
  S().Close();
  // One more round shows that each hide undoes exactly one show; an unmatched change would add up
  // in the count.
  S().Show();
  S().Close();
  EXPECT_EQ(CursorDisplayCount(), cursorBefore);
}

}  // namespace
