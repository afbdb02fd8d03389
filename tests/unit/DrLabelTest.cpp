// The three-dimensional label: a new label, its frame, its shadow, hidden text, and blinking on
// virtual time, including a label read from stored settings.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QMetaProperty>
#include <limits>

#include "controls/DrLabel.h"
#include "platform/core/Exceptions.h"
#include "platform/gui/Form.h"
#include "platform/gui/FormDescription.h"
#include "platform/gui/FormReader.h"
#include "tests/support/Fixtures.h"

namespace {

// Checks the label by painting a form into an image and counting or bounding coloured pixels, and
// by moving a virtual clock and then reading the font colour. DrLabelTest supplies a shown white
// form, a maker of labels and the render helper; the parameterised fixtures derive from it and add
// a case table. Time moves by Clock.Advance, so a change can be tested one millisecond before it
// and at it. The blink tests rest on one rule: blinking changes the label's font colour, and text
// whose font colour equals the label's colour is not drawn.
class TTestForm : public TForm {
 public:
  TTestForm() = default;
};

// QColor::rgb() gives an alpha of 255, and so does a pixel read from the RGB32 image that Render
// makes, so the two can be compared with a plain ==.
QRgb Rgb(TColor color) { return ColorToQColor(color).rgb(); }

// QRect's bottom() and right() are the last row and column inside it, hence the <= in both loops.
// The area has to lie inside the image, as pixel() has no valid colour to give outside it.
int CountPixels(const QImage& image, const QRect& area, QRgb color) {
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) count += image.pixel(x, y) == color;
  }
  return count;
}

// The smallest rectangle holding the pixels of area that pass the test.
template <class Test>
QRect Bounds(const QImage& image, const QRect& area, Test&& test) {
  // A default QRect is null, and uniting it with another rectangle yields the other, so the first
  // match sets the box and later ones widen it. Without a match the result stays empty.
  QRect found;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (test(QColor(image.pixel(x, y)))) found |= QRect(x, y, 1, 1);
    }
  }
  return found;
}

// On white, red text blends towards pink and blue text towards light blue.
bool Reddish(const QColor& c) { return c.red() > c.blue() + 40; }
// The margin of 40 keeps out white, black and grey, whose red and blue are equal, and the faintest
// blended edges: (200, 200, 255) differs by 55 and counts, (220, 220, 255) differs by 35 and does
// not.
bool Bluish(const QColor& c) { return c.blue() > c.red() + 40; }
// Exact, so even the faintest edge pixel counts and the bounds hold the whole glyph. It works on a
// white background only.
bool Inked(const QColor& c) { return c.rgb() != qRgb(255, 255, 255); }

// Labels are made with new and have Form as parent, which deletes them; a test deletes one itself
// only to see what that frees.
class DrLabelTest : public ApplicationTest {
 protected:
  void SetUp() override {
    ApplicationTest::SetUp();
    Form.resize(400, 200);
    Form.SetColor(clWhite);
    Form.Font()->SetName(QStringLiteral("Courier New"));
    // The tests ask for more than 20 pixels in the pure text colour and more than 10 in the pure
    // shadow colour. A small or thin font is mostly blended edges and could miss those counts.
    Form.Font()->SetHeight(-40);
    Form.Font()->SetStyle(TFont::fsBold);
    Form.Font()->SetColor(clBlack);
    // On the screen: a label holds its blink timer only there.
    Form.Show();
  }

  // A label of its own colours at (10, 10): blue text with a red shadow on white.
  TDRLabel* NewLabel(const QString& caption) {
    auto* label = new TDRLabel(&Form);
    label->SetBounds(10, 10, label->Width(), label->Height());
    label->SetColor(clWhite);
    label->Font()->SetColor(clBlue);
    label->SetShadowColor(clRed);
    // AutoSize is on in a new label, so the caption makes it take the size of its text. Tests that
    // need a fixed size turn AutoSize off before they set the bounds.
    label->SetCaption(caption);
    return label;
  }

  // Paints the form and its labels as they stand now, without waiting for a repaint on the screen.
  // Each call makes a new image, so an earlier picture keeps the earlier state.
  QImage Render() {
    QImage image(Form.size(), QImage::Format_RGB32);
    Form.render(&image);
    return image;
  }

  TColor FontColor(const TDRLabel* label) const { return label->Font()->Color(); }

  TTestForm Form;
};

