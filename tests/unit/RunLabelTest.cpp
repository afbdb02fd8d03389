// The running label: its defaults, the placement of the text box along each path, the relief
// layers, the steps and events of a pass on virtual time, its failures, the writes that ask for a
// repaint and the settings it publishes to stored forms.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QApplication>
#include <QFile>
#include <QHelpEvent>
#include <QImage>
#include <QMetaProperty>
#include <QToolTip>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "controls/CRLabel.h"
#include "platform/core/Exceptions.h"
#include "platform/gfx/Canvas.h"
#include "platform/gui/Form.h"
#include "platform/gui/FormReader.h"
#include "tests/support/Fixtures.h"

namespace {

using Direction = TRunString::TRDirection;
using Style = TRunString::TRLabelStyle;

// A running label that counts its paints and runs a hook before each.
class ProbeLabel : public TRunLabel {
 public:
  using TRunLabel::TRunLabel;

  int Paints = 0;
  std::function<void()> BeforePaint;

 protected:
  void Paint() override {
    ++Paints;
    if (BeforePaint) BeforePaint();
    TRunLabel::Paint();
  }
};

QImage Shot(QWidget& widget) {
  return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The bounding box of every pixel that differs from background; empty when there is none.
QRect InkBox(const QImage& image, QRgb background) {
  QRect box;
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if (line[x] != background) box |= QRect(x, y, 1, 1);
    }
  }
  return box;
}

bool OnlyBackground(const QImage& image, TColor background) {
  return InkBox(image, ColorToQColor(background).rgb()).isNull();
}

constexpr int kCalibration = 100;

// Where the ink of a text stands relative to the top-left corner of its text box: the label draws
// its face at the box's corner plus Depth (1), and the platform canvas is asked to do the same
// here.
struct InkOffsets {
  QPoint first;  // top-left pixel of the ink
  QPoint last;   // bottom-right pixel of the ink
};

InkOffsets MeasureInk(const TFont& font, const QString& text) {
  TBitmap bitmap;
  bitmap.SetWidth(4 * kCalibration + 2000);
  bitmap.SetHeight(4 * kCalibration);
  TCanvas& canvas = bitmap.Canvas();
  canvas.Brush().Color = clBlack;
  canvas.FillRect(QRect(0, 0, bitmap.Width(), bitmap.Height()));
  canvas.Font().Assign(font);
  canvas.Brush().Style = TBrushStyle::bsClear;
  canvas.TextOut(kCalibration + 1, kCalibration + 1, text);
  const QRect ink = InkBox(bitmap.Image(), qRgb(0, 0, 0));
  const QPoint origin(kCalibration, kCalibration);
  return {ink.topLeft() - origin, ink.bottomRight() - origin};
}

// The text box's corner in a shot of a label that draws its text in white on black, from whichever
// edge of the ink the label's edges do not cut off (the far one when neither does); nothing when no
// ink shows.
std::optional<QPoint> TextBoxIn(const QImage& image, const InkOffsets& offsets) {
  const QRect ink = InkBox(image, qRgb(0, 0, 0));
  if (ink.isNull()) return std::nullopt;
  const int x = ink.right() < image.width() - 1 ? ink.right() - offsets.last.x()
                                                : ink.left() - offsets.first.x();
  const int y = ink.bottom() < image.height() - 1 ? ink.bottom() - offsets.last.y()
                                                  : ink.top() - offsets.first.y();
  return QPoint(x, y);
}

std::string At(const char* what, int step) { return what + ("@" + std::to_string(step)); }

class RunLabelTest : public ApplicationTest {
 protected:
  void SetUp() override {
    ApplicationTest::SetUp();
    Parent = std::make_unique<QWidget>();
    Parent->resize(1000, 400);
    Label = new ProbeLabel(Parent.get());
    Parent->show();
    Settle();
  }

  void TearDown() override {
    Parent.reset();
    ApplicationTest::TearDown();
  }

  // Lets the requested repaints happen.
  static void Settle() { QCoreApplication::processEvents(); }

  // Notes the events and paints of label in Log, each with the step counter at that moment.
  void Record(ProbeLabel& label) {
    label.BeforePaint = [this, &label] { Log.push_back(At("paint", label.CurrentStep())); };
    const auto note = [this, &label](const char* what) {
      return [this, &label, what](QObject* sender) {
        EXPECT_EQ(sender, &label);
        Log.push_back(At(what, label.CurrentStep()));
      };
    };
    label.SetOnBegin(note("begin"));
    label.SetOnStep(note("step"));
    label.SetOnEnd(note("end"));
  }

  // White text on black in a face of known measures, so that the text box can be found.
  void UseInkLook(ProbeLabel& label, const QString& text = QStringLiteral("Hx")) {
    label.SetColor(clBlack);
    label.RFont()->SetName(QStringLiteral("Arial"));
    label.RFont()->SetSize(12);
    label.RFont()->SetColor(clWhite);
    label.SetRText(text);
    Ink = MeasureInk(*label.RFont(), text);
    Shot(label);  // measures the text box
  }

  std::optional<QPoint> TextBox(ProbeLabel& label) { return TextBoxIn(QuietShot(label), Ink); }

  // A shot that Record does not note as a paint.
  static QImage QuietShot(ProbeLabel& label) {
    const std::function<void()> hook = std::exchange(label.BeforePaint, nullptr);
    QImage shot = Shot(label);
    label.BeforePaint = hook;
    return shot;
  }

  std::unique_ptr<QWidget> Parent;
  ProbeLabel* Label = nullptr;
  std::vector<std::string> Log;
  InkOffsets Ink;
};

// --- A new label ---

TEST_F(RunLabelTest, NewLabelHasItsDefaultsAndShowsOnlyItsFace) {
  EXPECT_EQ(Label->Width(), 105);
  EXPECT_EQ(Label->Height(), 20);
  EXPECT_EQ(Label->Color(), clBtnFace);
  EXPECT_EQ(Label->RFont()->Name(), QStringLiteral("System"));
  EXPECT_EQ(Label->RFont()->Size(), 10);
  EXPECT_EQ(Label->RFont()->Color(), clBlack);
  EXPECT_EQ(Label->LabelStyle(), TRunString::rlNormal);
  EXPECT_EQ(Label->Direction(), TRunString::rdRightToLeft);
  EXPECT_EQ(Label->RText(), QStringLiteral("Running label"));
  EXPECT_EQ(Label->Steps(), 66);
  EXPECT_EQ(Label->Speed(), 200);
  EXPECT_EQ(Label->StepToView(), 33);
  EXPECT_EQ(Label->CurrentStep(), 0);
  EXPECT_EQ(Label->Depth(), 1);
  EXPECT_EQ(Label->Align(), TGraphicControl::alNone);
  EXPECT_TRUE(Label->Enabled());
  EXPECT_TRUE(Label->Visible());
  EXPECT_TRUE(Label->ParentShowHint());
  EXPECT_FALSE(Label->OnBegin() || Label->OnStep() || Label->OnEnd());
  EXPECT_FALSE(Label->Timer().Enabled());
  EXPECT_EQ(Label->Timer().Interval(), 200);
  EXPECT_EQ(Clock.ActiveTimers(), 0);  // no system timer before the first Start

  // Idle at step 0 the text box waits beyond the right edge.
  EXPECT_TRUE(OnlyBackground(Shot(*Label), clBtnFace));
  EXPECT_GT(Label->TextBoxWidth(), 2);
}