TEST_F(DrLabelTest, NewLabel) {
  // Made directly, since NewLabel would replace the very colours that are checked here.
  auto* label = new TDRLabel(&Form);
  EXPECT_EQ(label->geometry().size(), QSize(66, 18));
  EXPECT_EQ(label->Deep(), 1);
  EXPECT_EQ(label->HiColor(), clBlue);
  EXPECT_EQ(label->LoColor(), clNavy);
  EXPECT_TRUE(label->Ctl3D());
  EXPECT_EQ(label->ShadowColor(), clBtnHighlight);
  EXPECT_EQ(label->Blink(), TDRLabel::blNone);
  EXPECT_EQ(label->BlinkInterval(), 300);
  EXPECT_EQ(label->Border(), TDRLabel::boNone);
  // The font follows the form from the outset, the saved colour does not. Starting blHiLo on a new
  // label therefore turns its text from the form's colour to clWindowText.
  EXPECT_EQ(label->SavedColor(), clWindowText) << "a new font's colour, not the parent's";
  EXPECT_EQ(FontColor(label), clBlack) << "the parent's font";
  EXPECT_EQ(Clock.ActiveTimers(), 0);
}

TEST_F(DrLabelTest, PublishesItsOwnSettingsAfterTheLabels) {
  const QMetaObject* meta = &TDRLabel::staticMetaObject;
  QStringList names;
  // The meta-object counts inherited properties too and lists those of base classes first, each
  // class in order of declaration. Hence the count from the end: the last 8 are the label's own,
  // and the 10 before them come from its base.
  for (int i = 0; i < meta->propertyCount(); ++i) names << meta->property(i).name();
  const QStringList label{"Alignment",   "AutoSize",   "Caption",       "Color",       "Font",
                          "ParentColor", "ParentFont", "ShowAccelChar", "Transparent", "WordWrap"};
  // The stored settings in kTitle keep this same order. BlinkInterval stands before Blink, so a
  // reader going down the list has set the interval by the time blinking starts.
  const QStringList own{"HiColor",       "LoColor", "Border",      "Ctl3D",
                        "BlinkInterval", "Blink",   "ShadowColor", "Deep"};
  EXPECT_EQ(names.mid(names.size() - own.size()), own);
  EXPECT_EQ(names.mid(names.size() - own.size() - label.size(), label.size()), label);
}

TEST_F(DrLabelTest, DeepTakesOnlyOneAndTwo) {
  TDRLabel* label = NewLabel(QString());
  // A refused value leaves the old one in place. Starting from 1, this loop cannot tell that from
  // a fallback to 1; the step from 2 to 0 below can.
  for (const quint8 deep : {0, 3, 255}) {
    label->SetDeep(deep);
    EXPECT_EQ(label->Deep(), 1) << int(deep);
  }
  label->SetDeep(2);
  EXPECT_EQ(label->Deep(), 2);
  label->SetDeep(0);
  EXPECT_EQ(label->Deep(), 2);
}

struct FrameCase {
  const char* name;
  TDRLabel::TDRBorder border;
  bool transparent;
  TColor topLeft;  // clWhite: no frame
  TColor bottomRight;
};

class DrLabelFrameTest : public DrLabelTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(DrLabelFrameTest, LiesOnePixelInsideTheRightAndBottomEdges) {
  const FrameCase& c = GetParam();
  // With a yellow form and a silver label, the background alone tells whether the label painted
  // its own colour.
  Form.SetColor(clYellow);
  TDRLabel* label = NewLabel(QString());
  // Turned off before the bounds are set, or the label could fit itself to its empty caption
  // instead of staying 20 by 10.
  label->SetAutoSize(false);
  label->SetBounds(10, 10, 20, 10);
  label->SetColor(clSilver);
  label->SetTransparent(c.transparent);
  label->SetBorder(c.border);
  const TColor background = c.transparent ? clYellow : clSilver;
  // clWhite stands for "no frame" in the case table. Neither background is white, so the mark is
  // replaced by the colour that really shows there.
  const TColor first = c.topLeft == clWhite ? background : c.topLeft;
  const TColor second = c.bottomRight == clWhite ? background : c.bottomRight;
  const QImage image = Render();
  const int w = 20;
  const int h = 10;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      TColor expected = background;
      // At 20 by 10 the first colour covers row 0 for x 0 to 17 and column 0 for y 0 to 7. The
      // second covers column 18 for y 0 to 8 and row 8 for x 0 to 18, so the corners (18, 0) and
      // (0, 8) belong to it. Column 19 and row 9 stay background.
      if ((y == 0 && x <= w - 3) || (x == 0 && y <= h - 3)) {
        expected = first;
      } else if ((x == w - 2 && y <= h - 2) || (y == h - 2 && x <= w - 2)) {
        expected = second;
      }
      EXPECT_EQ(image.pixel(10 + x, 10 + y), Rgb(expected)) << "at " << x << "," << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DrLabelFrameTest,
    ::testing::Values(FrameCase{"none", TDRLabel::boNone, false, clWhite, clWhite},
                      FrameCase{"single", TDRLabel::boSingle, false, clWindowFrame, clWindowFrame},
                      FrameCase{"raised", TDRLabel::boRaised, false, clBtnHighlight, clBtnShadow},
                      FrameCase{"lowered", TDRLabel::boLowered, false, clBtnShadow, clBtnHighlight},
                      FrameCase{"lowered, transparent", TDRLabel::boLowered, true, clBtnShadow,
                                clBtnHighlight}),
    CaseName<DrLabelFrameTest::ParamType>);

class DrLabelShadowTest : public DrLabelTest, public ::testing::WithParamInterface<int> {};

TEST_P(DrLabelShadowTest, SitsDeepPixelsRightAndDownUnderTheFace) {
  const int deep = GetParam();
  TDRLabel* label = NewLabel(QStringLiteral("H"));
  label->SetAutoSize(false);
  // Ten spare pixels each way, so that a shadow 2 pixels off is not cut at the label's edge, which
  // would falsify the bounds.
  label->SetBounds(10, 10, label->Width() + 10, label->Height() + 10);
  label->SetDeep(quint8(deep));
  // The picture without a shadow gives the box of the face alone, against which the second picture
  // is measured.
  label->SetCtl3D(false);
  const QRect area = label->geometry();
  const QRect face = Bounds(Render(), area, Inked);
  ASSERT_FALSE(face.isEmpty());

  label->SetCtl3D(true);
  const QImage image = Render();
  // If the face covered x 12 to 30 with a depth of 2, all ink would reach from 12 to 32, the red
  // from 14 to 32 and the blue from 12 to 30. The face itself must not move when the shadow is
  // added.
  EXPECT_EQ(Bounds(image, area, Inked), face.adjusted(0, 0, deep, deep));
  EXPECT_EQ(Bounds(image, area, Reddish), face.translated(deep, deep)) << "the shadow's own";
  EXPECT_EQ(Bounds(image, area, Bluish), face) << "the face on top";
}

INSTANTIATE_TEST_SUITE_P(Deep, DrLabelShadowTest, ::testing::Values(1, 2));

TEST_F(DrLabelTest, AutoSizeLeavesTheLastShadowColumnsOutside) {
  TDRLabel* label = NewLabel(QStringLiteral("HH"));
  // The depth goes in before the longer caption, so it is already 2 when that caption has the
  // label measured again. The width is still the text's advance alone.
  label->SetDeep(2);
  label->SetCaption(QStringLiteral("HHH"));
  const QFontMetrics metrics(label->Font()->ToQFont());
  EXPECT_EQ(label->geometry(),
            QRect(10, 10, metrics.horizontalAdvance(QStringLiteral("HHH")), metrics.height()));
  const QImage image = Render();
  // topRight() is the last column inside the label, so one pixel further right is the first
  // outside. The shadow is cut off at the label's edge and leaves the form beside it white.
  const QRect outside = QRect(label->geometry().topRight() + QPoint(1, 0), QSize(4, 60));
  EXPECT_EQ(CountPixels(image, outside, Rgb(clWhite)), outside.width() * outside.height());
}

struct HiddenCase {
  const char* name;
  TColor fontColor;
  TColor color;
  bool transparent;
  bool drawn;
};

class DrLabelHiddenTextTest : public DrLabelTest,
                              public ::testing::WithParamInterface<HiddenCase> {};