// --- Where the text box stands ---

struct PathCase {
  Direction direction;
  int path;  // TextBoxWidth + Width, or TextBoxHeight + Height
  int steps;
  int step;
  int rounded;  // Round(share of the path x path), worked out by hand
};

class RunLabelPathTest : public RunLabelTest, public ::testing::WithParamInterface<PathCase> {};

// Each case sizes the label so that its path has the given length and puts the counter at the step
// through Start, which takes no step while the virtual clock stands still.
TEST_P(RunLabelPathTest, TextBoxStandsAtItsShareOfThePath) {
  const PathCase c = GetParam();
  UseInkLook(*Label);
  const int tw = Label->TextBoxWidth();
  const int th = Label->TextBoxHeight();
  const bool horizontal =
      c.direction == TRunString::rdRightToLeft || c.direction == TRunString::rdLeftToRight;
  const int width = horizontal ? c.path - tw : 300;
  const int height = horizontal ? 60 : c.path - th;
  Label->SetBounds(0, 0, width, height);
  Label->SetDirection(c.direction);
  Label->SetSteps(std::int16_t(c.steps));
  Label->Start(std::int16_t(c.step));

  const QPoint expected = horizontal ? QPoint(c.rounded - tw, (height - th) / 2)
                                     : QPoint((width - tw) / 2, c.rounded - th);
  EXPECT_EQ(TextBox(*Label), expected);
}

INSTANTIATE_TEST_SUITE_P(
    RunLabelDirections, RunLabelPathTest,
    ::testing::Values(
        // Halves go to the even neighbour: 150.5 to 150, 151.5 to 152, 226.5 to 226, 76.5 to 76.
        PathCase{TRunString::rdRightToLeft, 301, 2, 1, 150},
        PathCase{TRunString::rdRightToLeft, 303, 2, 1, 152},
        PathCase{TRunString::rdRightToLeft, 302, 4, 1, 226},
        PathCase{TRunString::rdRightToLeft, 306, 4, 3, 76},
        PathCase{TRunString::rdLeftToRight, 301, 2, 1, 150},
        PathCase{TRunString::rdLeftToRight, 303, 2, 1, 152},
        PathCase{TRunString::rdLeftToRight, 306, 4, 1, 76},
        PathCase{TRunString::rdLeftToRight, 310, 4, 1, 78},
        PathCase{TRunString::rdTopToBottom, 201, 2, 1, 100},
        PathCase{TRunString::rdBottomToTop, 203, 2, 1, 102},
        // A quarter of the way: right to left stands near the right edge, left to right near the
        // left one; top to bottom moves upward (near the bottom), bottom to top downward.
        PathCase{TRunString::rdRightToLeft, 300, 4, 1, 225},
        PathCase{TRunString::rdLeftToRight, 300, 4, 1, 75},
        PathCase{TRunString::rdTopToBottom, 200, 4, 1, 150},
        PathCase{TRunString::rdBottomToTop, 200, 4, 1, 50}));

struct CentreCase {
  Direction direction;
  int spare;     // the control's extent minus the text box's across the path
  int expected;  // the text box's offset across the path
};

class RunLabelCentreTest : public RunLabelTest, public ::testing::WithParamInterface<CentreCase> {};

// Across its path (both ways when static) the box is centred, halves rounded down; a box larger
// than the control starts at its left or top edge.
TEST_P(RunLabelCentreTest, TextBoxIsCentredAcrossItsPath) {
  const CentreCase c = GetParam();
  UseInkLook(*Label);
  const int tw = Label->TextBoxWidth();
  const int th = Label->TextBoxHeight();
  const bool horizontal =
      c.direction == TRunString::rdRightToLeft || c.direction == TRunString::rdLeftToRight;
  const bool vertical =
      c.direction == TRunString::rdTopToBottom || c.direction == TRunString::rdBottomToTop;
  Label->SetBounds(0, 0, horizontal ? 400 : tw + c.spare, vertical ? 200 : th + c.spare);
  Label->SetDirection(c.direction);
  Label->SetSteps(2);
  Label->Start(1);

  const std::optional<QPoint> box = TextBox(*Label);
  ASSERT_TRUE(box.has_value());
  if (!horizontal) {
    EXPECT_EQ(box->x(), c.expected);
  }
  if (!vertical) {
    EXPECT_EQ(box->y(), c.expected);
  }
}

INSTANTIATE_TEST_SUITE_P(RunLabelSpares, RunLabelCentreTest,
                         ::testing::Values(CentreCase{TRunString::rdStatic, 41, 20},
                                           CentreCase{TRunString::rdStatic, 40, 20},
                                           CentreCase{TRunString::rdStatic, 1, 0},
                                           CentreCase{TRunString::rdStatic, 0, 0},
                                           CentreCase{TRunString::rdStatic, -8, 0},
                                           CentreCase{TRunString::rdTopToBottom, 41, 20},
                                           CentreCase{TRunString::rdBottomToTop, 11, 5},
                                           CentreCase{TRunString::rdTopToBottom, -8, 0},
                                           CentreCase{TRunString::rdRightToLeft, 11, 5},
                                           CentreCase{TRunString::rdLeftToRight, 10, 5},
                                           CentreCase{TRunString::rdRightToLeft, -8, 0},
                                           CentreCase{TRunString::rdLeftToRight, -8, 0}));

// At step 0 the box lies just outside the entry edge, at Steps just outside the exit edge.
TEST_F(RunLabelTest, PassBeginsAndEndsWithOnlyTheBackground) {
  for (const Direction direction : {TRunString::rdRightToLeft, TRunString::rdLeftToRight,
                                    TRunString::rdTopToBottom, TRunString::rdBottomToTop}) {
    for (const std::int16_t step : {std::int16_t(0), std::int16_t(66)}) {
      SCOPED_TRACE(testing::Message() << "direction " << int(direction) << ", step " << step);
      ProbeLabel label(Parent.get());
      label.show();
      UseInkLook(label);
      label.SetBounds(0, 0, 300, 60);
      label.SetDirection(direction);
      label.Start(step);
      EXPECT_TRUE(OnlyBackground(Shot(label), clBlack));
    }
  }
}