// The text is hidden when the two TColor values are equal, not when they look the same: clWhite on
// clWindow is still drawn. The label's colour counts even when it is not painted, so red text on a
// transparent red label stays hidden over the yellow form.
TEST_P(DrLabelHiddenTextTest, FontColourEqualToTheLabelsHidesShadowAndFace) {
  const HiddenCase& c = GetParam();
  Form.SetColor(clYellow);
  TDRLabel* label = NewLabel(QStringLiteral("HH"));
  // Nothing else in these cases is blue, so a blue pixel proves that the shadow was drawn. White
  // text on a white window could prove nothing by its face.
  label->SetShadowColor(clBlue);
  label->SetBorder(TDRLabel::boSingle);
  label->Font()->SetColor(c.fontColor);
  label->SetColor(c.color);
  label->SetTransparent(c.transparent);
  const QImage image = Render();
  const QRect area = label->geometry();
  EXPECT_EQ(CountPixels(image, area, Rgb(clBlue)) > 0, c.drawn) << "the shadow";
  EXPECT_EQ(image.pixel(area.topLeft()), Rgb(clWindowFrame)) << "the frame all the same";
  // This pixel lies outside the frame, which ends one pixel before the right and bottom edges, so
  // it shows the background.
  EXPECT_EQ(image.pixel(area.bottomRight()), Rgb(c.transparent ? clYellow : c.color));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DrLabelHiddenTextTest,
    ::testing::Values(HiddenCase{"same colour", clRed, clRed, false, false},
                      HiddenCase{"same colour over another parent", clRed, clRed, true, false},
                      HiddenCase{"same system colour", clWindow, clWindow, false, false},
                      HiddenCase{"system and explicit that look alike", clWhite, clWindow, false,
                                 true}),
    CaseName<DrLabelHiddenTextTest::ParamType>);

TEST_F(DrLabelTest, DisabledFaceInGrayTextShadowAsUsual) {
  TDRLabel* label = NewLabel(QStringLiteral("HH"));
  label->SetEnabled(false);
  const QImage image = Render();
  const QRect area = label->geometry();
  EXPECT_GT(CountPixels(image, area, Rgb(clGrayText)), 20);
  EXPECT_GT(CountPixels(image, area, Rgb(clRed)), 10) << "the shadow's fringe";
  EXPECT_EQ(CountPixels(image, area, Rgb(clBlue)), 0);
}

TEST_F(DrLabelTest, TransparentOverAParentWhoseColourChanges) {
  TDRLabel* label = NewLabel(QStringLiteral("HH"));
  label->SetColor(clRed);
  label->SetShadowColor(clBlack);
  label->SetTransparent(true);
  const QRect area = label->geometry();
  // Two colours in turn: a label that kept the background of its first painting would still show
  // green in its corner in the second round.
  for (const TColor screen : {clGreen, clYellow}) {
    Form.SetColor(screen);
    const QImage image = Render();
    EXPECT_EQ(image.pixel(area.bottomRight()), Rgb(screen));
    EXPECT_GT(CountPixels(image, area, Rgb(clBlue)), 20) << "face";
    EXPECT_GT(CountPixels(image, area, Rgb(clBlack)), 10) << "shadow";
    EXPECT_EQ(CountPixels(image, area, Rgb(clRed)), 0) << "the label's own colour is not drawn";
  }
}

// --- Blinking -------------------------------------------------------------------------------

struct TransitionCase {
  const char* name;
  TDRLabel::TDRBlink from;
  TDRLabel::TDRBlink to;
  // With blue text: blBlink saves blue, blHiLo puts back clWindowText; then the text turns green.
  TColor savedColor;
  TColor fontColor;
  bool timer;
};

class DrLabelTransitionTest : public DrLabelTest,
                              public ::testing::WithParamInterface<TransitionCase> {};

TEST_P(DrLabelTransitionTest, SavesOrRestoresTheColourAndRunsTheTimer) {
  const TransitionCase& c = GetParam();
  TDRLabel* label = NewLabel(QStringLiteral("HH"));
  label->SetBlink(c.from);
  // The new colour between the two modes tells the transitions apart: one that saves takes the
  // green, one that restores brings back what was saved before it.
  label->Font()->SetColor(clGreen);
  label->SetBlink(c.to);
  EXPECT_EQ(label->Blink(), c.to);
  EXPECT_EQ(label->SavedColor(), c.savedColor);
  EXPECT_EQ(FontColor(label), c.fontColor);
  EXPECT_EQ(Clock.ActiveTimers(), c.timer ? 1 : 0);
}

constexpr auto blNone = TDRLabel::blNone;
constexpr auto blBlink = TDRLabel::blBlink;
constexpr auto blHiLo = TDRLabel::blHiLo;

// Setting the mode already in force changes nothing, hence green text with blue still saved in
// "blink to blink". Entering blBlink saves the current colour. Entering blHiLo from another mode,
// or leaving either for blNone, puts the saved colour back. In "none to hilo" nothing has been
// saved yet, so the text gets the initial clWindowText.
INSTANTIATE_TEST_SUITE_P(
    Cases, DrLabelTransitionTest,
    ::testing::Values(
        TransitionCase{"none to none", blNone, blNone, clWindowText, clGreen, false},
        TransitionCase{"none to blink", blNone, blBlink, clGreen, clGreen, true},
        TransitionCase{"none to hilo", blNone, blHiLo, clWindowText, clWindowText, true},
        TransitionCase{"blink to blink", blBlink, blBlink, clBlue, clGreen, true},
        TransitionCase{"blink to none", blBlink, blNone, clBlue, clBlue, false},
        TransitionCase{"blink to hilo", blBlink, blHiLo, clBlue, clBlue, true},
        TransitionCase{"hilo to hilo", blHiLo, blHiLo, clWindowText, clGreen, true},
        TransitionCase{"hilo to none", blHiLo, blNone, clWindowText, clWindowText, false},
        TransitionCase{"hilo to blink", blHiLo, blBlink, clGreen, clGreen, true}),
    CaseName<DrLabelTransitionTest::ParamType>);

TEST_F(DrLabelTest, BlinkShowsTheTextOneIntervalThenHidesItTheNext) {
  TDRLabel* label = NewLabel(QStringLiteral("HH"));
  label->SetBlink(blBlink);
  Clock.Advance(299);
  EXPECT_EQ(FontColor(label), clBlue);
  // The steps end at 599, 899 and 1199 ms, after the ticks at 300, 600 and 900. In a hidden phase
  // the font has the label's own white.
  for (const TColor expected : {clWhite, clBlue, clWhite}) {
    Clock.Advance(300);
    EXPECT_EQ(FontColor(label), expected);
  }
  EXPECT_EQ(CountPixels(Render(), label->geometry(), Rgb(clRed)), 0) << "shadow gone too";

  // The text is in a hidden phase here, so leaving the mode has to restore the saved blue;
  // stopping the timer alone would leave the label blank.
  label->SetBlink(blNone);
  EXPECT_EQ(FontColor(label), clBlue) << "shown again";
  Clock.Advance(3000);
  EXPECT_EQ(FontColor(label), clBlue);
}

TEST_F(DrLabelTest, BlinkBegunInTheLabelsColourNeverShows) {
  TDRLabel* label = NewLabel(QStringLiteral("HH"));
  // White is the label's colour too, so the colour saved for the visible phase equals that of the
  // hidden one, and a tick turns white into white.
  label->Font()->SetColor(clWhite);
  label->SetBlink(blBlink);
  for (int tick = 0; tick < 3; ++tick) {
    Clock.Advance(300);
    EXPECT_EQ(FontColor(label), clWhite);
  }
}

struct HiLoCase {
  const char* name;
  TColor hiColor;
  TColor loColor;
  TColor ticks[3];
};

class DrLabelHiLoTest : public DrLabelTest, public ::testing::WithParamInterface<HiLoCase> {};

// The cases bear out one rule: a tick gives LoColor to text that has HiColor now, and HiColor to
// text of another colour.
TEST_P(DrLabelHiLoTest, AlternatesFromTheFirstTick) {
  const HiLoCase& c = GetParam();
  TDRLabel* label = NewLabel(QStringLiteral("HH"));
  label->SetHiColor(c.hiColor);
  label->SetLoColor(c.loColor);
  label->SetBlink(blHiLo);
  Clock.Advance(299);
  EXPECT_EQ(FontColor(label), clWindowText);
  for (const TColor expected : c.ticks) {
    Clock.Advance(300);
    EXPECT_EQ(FontColor(label), expected);
  }
}

// In "already hi" the starting clWindowText equals HiColor, so navy comes first. In "black is not
// window text" the two are compared as TColor values, which differ, so the first tick still goes
// to HiColor, clBlack.
INSTANTIATE_TEST_SUITE_P(
    Cases, DrLabelHiLoTest,
    ::testing::Values(HiLoCase{"hi first", clBlue, clNavy, {clBlue, clNavy, clBlue}},
                      HiLoCase{"already hi", clWindowText, clNavy, {clNavy, clWindowText, clNavy}},
                      HiLoCase{"hi equal to lo", clRed, clRed, {clRed, clRed, clRed}},
                      HiLoCase{
                          "black is not window text", clBlack, clNavy, {clBlack, clNavy, clBlack}}),
    CaseName<DrLabelHiLoTest::ParamType>);