// With Steps = TextBoxWidth + Width every step moves the box by one pixel, so a text wider than the
// control travels TextBoxWidth + Width pixels: it enters at the entry edge and leaves at the exit.
TEST_F(RunLabelTest, TextWiderThanTheLabelTravelsItsWidthPlusTheLabels) {
  UseInkLook(*Label, QStringLiteral("Hx Hx Hx Hx Hx Hx"));
  const int tw = Label->TextBoxWidth();
  const int width = 40;
  ASSERT_GT(tw, 2 * width);
  const struct {
    Direction direction;
    int step;
    int x;
  } cases[] = {
      {TRunString::rdRightToLeft, 10, width - 10},
      {TRunString::rdRightToLeft, tw + width - 10, 10 - tw},
      {TRunString::rdLeftToRight, 10, 10 - tw},
      {TRunString::rdLeftToRight, tw + width - 10, width - 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "direction " << int(c.direction) << ", step " << c.step);
    ProbeLabel label(Parent.get());
    label.show();
    UseInkLook(label, Label->RText());
    label.SetBounds(0, 0, width, 60);
    label.SetDirection(c.direction);
    label.SetSteps(std::int16_t(tw + width));
    label.Start(std::int16_t(c.step));
    const std::optional<QPoint> box = TextBox(label);
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->x(), c.x);
  }

  // Standing still it starts at the left edge and is cut at the right one.
  Label->SetBounds(0, 0, width, 60);
  Label->SetDirection(TRunString::rdStatic);
  const QImage shot = Shot(*Label);
  EXPECT_EQ(TextBoxIn(shot, Ink)->x(), 0);
  EXPECT_EQ(InkBox(shot, qRgb(0, 0, 0)).right(), width - 1);
}

// The path's length is a 16-bit sum: from 32768 on it wraps to a negative length, and the box
// that would stand in the middle of the band is nowhere to be seen.
TEST_F(RunLabelTest, PathLengthIsASixteenBitSum) {
  UseInkLook(*Label, QStringLiteral("Hx Hx Hx Hx"));
  const int tw = Label->TextBoxWidth();
  Label->SetSteps(2);
  Label->Start(1);

  Label->SetBounds(0, 0, 32767 - tw, 40);  // 16383.5 rounds to 16384
  const std::optional<QPoint> box = TextBox(*Label);
  ASSERT_TRUE(box.has_value());
  EXPECT_EQ(box->x(), 16384 - tw);

  Label->SetBounds(0, 0, 32768 - tw, 40);
  EXPECT_FALSE(TextBox(*Label).has_value());
}

// With Steps -1 the first step stands at twice the path. Across a band of 32700 the path
// tw + 32700 wraps to tw - 32836, and twice that, less tw, to tw - 65672: as a 16-bit coordinate
// the box stands at tw - 136, in view.
TEST_F(RunLabelTest, TextBoxCoordinateIsSixteenBit) {
  UseInkLook(*Label, QStringLiteral("Hx Hx Hx Hx Hx Hx Hx Hx"));
  const int tw = Label->TextBoxWidth();
  ASSERT_GT(tw, 136);
  Label->SetBounds(0, 0, 32700, 40);
  Label->SetSteps(-1);
  std::optional<QPoint> box;
  Label->SetOnStep([&](QObject*) { box = TextBox(*Label); });
  Label->Start(0);
  Clock.Advance(200);
  ASSERT_TRUE(box.has_value());
  EXPECT_EQ(box->x(), tw - 136);
}

TEST_F(RunLabelTest, EmptyTextShowsOnlyTheBackgroundThroughAWholePass) {
  Label->SetColor(clBlack);
  Label->SetRText(QString());
  int steps = 0;
  int ends = 0;
  bool onlyBackground = true;
  Label->SetOnStep([&](QObject*) {
    ++steps;
    onlyBackground = onlyBackground && OnlyBackground(Shot(*Label), clBlack);
  });
  Label->SetOnEnd([&](QObject*) { ++ends; });
  Label->Start(0);
  Clock.Advance(66 * 200);
  EXPECT_EQ(steps, 66);
  EXPECT_EQ(ends, 1);
  EXPECT_TRUE(onlyBackground);
  EXPECT_EQ(Label->TextBoxWidth(), 2);  // the margins alone
}

// A negative Steps makes the share negative: every step puts the box beyond its entry edge, and
// every pass ends after its first step. Start never sets the counter then.
TEST_F(RunLabelTest, NegativeStepsShowNothingAndEndEveryPassAfterOneStep) {
  for (const Direction direction : {TRunString::rdRightToLeft, TRunString::rdLeftToRight,
                                    TRunString::rdTopToBottom, TRunString::rdBottomToTop}) {
    SCOPED_TRACE(testing::Message() << "direction " << int(direction));
    Log.clear();
    ProbeLabel label(Parent.get());
    label.show();
    UseInkLook(label);
    label.SetBounds(0, 0, 300, 60);
    label.SetDirection(direction);
    label.SetSteps(-5);
    Record(label);
    bool onlyBackground = true;
    label.SetOnStep([&](QObject*) {
      Log.push_back(At("step", label.CurrentStep()));
      onlyBackground = OnlyBackground(QuietShot(label), clBlack);
    });
    label.Start(3);
    Clock.Advance(200);
    EXPECT_EQ(Log, (std::vector<std::string>{"begin@0", "paint@1", "step@1", "end@1"}));
    EXPECT_TRUE(onlyBackground);
    EXPECT_FALSE(label.Timer().Enabled());
  }
}

// A pass of no steps has no share to show; the label shows step 0, the box outside its entry edge,
// and a static text centred.
TEST_F(RunLabelTest, ZeroStepsShowStepZeroAndEndAfterOneStep) {
  for (const Direction direction : {TRunString::rdRightToLeft, TRunString::rdStatic}) {
    SCOPED_TRACE(testing::Message() << "direction " << int(direction));
    Log.clear();
    ProbeLabel label(Parent.get());
    label.show();
    UseInkLook(label);
    label.SetBounds(0, 0, 300, 60);
    label.SetDirection(direction);
    label.SetSteps(0);
    Record(label);
    std::optional<QPoint> box;
    label.SetOnStep([&](QObject*) {
      Log.push_back(At("step", label.CurrentStep()));
      box = TextBox(label);
    });
    label.Start(0);
    Clock.Advance(200);
    EXPECT_EQ(Log, (std::vector<std::string>{"begin@0", "paint@1", "step@1", "end@1"}));
    if (direction == TRunString::rdStatic) {
      EXPECT_EQ(box, QPoint(label.CenterLeft(), label.CenterTop()));
    } else {
      EXPECT_FALSE(box.has_value());
    }
  }
}

// --- Relief ---

struct ReliefCase {
  Style style;
  TColor first;   // the layer at offset 0
  TColor second;  // the layer at offset 2
};

class RunLabelReliefTest : public RunLabelTest, public ::testing::WithParamInterface<ReliefCase> {};