TEST_F(DrLabelTest, NewHiColorCountsFromTheNextTick) {
  TDRLabel* label = NewLabel(QStringLiteral("HH"));
  label->SetBlink(blHiLo);
  Clock.Advance(300);
  ASSERT_EQ(FontColor(label), clBlue);
  // The setter leaves the text alone. At the next tick its blue no longer equals HiColor, so the
  // tick goes to the new HiColor instead of to navy.
  label->SetHiColor(clRed);
  EXPECT_EQ(FontColor(label), clBlue);
  Clock.Advance(300);
  EXPECT_EQ(FontColor(label), clRed);
}

TEST_F(DrLabelTest, BlinkToHiLoKeepsTheRhythm) {
  TDRLabel* label = NewLabel(QStringLiteral("HH"));
  label->Font()->SetColor(clGreen);
  label->SetBlink(blBlink);
  Clock.Advance(150);
  // A change between blinking modes must not restart the timer: 150 + 149 + 1 are the 300 ms
  // counted from blBlink. A restart would move the first tick to 450 ms.
  label->SetBlink(blHiLo);
  EXPECT_EQ(FontColor(label), clGreen) << "the saved colour";
  Clock.Advance(149);
  EXPECT_EQ(FontColor(label), clGreen);
  Clock.Advance(1);
  EXPECT_EQ(FontColor(label), clBlue);
}

class DrLabelZeroIntervalTest : public DrLabelTest,
                                public ::testing::WithParamInterface<TDRLabel::TDRBlink> {};

TEST_P(DrLabelZeroIntervalTest, NoTicksUntilAnIntervalIsGiven) {
  TDRLabel* label = NewLabel(QStringLiteral("HH"));
  // Set before the mode, or the default 300 ms would already be running.
  label->SetBlinkInterval(0);
  label->SetBlink(GetParam());
  const TColor given = FontColor(label);
  EXPECT_EQ(Clock.ActiveTimers(), 0);
  Clock.Advance(100000);
  EXPECT_EQ(FontColor(label), given);
  // An interval given while a blinking mode is set is enough to start the timer, and the full 500
  // ms count from here.
  label->SetBlinkInterval(500);
  Clock.Advance(499);
  EXPECT_EQ(FontColor(label), given);
  Clock.Advance(1);
  EXPECT_NE(FontColor(label), given);
}

INSTANTIATE_TEST_SUITE_P(Modes, DrLabelZeroIntervalTest, ::testing::Values(blBlink, blHiLo));

TEST_F(DrLabelTest, IntervalIsHandedToTheTimerBitForBit) {
  TDRLabel* label = NewLabel(QStringLiteral("HH"));
  // The timer gets -1 as an unsigned 16-bit number, 65535 ms, so the first tick comes then and not
  // at once.
  label->SetBlinkInterval(-1);
  label->SetBlink(blHiLo);
  Clock.Advance(65534);
  EXPECT_EQ(FontColor(label), clWindowText);
  Clock.Advance(1);
  EXPECT_EQ(FontColor(label), clBlue);
}

TEST_F(DrLabelTest, NewIntervalCountsAfresh) {
  TDRLabel* label = NewLabel(QStringLiteral("HH"));
  label->SetBlink(blHiLo);
  Clock.Advance(200);
  // Unlike a change of mode, a new interval restarts the count: the tick comes 200 + 400 = 600 ms
  // after the start, not at 300 or 400.
  label->SetBlinkInterval(400);
  Clock.Advance(399);
  EXPECT_EQ(FontColor(label), clWindowText);
  Clock.Advance(1);
  EXPECT_EQ(FontColor(label), clBlue);
}

struct HiddenBlinkCase {
  const char* name;
  int hiddenFor;  // ms from the start of blinking until the label shows
  TColor shown;   // the colour it shows in
  // Milliseconds from showing to the next change: 300 less the part of the running phase already
  // spent.
  int toNextPhase;
};

class DrLabelHiddenBlinkTest : public DrLabelTest,
                               public ::testing::WithParamInterface<HiddenBlinkCase> {};

TEST_P(DrLabelHiddenBlinkTest, HoldsNoTimerHiddenAndShowsThePhaseItsRhythmGives) {
  const HiddenBlinkCase& c = GetParam();
  TDRLabel* label = NewLabel(QStringLiteral("HH"));
  label->SetVisible(false);
  // Taken after hiding and compared by difference, so that only the timer of this label's blinking
  // is measured.
  const int before = Clock.ActiveTimers();
  label->SetBlink(blBlink);
  EXPECT_EQ(Clock.ActiveTimers(), before);
  Clock.Advance(c.hiddenFor);
  label->SetVisible(true);
  EXPECT_EQ(Clock.ActiveTimers(), before + 1);
  EXPECT_EQ(FontColor(label), c.shown);
  EXPECT_EQ(CountPixels(Render(), label->geometry(), Rgb(clBlue)) > 20, c.shown == clBlue);
  Clock.Advance(c.toNextPhase - 1);
  EXPECT_EQ(FontColor(label), c.shown);
  Clock.Advance(1);
  EXPECT_EQ(FontColor(label), c.shown == clBlue ? clWhite : clBlue);
  Clock.Advance(300);
  EXPECT_EQ(FontColor(label), c.shown) << "the whole interval again";
}

// The whole 300 ms phases passed decide the colour: an even number shows the text, an odd one
// hides it. 650 ms are 2 phases and 50 ms, so blue with 250 left; 300310 ms are 1001 phases and 10
// ms, so white with 290 left.
INSTANTIATE_TEST_SUITE_P(
    Cases, DrLabelHiddenBlinkTest,
    ::testing::Values(HiddenBlinkCase{"within the first phase", 100, clBlue, 200},
                      HiddenBlinkCase{"second phase", 300, clWhite, 300},
                      HiddenBlinkCase{"third phase", 650, clBlue, 250},
                      HiddenBlinkCase{"many phases later", 300 * 1001 + 10, clWhite, 290}),
    CaseName<DrLabelHiddenBlinkTest::ParamType>);

TEST_F(DrLabelTest, HidingTheFormGivesTheBlinkTimerBack) {
  TDRLabel* label = NewLabel(QStringLiteral("HH"));
  const int before = Clock.ActiveTimers();
  label->SetBlink(blHiLo);
  EXPECT_EQ(Clock.ActiveTimers(), before + 1);
  Form.Hide();
  EXPECT_EQ(Clock.ActiveTimers(), before);
  // No timer runs meanwhile, so showing the form has to work out the missed ticks from the time
  // that has passed.
  Clock.Advance(1200);
  Form.Show();
  EXPECT_EQ(FontColor(label), clNavy) << "four ticks from window text: blue, navy, blue, navy";
}

TEST_F(DrLabelTest, ATickIsAChangeOfTheFont) {
  // NewLabel would give the label a font colour of its own; here it has to start with the form's
  // font.
  auto* label = new TDRLabel(&Form);
  label->SetCaption(QStringLiteral("HH"));
  const QRect measured = label->geometry();
  label->SetBlink(blBlink);
  EXPECT_TRUE(label->ParentFont()) << "blBlink only saves the colour";
  // Hiding the text writes the label's colour into its font, and with that change the font stops
  // following the form. Only the colour differs, so the size holds.
  Clock.Advance(300);
  EXPECT_EQ(FontColor(label), label->Color());
  EXPECT_FALSE(label->ParentFont());
  EXPECT_EQ(label->geometry(), measured);
  Form.Font()->SetHeight(-20);
  EXPECT_EQ(label->Font()->Height(), -40) << "no longer the parent's";
}

TEST_F(DrLabelTest, NoTimerToHaveFailsTheSetterAndALaterIntervalTriesAgain) {
  TDRLabel* label = NewLabel(QStringLiteral("HH"));
  // The setter throws from here on, but the mode and the starting colour are taken over all the
  // same, as the checks after the handler show.
  Clock.SetCapacity(0);
  try {
    label->SetBlink(blHiLo);
    FAIL() << "no error";
  } catch (const EOutOfResources& error) {
    EXPECT_EQ(error.Message(), QStringLiteral("Not enough timers available"));
  }
  EXPECT_EQ(label->Blink(), blHiLo);
  EXPECT_EQ(FontColor(label), clWindowText);
  Clock.Advance(3000);
  EXPECT_EQ(FontColor(label), clWindowText) << "no ticks";

  EXPECT_THROW(label->SetBlinkInterval(500), EOutOfResources);
  Clock.SetCapacity(std::numeric_limits<int>::max());
  // The mode is still blHiLo, so a new interval asks for the timer again. 600 is neither the
  // default 300 nor the refused 500, so it is a new value in either case.
  label->SetBlinkInterval(600);
  Clock.Advance(600);
  EXPECT_EQ(FontColor(label), clBlue);
}