// The face of rlNormal stands at offset 1. Compared with it, the first layer shows where the face
// shifted up and left by one pixel has full ink and nothing else is drawn, the second where the
// face shifted down and right has full ink and the face has none, and the face covers both.
TEST_P(RunLabelReliefTest, LayersStandAtOffsetsZeroTwoAndOne) {
  const ReliefCase c = GetParam();
  Label->SetBounds(0, 0, 300, 80);
  Label->SetDirection(TRunString::rdStatic);
  Label->SetColor(clBlack);
  Label->SetRText(QStringLiteral("HIH"));
  Label->RFont()->SetName(QStringLiteral("Arial"));
  Label->RFont()->SetSize(36);
  Label->RFont()->SetStyle(TFont::fsBold);
  Label->RFont()->SetColor(clRed);
  const QImage face = Shot(*Label);
  Label->SetLabelStyle(c.style);
  const QImage relief = Shot(*Label);

  const QRgb background = qRgb(0, 0, 0);
  const QRgb ink = qRgb(255, 0, 0);
  const QRgb first = ColorToQColor(c.first).rgb();
  const QRgb second = ColorToQColor(c.second).rgb();
  ASSERT_NE(first, second);
  int faces = 0, firsts = 0, seconds = 0;
  for (int y = 1; y + 1 < face.height(); ++y) {
    for (int x = 1; x + 1 < face.width(); ++x) {
      const QRgb here = face.pixel(x, y);
      const QRgb before = face.pixel(x - 1, y - 1);
      const QRgb after = face.pixel(x + 1, y + 1);
      if (here == ink) {
        ++faces;
        EXPECT_EQ(relief.pixel(x, y), ink) << x << "," << y;
      } else if (here == background && after == ink && before == background) {
        ++firsts;
        EXPECT_EQ(relief.pixel(x, y), first) << x << "," << y;
      } else if (here == background && before == ink) {
        ++seconds;
        EXPECT_EQ(relief.pixel(x, y), second) << x << "," << y;
      }
    }
  }
  EXPECT_GT(faces, 100);
  EXPECT_GT(firsts, 10);
  EXPECT_GT(seconds, 10);
  EXPECT_EQ(Label->RFont()->Color(), clRed);  // the layers never touch the label's own font
}

INSTANTIATE_TEST_SUITE_P(
    RunLabelStyles, RunLabelReliefTest,
    ::testing::Values(ReliefCase{TRunString::rlRaised, clBtnHighlight, clBtnShadow},
                      ReliefCase{TRunString::rlLowered, clBtnShadow, clBtnHighlight}));

TEST_F(RunLabelTest, NormalStyleDrawsTheFaceAlone) {
  Label->SetBounds(0, 0, 300, 80);
  Label->SetDirection(TRunString::rdStatic);
  Label->SetColor(clBlack);
  Label->RFont()->SetSize(36);
  Label->RFont()->SetColor(clRed);
  const QImage face = Shot(*Label);
  for (int y = 0; y < face.height(); ++y) {
    for (int x = 0; x < face.width(); ++x) {
      ASSERT_EQ(qGreen(face.pixel(x, y)), 0) << x << "," << y;
      ASSERT_EQ(qBlue(face.pixel(x, y)), 0) << x << "," << y;
    }
  }
}

// --- A pass ---

TEST_F(RunLabelTest, PassPaintsEachStepBeforeOnStepBetweenOnBeginAndOnEnd) {
  Record(*Label);
  Label->Start(0);
  Clock.Advance(199);
  EXPECT_TRUE(Log.empty());  // the first step follows one interval after Start
  Clock.Advance(1);
  EXPECT_EQ(Log, (std::vector<std::string>{"begin@0", "paint@1", "step@1"}));
  Clock.Advance(66 * 200 - 201);
  EXPECT_EQ(Log.back(), "step@65");
  Clock.Advance(1);

  std::vector<std::string> expected{"begin@0"};
  for (int step = 1; step <= 66; ++step) {
    expected.push_back(At("paint", step));
    expected.push_back(At("step", step));
  }
  expected.push_back("end@66");
  EXPECT_EQ(Log, expected);
  EXPECT_EQ(Label->CurrentStep(), 0);
  EXPECT_FALSE(Label->Timer().Enabled());
  EXPECT_EQ(Clock.ActiveTimers(), 0);

  Clock.Advance(10 * 200);
  EXPECT_EQ(Log.size(), expected.size());  // idle until started again
}

// The 66th step shows the box just beyond the left edge.
TEST_F(RunLabelTest, LastStepShowsTheBoxBeyondTheExitEdge) {
  UseInkLook(*Label);
  Label->SetBounds(0, 0, 300, 60);
  bool onlyBackground = false;
  Label->SetOnStep([&](QObject*) {
    if (Label->CurrentStep() == 66) onlyBackground = OnlyBackground(Shot(*Label), clBlack);
  });
  Label->Start(0);
  Clock.Advance(66 * 200);
  EXPECT_TRUE(onlyBackground);
}

struct StartCase {
  const char* name;
  int step;
  bool begins;
  int firstStep;  // the first step painted
  int lastStep;   // the step at which the pass ends
};

class RunLabelStartTest : public RunLabelTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(RunLabelStartTest, PassStartsAtTheGivenStepWhenItIsWithinTheSteps) {
  const StartCase c = GetParam();
  Record(*Label);
  Label->Start(std::int16_t(c.step));
  Clock.Advance(70 * 200);
  ASSERT_FALSE(Log.empty());
  EXPECT_EQ(Log.front() == "begin@0", c.begins);
  const auto firstPaint = std::find_if(Log.begin(), Log.end(),
                                       [](const std::string& e) { return e.starts_with("paint"); });
  ASSERT_NE(firstPaint, Log.end());
  EXPECT_EQ(*firstPaint, At("paint", c.firstStep));
  EXPECT_EQ(Log.back(), At("end", c.lastStep));
  EXPECT_EQ(std::count(Log.begin(), Log.end(), At("end", c.lastStep)), 1);
  EXPECT_EQ(Label->CurrentStep(), 0);
}