TEST_F(DrLabelTest, DestroyingTheLabelGivesItsTimerBack) {
  TDRLabel* label = NewLabel(QStringLiteral("HH"));
  label->SetBlink(blBlink);
  EXPECT_EQ(Clock.ActiveTimers(), 1);
  delete label;
  EXPECT_EQ(Clock.ActiveTimers(), 0);
  // Time for three ticks: a timer still tied to the deleted label would reach into freed memory
  // here.
  Clock.Advance(1000);
}

// --- From stored settings -------------------------------------------------------------------

class TStoredForm : public TForm {
 public:
  // The class has to be registered before Read, which meets it by name in the description.
  TStoredForm() { RegisterComponentClasses<TDRLabel>(); }
  void Read(const QString& description) {
    FormReader(*this).Read(ParseFormDescription(description, QStringLiteral("stored")));
  }
  // The name has to match the object's name in the description; the test reaches the loaded label
  // through this member.
  Published<TDRLabel> DRLabel3{this, "DRLabel3"};
};

// The dialog's title, its settings in their stored order.
const QString kTitle = QStringLiteral(
    "object CfgFrm: TStoredForm\n"
    "  Color = clSilver\n"
    "  Font.Color = clBlack\n"
    "  object DRLabel3: TDRLabel\n"
    "    Left = 10\n"
    "    Top = 2\n"
    "    Width = 407\n"
    "    Height = 23\n"
    "    Alignment = taCenter\n"
    "    AutoSize = False\n"
    "    Caption = 'Lumarind Screensaver'\n"
    "    Color = clBlack\n"
    "    Font.Color = 4227327\n"
    "    Font.Height = -16\n"
    "    Font.Name = 'MS Sans Serif'\n"
    "    Font.Style = []\n"
    "    ParentColor = False\n"
    "    ParentFont = False\n"
    "    HiColor = 16744576\n"
    "    LoColor = 4227327\n"
    "    Border = boLowered\n"
    "    Ctl3D = True\n"
    "    BlinkInterval = 800\n"
    "    Blink = blHiLo\n"
    "    ShadowColor = clBlack\n"
    "    Deep = 1\n"
    "  end\n"
    "end\n");

TEST_F(DrLabelTest, StoredHiLoStartsInTheConstructionColourThenAlternatesEvery800Ms) {
  TStoredForm form;
  form.Read(kTitle);
  form.Show();
  TDRLabel& title = *form.DRLabel3;
  EXPECT_EQ(title.geometry(), QRect(10, 2, 407, 23));
  EXPECT_EQ(title.Border(), TDRLabel::boLowered);
  EXPECT_EQ(title.ShadowColor(), clBlack);
  // The description gives the font 4227327, but Blink is read later, and blHiLo puts back the
  // saved colour, still clWindowText since construction.
  EXPECT_EQ(FontColor(&title), clWindowText);
  Clock.Advance(799);
  EXPECT_EQ(FontColor(&title), clWindowText);
  // The stored decimals in hexadecimal: 16744576 is 0xFF8080, the HiColor, and 4227327 is
  // 0x4080FF, the LoColor. The steps end at 1599, 2399, 3199 and 3999 ms, each one millisecond
  // before the next tick.
  for (const TColor expected : {0xFF8080, 0x4080FF, 0xFF8080, 0x4080FF}) {
    Clock.Advance(800);
    EXPECT_EQ(FontColor(&title), expected);
  }
}

TEST_F(DrLabelTest, NoTimerToHaveFailsTheLoadingOfTheForm) {
  Clock.SetCapacity(0);
  TStoredForm form;
  try {
    // The form is never shown in this test, so the error has to come out of the reading itself.
    form.Read(kTitle);
    FAIL() << "no error";
  } catch (const EOutOfResources& error) {
    EXPECT_EQ(error.Message(), QStringLiteral("Not enough timers available"));
  }
}

}  // namespace