INSTANTIATE_TEST_SUITE_P(RunLabelStarts, RunLabelStartTest,
                         ::testing::Values(StartCase{"Zero", 0, true, 1, 66},
                                           StartCase{"Ten", 10, false, 11, 66},
                                           StartCase{"Steps", 66, false, 67, 67},
                                           StartCase{"MinusOne", -1, true, 1, 66},
                                           StartCase{"BeyondSteps", 67, true, 1, 66}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunLabelTest, StartDuringAPassChangesNothing) {
  Label->Start(0);
  Clock.Advance(5 * 200);
  ASSERT_EQ(Label->CurrentStep(), 5);
  Label->Start(30);
  EXPECT_EQ(Label->CurrentStep(), 5);
  Clock.Advance(199);
  EXPECT_EQ(Label->CurrentStep(), 5);
  Clock.Advance(1);  // the countdown to step 6 went on undisturbed
  EXPECT_EQ(Label->CurrentStep(), 6);
}

// Start from OnEnd finds the timer stopped and starts it, but the counter is reset after the
// handler: the next pass begins at step 0 whatever step was given.
TEST_F(RunLabelTest, StartFromOnEndBeginsTheNextPassAtStepZero) {
  Record(*Label);
  Label->SetOnEnd([this](QObject*) {
    Log.push_back(At("end", Label->CurrentStep()));
    Label->Start(5);
  });
  Label->Start(0);
  Clock.Advance(66 * 200);
  ASSERT_EQ(Log.back(), "end@66");
  EXPECT_EQ(Label->CurrentStep(), 0);
  EXPECT_TRUE(Label->Timer().Enabled());
  Log.clear();
  Clock.Advance(200);
  EXPECT_EQ(Log, (std::vector<std::string>{"begin@0", "paint@1", "step@1"}));
  Clock.Advance(65 * 200);
  EXPECT_EQ(Log.back(), "end@66");
}

struct StepsChange {
  int steps;
  int endStep;
};

class RunLabelStepsChangeTest : public RunLabelTest,
                                public ::testing::WithParamInterface<StepsChange> {};

// A new Steps during a pass leaves the counter alone; a smaller one ends the pass at the next step
// once the counter is at or beyond it, a larger one lengthens the pass.
TEST_P(RunLabelStepsChangeTest, NewStepsDuringAPassMovesItsEnd) {
  const StepsChange c = GetParam();
  Record(*Label);
  Label->Start(0);
  Clock.Advance(10 * 200);
  Label->SetSteps(std::int16_t(c.steps));
  EXPECT_EQ(Label->CurrentStep(), 10);
  Clock.Advance(200 * 200);
  EXPECT_EQ(Log.back(), At("end", c.endStep));
  EXPECT_EQ(std::count_if(Log.begin(), Log.end(),
                          [](const std::string& e) { return e.starts_with("end"); }),
            1);
}

INSTANTIATE_TEST_SUITE_P(RunLabelSteps, RunLabelStepsChangeTest,
                         ::testing::Values(StepsChange{5, 11}, StepsChange{10, 11},
                                           StepsChange{11, 11}, StepsChange{12, 12},
                                           StepsChange{100, 100}));

struct PassChange {
  const char* name;
  std::function<void(TRunString&)> change;
};

class RunLabelPassChangeTest : public RunLabelTest,
                               public ::testing::WithParamInterface<PassChange> {};

// A change during a pass shows from the next step on, with the counter untouched: that step looks
// exactly like the same step of a label that had the change from the start.
TEST_P(RunLabelPassChangeTest, ChangeDuringAPassShowsAtTheNextStep) {
  const PassChange& c = GetParam();
  const auto setUp = [](ProbeLabel& label) {
    label.SetBounds(0, 0, 300, 60);
    label.SetSteps(20);
    label.SetColor(clBlack);
    label.RFont()->SetColor(clWhite);
    label.RFont()->SetSize(12);
  };
  setUp(*Label);
  QImage stepShot;
  Label->SetOnStep([&](QObject*) { stepShot = Shot(*Label); });
  Label->Start(0);
  Clock.Advance(10 * 200);
  c.change(*Label);
  Clock.Advance(200);
  ASSERT_EQ(Label->CurrentStep(), 11);

  ProbeLabel reference(Parent.get());
  reference.show();
  setUp(reference);
  c.change(reference);
  reference.Start(11);
  EXPECT_EQ(stepShot, Shot(reference));
}

INSTANTIATE_TEST_SUITE_P(
    RunLabelChanges, RunLabelPassChangeTest,
    ::testing::Values(
        PassChange{"Wider", [](TRunString& l) { l.SetWidth(500); }},
        PassChange{"Narrower", [](TRunString& l) { l.SetWidth(120); }},
        PassChange{"Taller", [](TRunString& l) { l.SetHeight(90); }},
        PassChange{"Text", [](TRunString& l) { l.SetRText(QStringLiteral("A longer text")); }},
        PassChange{"FontSize", [](TRunString& l) { l.RFont()->SetSize(20); }},
        PassChange{"Direction", [](TRunString& l) { l.SetDirection(TRunString::rdLeftToRight); }},
        PassChange{"LabelStyle", [](TRunString& l) { l.SetLabelStyle(TRunString::rlLowered); }},
        PassChange{"Color", [](TRunString& l) { l.SetColor(clNavy); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Destroying the label stops its pass: no more steps and no OnEnd.
TEST_F(RunLabelTest, DestroyingARunningLabelEndsItsPassWithoutOnEnd) {
  auto* label = new ProbeLabel(Parent.get());
  Record(*label);
  label->Start(0);
  Clock.Advance(3 * 200);
  const std::vector<std::string> before = Log;
  delete label;
  EXPECT_EQ(Clock.ActiveTimers(), 0);
  Clock.Advance(100 * 200);
  EXPECT_EQ(Log, before);
}

struct QuietCase {
  const char* name;
  bool parented;
  bool visible;
  bool enabled;
  int paints;  // paints of a whole pass
};

class RunLabelQuietTest : public RunLabelTest, public ::testing::WithParamInterface<QuietCase> {};

// Visibility and the enabled state take no part in stepping: a hidden or parentless label draws
// nothing, yet its pass runs with all its events.
TEST_P(RunLabelQuietTest, PassRunsWhateverTheLabelShows) {
  const QuietCase c = GetParam();
  // A widget made on a shown parent waits for show(); one without a parent would become a window.
  ProbeLabel label(c.parented ? Parent.get() : nullptr);
  if (c.parented) label.SetVisible(c.visible);
  label.SetEnabled(c.enabled);
  Settle();
  label.Paints = 0;
  int steps = 0;
  int ends = 0;
  label.SetOnStep([&](QObject*) { ++steps; });
  label.SetOnEnd([&](QObject*) { ++ends; });
  label.Start(0);
  Clock.Advance(66 * 200);
  EXPECT_EQ(steps, 66);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(label.Paints, c.paints);
}

INSTANTIATE_TEST_SUITE_P(RunLabelLooks, RunLabelQuietTest,
                         ::testing::Values(QuietCase{"Shown", true, true, true, 66},
                                           QuietCase{"Disabled", true, true, false, 66},
                                           QuietCase{"Hidden", true, false, true, 0},
                                           QuietCase{"Parentless", false, true, true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Failures ---

TEST_F(RunLabelTest, ErrorFromOnEndLeavesTheLabelIdleAtItsLastStep) {
  Record(*Label);
  bool failed = false;
  Label->SetOnEnd([&](QObject*) {
    Log.push_back(At("end", Label->CurrentStep()));
    if (!std::exchange(failed, true)) throw Exception(QStringLiteral("End failed"));
  });
  Label->Start(0);
  Clock.Advance(70 * 200);
  EXPECT_EQ(Errors, QStringList{QStringLiteral("End failed")});
  EXPECT_EQ(Log.back(), "end@66");
  EXPECT_EQ(Label->CurrentStep(), 66);
  EXPECT_FALSE(Label->Timer().Enabled());

  // A step outside 0..Steps keeps the counter, so this pass goes on from 66 and ends at once.
  Log.clear();
  Label->Start(-1);
  Clock.Advance(200);
  EXPECT_EQ(Log, (std::vector<std::string>{"paint@67", "step@67", "end@67"}));
  EXPECT_EQ(Label->CurrentStep(), 0);
}

struct StageFailure {
  const char* name;
  std::vector<std::string> log;  // the first four ticks
};

class RunLabelStageFailureTest : public RunLabelTest,
                                 public ::testing::WithParamInterface<StageFailure> {};

// An error raised within a step ends that step at once and goes to the application's error handler;
// the timer ticks on. Each case fails once, at the first event of its name that comes up after
// step 1 (for OnBegin: its first firing).
TEST_P(RunLabelStageFailureTest, ErrorInAStepEndsThatStepAlone) {
  const StageFailure& c = GetParam();
  const std::string failing = c.name;
  bool failed = false;
  const auto maybeFail = [&](const char* what) {
    Log.push_back(At(what, Label->CurrentStep()));
    const bool due = what == failing && (failing == "begin" || Label->CurrentStep() > 1);
    if (due && !std::exchange(failed, true)) throw Exception(QStringLiteral("Step failed"));
  };
  Label->BeforePaint = [&] { maybeFail("paint"); };
  Label->SetOnBegin([&](QObject*) { maybeFail("begin"); });
  Label->SetOnStep([&](QObject*) { maybeFail("step"); });
  Label->Start(0);
  Clock.Advance(4 * 200);
  EXPECT_EQ(Errors, QStringList{QStringLiteral("Step failed")});
  EXPECT_EQ(Log, c.log);
  EXPECT_TRUE(Label->Timer().Enabled());
}

INSTANTIATE_TEST_SUITE_P(RunLabelStages, RunLabelStageFailureTest,
                         ::testing::Values(StageFailure{"begin",
                                                        {"begin@0", "begin@0", "paint@1", "step@1",
                                                         "paint@2", "step@2", "paint@3", "step@3"}},
                                           StageFailure{"paint",
                                                        {"begin@0", "paint@1", "step@1", "paint@2",
                                                         "paint@3", "step@3", "paint@4", "step@4"}},
                                           StageFailure{
                                               "step",
                                               {"begin@0", "paint@1", "step@1", "paint@2", "step@2",
                                                "paint@3", "step@3", "paint@4", "step@4"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunLabelTest, StartWithoutATimerFailsAndNoStepsFollow) {
  Record(*Label);
  Clock.SetCapacity(0);
  try {
    Label->Start(0);
    FAIL() << "Start took a timer that cannot be had";
  } catch (const EOutOfResources& error) {
    EXPECT_EQ(error.Message(), QStringLiteral("Not enough timers available"));
  }
  Clock.Advance(10 * 200);
  EXPECT_TRUE(Log.empty());
  EXPECT_EQ(Label->CurrentStep(), 0);
}

TEST_F(RunLabelTest, NewSpeedDuringAPassWithoutATimerFailsAndNoStepsFollow) {
  Record(*Label);
  Label->Start(0);
  Clock.Advance(2 * 200);
  Clock.SetCapacity(0);
  EXPECT_THROW(Label->SetSpeed(300), EOutOfResources);
  Log.clear();
  Clock.Advance(10 * 300);
  EXPECT_TRUE(Log.empty());
  EXPECT_EQ(Label->CurrentStep(), 2);
}

// --- Speed ---

struct SpeedCase {
  int written;
  int stored;
};

class RunLabelSpeedTest : public RunLabelTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(RunLabelSpeedTest, SpeedIsKeptWithinOneToAThousand) {
  const SpeedCase c = GetParam();
  Label->SetSpeed(std::int16_t(c.written));
  EXPECT_EQ(Label->Speed(), c.stored);
  EXPECT_EQ(Label->Timer().Interval(), c.stored);
}

INSTANTIATE_TEST_SUITE_P(RunLabelSpeeds, RunLabelSpeedTest,
                         ::testing::Values(SpeedCase{0, 1}, SpeedCase{-799, 1}, SpeedCase{1, 1},
                                           SpeedCase{999, 999}, SpeedCase{1000, 1000},
                                           SpeedCase{1001, 1000}, SpeedCase{5000, 1000}));

// The countdown to the next step starts afresh only when the interval really changes.
TEST_F(RunLabelTest, NewSpeedDuringAPassRestartsTheCountdownOnlyWhenTheIntervalChanges) {
  const struct {
    int before;
    int written;
    int firstStepAt;  // milliseconds after Start
  } cases[] = {{200, 200, 200}, {200, 300, 450}, {200, 100, 250}, {1000, 5000, 1000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.before << " then " << c.written);
    ProbeLabel label(Parent.get());
    label.SetSpeed(std::int16_t(c.before));
    label.Start(0);
    Clock.Advance(150);
    label.SetSpeed(std::int16_t(c.written));
    int elapsed = 150;
    while (label.CurrentStep() == 0 && elapsed < 5000) {
      Clock.Advance(1);
      ++elapsed;
    }
    EXPECT_EQ(elapsed, c.firstStepAt);
  }
}

// --- Writes and repaint requests ---

struct WriteCase {
  const char* name;
  bool designing;
  std::function<void(ProbeLabel&)> setUp;
  std::function<void(ProbeLabel&)> write;
  bool repaints;
  std::function<void(ProbeLabel&)> check;
};

class RunLabelWriteTest : public RunLabelTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(RunLabelWriteTest, WriteRequestsARepaintOnlyWhenItChangesTheLook) {
  const WriteCase& c = GetParam();
  Label->SetDesigning(c.designing);
  if (c.setUp) c.setUp(*Label);
  Settle();
  Label->Paints = 0;
  c.write(*Label);
  Settle();
  EXPECT_EQ(Label->Paints > 0, c.repaints);
  if (c.check) c.check(*Label);
}

void NoSetUp(ProbeLabel&) {}
void NoCheck(ProbeLabel&) {}

const QString kLong = QString(300, u'a');

INSTANTIATE_TEST_SUITE_P(
    RunLabelWrites, RunLabelWriteTest,
    ::testing::Values(
        WriteCase{"SameLabelStyle", false, NoSetUp,
                  [](ProbeLabel& l) { l.SetLabelStyle(TRunString::rlNormal); }, false, NoCheck},
        WriteCase{"LabelStyle", false, NoSetUp,
                  [](ProbeLabel& l) { l.SetLabelStyle(TRunString::rlRaised); }, true, NoCheck},
        WriteCase{"SameColor", false, NoSetUp, [](ProbeLabel& l) { l.SetColor(clBtnFace); },
                  false, NoCheck},
        WriteCase{"Color", false, NoSetUp, [](ProbeLabel& l) { l.SetColor(clBlack); }, true,
                  NoCheck},
        // A system colour never equals an explicit one, even of the same look.
        WriteCase{"ColorOfTheSameLook", false, NoSetUp,
                  [](ProbeLabel& l) { l.SetColor(QColorToColor(ColorToQColor(clBtnFace))); },
                  true, NoCheck},
        WriteCase{"SameText", false, NoSetUp,
                  [](ProbeLabel& l) { l.SetRText(QStringLiteral("Running label")); }, false,
                  NoCheck},
        WriteCase{"Text", false, NoSetUp,
                  [](ProbeLabel& l) { l.SetRText(QStringLiteral("Hello")); }, true, NoCheck},
        WriteCase{"LongText", false, NoSetUp, [](ProbeLabel& l) { l.SetRText(kLong); }, true,
                  [](ProbeLabel& l) { EXPECT_EQ(l.RText(), kLong.left(255)); }},
        WriteCase{"LongTextCutToWhatIsHeld", false,
                  [](ProbeLabel& l) { l.SetRText(kLong.left(255)); },
                  [](ProbeLabel& l) { l.SetRText(kLong); }, false, NoCheck},
        WriteCase{"Direction", false, NoSetUp,
                  [](ProbeLabel& l) { l.SetDirection(TRunString::rdStatic); }, false,
                  [](ProbeLabel& l) { EXPECT_EQ(l.Direction(), TRunString::rdStatic); }},
        WriteCase{"Speed", false, NoSetUp, [](ProbeLabel& l) { l.SetSpeed(300); }, false,
                  NoCheck},
        WriteCase{"Steps", false, NoSetUp, [](ProbeLabel& l) { l.SetSteps(10); }, false,
                  [](ProbeLabel& l) {
                    EXPECT_EQ(l.Steps(), 10);
                    EXPECT_EQ(l.StepToView(), 33);
                  }},
        WriteCase{"StepsInDesign", true, NoSetUp, [](ProbeLabel& l) { l.SetSteps(11); }, true,
                  [](ProbeLabel& l) { EXPECT_EQ(l.StepToView(), 5); }},
        WriteCase{"NegativeStepsInDesign", true, NoSetUp, [](ProbeLabel& l) { l.SetSteps(-7); },
                  true, [](ProbeLabel& l) { EXPECT_EQ(l.StepToView(), -3); }},
        WriteCase{"SameStepsInDesign", true, NoSetUp, [](ProbeLabel& l) { l.SetSteps(66); },
                  false, [](ProbeLabel& l) { EXPECT_EQ(l.StepToView(), 33); }},
        WriteCase{"StepToView", false, NoSetUp, [](ProbeLabel& l) { l.SetStepToView(10); },
                  false, [](ProbeLabel& l) { EXPECT_EQ(l.StepToView(), 33); }},
        WriteCase{"StepToViewInDesign", true, NoSetUp,
                  [](ProbeLabel& l) { l.SetStepToView(10); }, true,
                  [](ProbeLabel& l) { EXPECT_EQ(l.StepToView(), 10); }},
        WriteCase{"StepToViewZeroInDesign", true, NoSetUp,
                  [](ProbeLabel& l) { l.SetStepToView(0); }, true,
                  [](ProbeLabel& l) { EXPECT_EQ(l.StepToView(), 0); }},
        WriteCase{"StepToViewStepsInDesign", true, NoSetUp,
                  [](ProbeLabel& l) { l.SetStepToView(66); }, true,
                  [](ProbeLabel& l) { EXPECT_EQ(l.StepToView(), 66); }},
        WriteCase{"StepToViewBeyondStepsInDesign", true, NoSetUp,
                  [](ProbeLabel& l) { l.SetStepToView(67); }, false,
                  [](ProbeLabel& l) { EXPECT_EQ(l.StepToView(), 33); }},
        WriteCase{"NegativeStepToViewInDesign", true, NoSetUp,
                  [](ProbeLabel& l) { l.SetStepToView(-1); }, false,
                  [](ProbeLabel& l) { EXPECT_EQ(l.StepToView(), 33); }},
        WriteCase{"SameStepToViewInDesign", true, NoSetUp,
                  [](ProbeLabel& l) { l.SetStepToView(33); }, false, NoCheck},
        WriteCase{"FontColor", false, NoSetUp, [](ProbeLabel& l) { l.RFont()->SetColor(clRed); },
                  true, NoCheck},
        WriteCase{"FontName", false, NoSetUp,
                  [](ProbeLabel& l) { l.RFont()->SetName(QStringLiteral("Arial")); }, true,
                  NoCheck},
        WriteCase{"FontSize", false, NoSetUp, [](ProbeLabel& l) { l.RFont()->SetSize(20); }, true,
                  NoCheck},
        WriteCase{"FontHeight", false, NoSetUp, [](ProbeLabel& l) { l.RFont()->SetHeight(-30); },
                  true, NoCheck},
        WriteCase{"FontStyle", false, NoSetUp,
                  [](ProbeLabel& l) { l.RFont()->SetStyle(TFont::fsItalic); }, true, NoCheck},
        WriteCase{"FontPitch", false, NoSetUp,
                  [](ProbeLabel& l) { l.RFont()->SetPitch(TFont::fpFixed); }, true, NoCheck},
        WriteCase{"SameFont", false, NoSetUp,
                  [](ProbeLabel& l) {
                    TFont font;
                    font.Assign(*l.RFont());
                    l.SetRFont(&font);
                  },
                  false, NoCheck},
        WriteCase{"Font", false, NoSetUp,
                  [](ProbeLabel& l) {
                    TFont font;
                    font.SetName(QStringLiteral("Courier New"));
                    font.SetHeight(-40);
                    font.SetStyle(TFont::fsBold);
                    font.SetColor(clLime);
                    font.SetPitch(TFont::fpFixed);
                    TFont* own = l.RFont();
                    l.SetRFont(&font);
                    EXPECT_EQ(l.RFont(), own);  // the label keeps its own font object
                    EXPECT_TRUE(own->SameAs(font));
                  },
                  true, NoCheck}),
    [](const auto& info) { return std::string(info.param.name); });

int WhitePixels(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    count += int(std::count(line, line + image.width(), qRgb(255, 255, 255)));
  }
  return count;
}

// The peak resident memory of the process so far, in bytes.
qint64 PeakMemory() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return qint64(usage.ru_maxrss) * 1024;
}

// A text in a font so large that its whole picture would take some 200 MB: the band still shows it
// at every step of a pass, as a label started at that step does, and memory stays bounded.
TEST_F(RunLabelTest, HugeTextIsDrawnWithBoundedMemory) {
  const auto huge = [this](ProbeLabel& label) {
    label.SetColor(clBlack);
    label.RFont()->SetName(QStringLiteral("DejaVu Sans"));
    label.RFont()->SetSize(3000);
    label.RFont()->SetColor(clWhite);
    label.SetRText(QStringLiteral("\u2588\u2588\u2588"));  // full blocks: ink wherever they stand
    label.SetBounds(0, 0, 600, 300);
    label.SetDirection(TRunString::rdBottomToTop);
  };
  const qint64 before = PeakMemory();
  huge(*Label);
  Label->Start(30);
  const QImage first = Shot(*Label);
  EXPECT_GT(WhitePixels(first), 600 * 300 / 2) << "the text shows";
  Clock.Advance(3 * 200);  // steps paint only where the text stood and stands

  ProbeLabel reference(Parent.get());
  reference.show();
  huge(reference);
  reference.Start(33);
  EXPECT_EQ(Shot(*Label), Shot(reference));
  EXPECT_LT(PeakMemory() - before, qint64(32) << 20);
}

// In design mode every paint shows StepToView instead of the counter.
TEST_F(RunLabelTest, DesignModeShowsStepToView) {
  UseInkLook(*Label);
  Label->SetBounds(0, 0, 300, 60);
  Label->SetDesigning(true);
  Label->SetStepToView(20);

  ProbeLabel reference(Parent.get());
  reference.show();
  UseInkLook(reference);
  reference.SetBounds(0, 0, 300, 60);
  reference.Start(20);
  EXPECT_EQ(Shot(*Label), Shot(reference));
  ASSERT_TRUE(TextBox(*Label).has_value());

  Label->SetDesigning(false);  // back to the counter, at 0
  EXPECT_FALSE(TextBox(*Label).has_value());
}

// --- Published settings ---

TEST_F(RunLabelTest, PublishesItsSettingsInTheirStoredOrder) {
  const QMetaObject& meta = TRunLabel::staticMetaObject;
  QStringList names;
  for (int i = TRunString::staticMetaObject.propertyOffset(); i < meta.propertyCount(); ++i) {
    names << QString::fromLatin1(meta.property(i).name());
  }
  EXPECT_EQ(names, QStringList({"LabelStyle", "Steps", "Speed", "Color", "RFont", "Align",
                                "Enabled", "ParentShowHint", "ShowHint", "Visible", "Direction",
                                "RText", "StepToView", "OnBegin", "OnStep", "OnEnd"}));

  // Stored settings are applied in that order, so a stored StepToView beyond the default Steps
  // holds in design mode, Steps having come first.
  const std::map<QString, QVariant> stored{{"StepToView", 80}, {"Steps", 100}};
  Label->SetDesigning(true);
  for (const QString& name : names) {
    const auto value = stored.find(name);
    if (value != stored.end()) {
      EXPECT_TRUE(Label->setProperty(qPrintable(name), value->second));
    }
  }
  EXPECT_EQ(Label->Steps(), 100);
  EXPECT_EQ(Label->StepToView(), 80);
}

class TRunLabelTestFrm : public TForm {
  Q_OBJECT
 public:
  explicit TRunLabelTestFrm(const QString& description) {
    PublishMethods({{"Banner1End", Method(this, &TRunLabelTestFrm::Banner1End)}});
    ReadForm(description);
  }
  void Banner1End(QObject* Sender) { Ends.push_back(Sender); }

  Published<TRunLabel> Banner1{this, "Banner1"};
  std::vector<QObject*> Ends;
};

TEST_F(RunLabelTest, FormDescriptionSetsUpTheLabel) {
  RegisterComponentClasses<TRunLabel>();
  const QString path = ConfigDir() + QStringLiteral("/RunLabel.form");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(R"(object RunLabelTestFrm: TRunLabelTestFrm
  ClientWidth = 700
  ClientHeight = 300
  object Banner1: TRunLabel
    Left = 10
    Top = 40
    Width = 641
    Height = 20
    LabelStyle = rlRaised
    Steps = 100
    Speed = 5000
    Color = clBlack
    RFont.Color = clLime
    RFont.Height = -48
    RFont.Name = 'Textbook'
    RFont.Style = [fsBold]
    Align = alBottom
    Direction = rdLeftToRight
    RText = 'Hello'
    StepToView = 80
    OnEnd = Banner1End
  end
end
)");
  file.close();

  TRunLabelTestFrm form(path);
  TRunLabel& banner = *form.Banner1;
  EXPECT_EQ(banner.LabelStyle(), TRunString::rlRaised);
  EXPECT_EQ(banner.Steps(), 100);
  EXPECT_EQ(banner.Speed(), 1000);
  EXPECT_EQ(banner.Color(), clBlack);
  EXPECT_EQ(banner.RFont()->Color(), clLime);
  EXPECT_EQ(banner.RFont()->Height(), -48);
  EXPECT_EQ(banner.RFont()->Name(), QStringLiteral("Textbook"));
  EXPECT_EQ(banner.RFont()->Style(), TFont::TFontStyles(TFont::fsBold));
  EXPECT_EQ(banner.Align(), TGraphicControl::alBottom);
  EXPECT_EQ(banner.geometry(), QRect(0, 280, 700, 20));
  EXPECT_EQ(banner.Direction(), TRunString::rdLeftToRight);
  EXPECT_EQ(banner.RText(), QStringLiteral("Hello"));
  EXPECT_EQ(banner.StepToView(), 33);  // outside design mode a stored StepToView does nothing

  banner.Start(0);
  Clock.Advance(100 * 1000);
  EXPECT_EQ(form.Ends, std::vector<QObject*>{&banner});
}

TEST_F(RunLabelTest, AlignedLabelFollowsItsParentsSize) {
  Label->SetAlign(TGraphicControl::alTop);
  EXPECT_EQ(Label->geometry(), QRect(0, 0, 1000, 20));
  Parent->resize(640, 480);
  EXPECT_EQ(Label->geometry(), QRect(0, 0, 640, 20));
  Label->SetAlign(TGraphicControl::alBottom);
  EXPECT_EQ(Label->geometry(), QRect(0, 460, 640, 20));
  Label->SetAlign(TGraphicControl::alNone);
  Parent->resize(800, 600);
  EXPECT_EQ(Label->geometry(), QRect(0, 460, 640, 20));
}

TEST_F(RunLabelTest, HintShowsOnlyWhereShowHintSaysSo) {
  // Each try uses a hint of its own: a tip that is being hidden still counts as visible a while.
  int tries = 0;
  const auto hintShows = [&] {
    const QString hint = QStringLiteral("Hint %1").arg(++tries);
    Label->SetHint(hint);
    QHelpEvent event(QEvent::ToolTip, QPoint(5, 5), Label->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(Label, &event);
    const bool shown = QToolTip::isVisible() && QToolTip::text() == hint;
    QToolTip::hideText();
    return shown;
  };
  EXPECT_FALSE(hintShows());  // the parent has no ShowHint
  Parent->setProperty("ShowHint", true);
  EXPECT_TRUE(hintShows());
  Label->SetShowHint(false);
  EXPECT_FALSE(Label->ParentShowHint());
  EXPECT_FALSE(hintShows());
  Label->SetShowHint(true);
  EXPECT_TRUE(hintShows());
}

}  // namespace

#include "RunLabelTest.moc"
