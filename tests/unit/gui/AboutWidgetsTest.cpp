// The picture widgets and the mouse-tracking label: the animated picture (where it starts, how
// long each frame shows, looping and stopping, playing while hidden, what it paints), the still
// picture (sizing, placing, transparency) and the label that tells of the mouse coming and going.
#include <gtest/gtest.h>

#include <unistd.h>
#include <QCoreApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QScreen>
#include <QTest>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/gui/Form.h"
#include "platform/gui/FormDescription.h"
#include "platform/gui/FormReader.h"
#include "platform/gui/GifAnimator.h"
#include "platform/gui/Image.h"
#include "platform/gui/Label.h"
#include "platform/gui/RxLabel.h"
#include "tests/support/Fixtures.h"

namespace {

// Both paths name resources compiled into the program. The tests count on the GIF having 12 frames
// of 200 ms each at 222 × 57 pixels, and on the BMP measuring 100 × 38.
const QString kAboutGif = QStringLiteral(":/pictures/about.gif");
const QString kAboutBmp = QStringLiteral(":/pictures/about.bmp");

class TTestForm : public TForm {
 public:
  TTestForm() = default;
};

// Paints the form and its children straight into an image, so the form need not be shown. RGB32
// has no transparency, which lets pixels be compared with Rgb() directly.
QImage Render(QWidget& form) {
  QImage image(form.size(), QImage::Format_RGB32);
  form.render(&image);
  return image;
}

// Takes what the window has really painted, so the form must be shown and its pending paint events
// processed before the call.
QImage OnScreen(QWidget& form) { return form.screen()->grabWindow(form.winId()).toImage(); }

// rgb() always carries full alpha, as a pixel read from an RGB32 image does, so the two compare
// equal when the colours do.
QRgb Rgb(TColor color) { return ColorToQColor(color).rgb(); }

// The frames of an animation as Qt decodes them.
std::vector<QImage> DecodedFrames(const QString& path) {
  std::vector<QImage> frames;
  QImageReader reader(path);
  // read() moves on to the next frame at each call and gives a null image after the last one or at
  // one that does not decode, which ends the loop.
  for (QImage frame = reader.read(); !frame.isNull(); frame = reader.read()) {
    frames.push_back(frame.convertToFormat(QImage::Format_RGB32));
  }
  return frames;
}

// A 1 × 1 GIF89a of one frame per delay (in hundredths of a second), frame i in colour i of a
// four-colour global table, each left in place, with no loop extension.
QByteArray StepsGif(const std::vector<int>& delays) {
  // The header and the colour table take 25 bytes and each frame 23, sizes by which a test below
  // cuts the file short. The lengths are passed to append() because the literals contain zero
  // bytes, at which a plain C string would end.
  QByteArray gif("GIF89a");
  gif.append("\x01\x00\x01\x00\x81\x00\x00", 7);  // 1 × 1, a global table of four colours
  gif.append("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\x00\x00\x00", 12);
  for (std::size_t i = 0; i < delays.size(); ++i) {
    gif.append("\x21\xF9\x04\x04", 4);  // graphic control: disposal 1, no transparency
    // The delay goes in as 16 bits, low byte first: 30 hundredths become the bytes 1E 00.
    gif.append(char(delays[i] & 0xFF)).append(char(delays[i] >> 8)).append("\x00\x00", 2);
    gif.append("\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10);  // the whole screen
    // LZW with 2-bit codes: clear, the colour index, end; three bits each.
    gif.append("\x02\x02", 2).append(char(0x44 | (i % 4) << 3)).append("\x01\x00", 2);
  }
  return gif.append('\x3B');
}

// --- The animated picture -------------------------------------------------------------------

class GifAnimatorTest : public ApplicationTest {
 protected:
  void SetUp() override {
    ApplicationTest::SetUp();
    Form.resize(300, 100);
    Animator = new TRxGIFAnimator(&Form);
    // The bounds have the size of the about picture and lie wholly inside the 300 × 100 form, so a
    // grab of this area can be compared with a decoded frame pixel for pixel.
    Animator->SetBounds(20, 10, 222, 57);
  }

  // Animation is switched on last, when the loop setting and the picture are in place, so the time
  // a test then advances counts from the start of frame 0.
  void Play(const QString& image, bool loop) {
    Animator->SetLoop(loop);
    Animator->SetImage(image);
    Animator->SetAnimate(true);
  }

  // Frames of 100, 300 and 500 ms.
  QString StepsPath() {
    const QString path = ConfigDir() + QStringLiteral("/steps.gif");
    // The file is closed when the function returns, which writes out its buffer before the caller
    // opens the path.
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(StepsGif({10, 30, 50}));
    return path;
  }

  TTestForm Form;
  TRxGIFAnimator* Animator = nullptr;
};

TEST_F(GifAnimatorTest, ReadFromADescriptionStartsAtTheFirstFrameInTheScreenSize) {
  RegisterComponentClasses<TRxGIFAnimator>();
  struct TStoredForm : TForm {
    Published<TRxGIFAnimator> RxGIFAnimator1{this, "RxGIFAnimator1"};
  } form;
  // The start index comes before the picture, so there is no frame 5 yet.
  FormReader(form).Read(
      ParseFormDescription(QStringLiteral("object CreditFrm: TStoredForm\n"
                                          "  object RxGIFAnimator1: TRxGIFAnimator\n"
                                          "    Left = 96\n"
                                          "    Top = 16\n"
                                          "    Width = 100\n"
                                          "    Height = 20\n"
                                          "    Animate = True\n"
                                          "    AutoSize = True\n"
                                          "    Center = False\n"
                                          "    FrameIndex = 5\n"
                                          "    Image = ':/pictures/about.gif'\n"
                                          "    Loop = True\n"
                                          "    Stretch = False\n"
                                          "    Transparent = True\n"
                                          "  end\n"
                                          "end\n"),
                           QStringLiteral("stored")));
  TRxGIFAnimator& animator = *form.RxGIFAnimator1;
  EXPECT_EQ(animator.FrameCount(), 12);
  // The index 5 given too early is dropped, not kept for later: it stays at 0 even though the
  // picture, once read, has a frame 5.
  EXPECT_EQ(animator.FrameIndex(), 0);
  // AutoSize replaces the stored 100 × 20 by the picture's own size, while Left and Top stay as
  // described.
  EXPECT_EQ(animator.geometry(), QRect(96, 16, 222, 57));
  Clock.Advance(200);
  EXPECT_EQ(animator.FrameIndex(), 1) << "it plays from its creation, hidden";
}

TEST_F(GifAnimatorTest, ShowsEachAboutFrameFor200MsAndWrapsAfterTheLast) {
  Play(kAboutGif, true);
  // Each step stops 1 ms before the change and then on it. Step 12 goes from frame 11 back to 0,
  // and step 13 shows that the second round keeps the same pace.
  for (int step = 1; step <= 13; ++step) {
    SCOPED_TRACE(step);
    Clock.Advance(199);
    EXPECT_EQ(Animator->FrameIndex(), (step - 1) % 12);
    Clock.Advance(1);
    EXPECT_EQ(Animator->FrameIndex(), step % 12);
  }
  EXPECT_TRUE(Animator->Animate());
}

TEST_F(GifAnimatorTest, ShowsEachFrameForItsOwnDelay) {
  Play(StepsPath(), true);
  // The changes fall at 100, 400 and 900 ms, the running sums of the three delays. The table looks
  // 1 ms before each and exactly at it, and the last row, at 1000 ms, finds the second round under
  // way.
  const struct {
    int advance;
    int frame;
  } steps[] = {{99, 0}, {1, 1}, {299, 1}, {1, 2}, {499, 2}, {1, 0}, {100, 1}};
  int elapsed = 0;
  for (const auto& step : steps) {
    Clock.Advance(step.advance);
    elapsed += step.advance;
    EXPECT_EQ(Animator->FrameIndex(), step.frame) << "after " << elapsed << " ms";
  }
}

TEST_F(GifAnimatorTest, WithoutLoopStopsAtTheLastFrameUntilAnimatedAgain) {
  Play(StepsPath(), false);
  // 100 + 300 ms bring the last frame. The animation counts as stopped as soon as that frame
  // appears, without waiting for its own 500 ms.
  Clock.Advance(400);
  EXPECT_EQ(Animator->FrameIndex(), 2);
  EXPECT_FALSE(Animator->Animate());
  EXPECT_EQ(Clock.ActiveTimers(), 0) << "a stopped animation holds no timer";
  Clock.Advance(10000);
  EXPECT_EQ(Animator->FrameIndex(), 2);

  // Animating again after the end starts over at frame 0, which gets its whole 100 ms, rather than
  // going on from the last frame.
  Animator->SetAnimate(true);
  EXPECT_EQ(Animator->FrameIndex(), 0);
  Clock.Advance(100);
  EXPECT_EQ(Animator->FrameIndex(), 1);
}

TEST_F(GifAnimatorTest, AFrameSetWhilePlayingShowsForItsWholeDelay) {
  Play(StepsPath(), true);
  // At 250 ms frame 1 has used 150 of its 300 ms. Setting frame 0 must discard that time: the new
  // frame lasts 100 ms from the moment it is set.
  Clock.Advance(250);
  Animator->SetFrameIndex(0);
  Clock.Advance(99);
  EXPECT_EQ(Animator->FrameIndex(), 0);
  Clock.Advance(1);
  EXPECT_EQ(Animator->FrameIndex(), 1);

  // An index outside 0 to 2 is ignored, neither clamped nor wrapped, so the frame on show stays.
  Animator->SetFrameIndex(3);
  Animator->SetFrameIndex(-1);
  EXPECT_EQ(Animator->FrameIndex(), 1) << "no such frames";
}

TEST_F(GifAnimatorTest, APictureCutShortPlaysTheFramesThatDecode) {
  // The third frame's picture data cut off in the middle.
  const QString path = ConfigDir() + QStringLiteral("/cut.gif");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // This keeps the header, two whole frames and 20 of the third one's 23 bytes: enough to announce
  // a frame, too little to decode it.
  file.write(StepsGif({10, 30, 50}).left(25 + 2 * 23 + 20));
  // Closed explicitly because the buffered bytes must be in the file before the reader below opens
  // it.
  file.close();
  // Makes sure first that Qt itself gets exactly two frames out of the file, since the timings
  // below rest on that.
  int decodable = 0;
  for (QImageReader reader(path); !reader.read().isNull();) ++decodable;
  ASSERT_EQ(decodable, 2);

  Play(path, true);
  // Frame 0 returns at 400 ms, right after the 300 ms of frame 1: the broken frame gets no share
  // of the time, although its delay of 500 ms is in the file.
  const struct {
    int advance;
    int frame;
  } steps[] = {{100, 1}, {299, 1}, {1, 0}, {100, 1}, {300, 0}};
  for (const auto& step : steps) {
    Clock.Advance(step.advance);
    EXPECT_EQ(Animator->FrameIndex(), step.frame);
  }
  EXPECT_EQ(Animator->FrameCount(), 2);
  EXPECT_TRUE(Animator->Animate());
}

// A hidden animation holds no timer, as the next test shows, so its frame has to follow from the
// time gone by and not from ticks received.
TEST_F(GifAnimatorTest, KeepsPlayingWhileItOrItsFormIsHidden) {
  Play(kAboutGif, true);
  Form.Show();
  Clock.Advance(200);
  ASSERT_EQ(Animator->FrameIndex(), 1);
  Form.Hide();
  Clock.Advance(400);
  EXPECT_EQ(Animator->FrameIndex(), 3);
  Animator->SetVisible(false);
  Clock.Advance(200);
  EXPECT_EQ(Animator->FrameIndex(), 4);
}

TEST_F(GifAnimatorTest, HoldsATimerOnlyWhileOnTheScreen) {
  // Only differences from this count are checked, so timers held by anything else do not matter.
  const int before = Clock.ActiveTimers();
  Play(kAboutGif, true);
  EXPECT_EQ(Clock.ActiveTimers(), before) << "hidden: no timer";
  Form.Show();
  EXPECT_EQ(Clock.ActiveTimers(), before + 1);
  Animator->SetVisible(false);
  EXPECT_EQ(Clock.ActiveTimers(), before);
  Animator->SetVisible(true);
  EXPECT_EQ(Clock.ActiveTimers(), before + 1);
  Form.Hide();
  EXPECT_EQ(Clock.ActiveTimers(), before);
}

TEST_F(GifAnimatorTest, ShownAfterAWhileHiddenPaintsTheFrameItsTimeGivesAndGoesOnFromThere) {
  const std::vector<QImage> frames = DecodedFrames(kAboutGif);
  ASSERT_EQ(frames.size(), 12u);
  Play(kAboutGif, true);
  // Five rounds of the loop and 1.1 frames more, then the rest of frame 1 once shown.
  Clock.Advance(5 * 2400 + 220);
  Form.Show();
  // Painting waits for the event loop, which the virtual clock does not run. Without this call the
  // grab could miss the new frame.
  QCoreApplication::processEvents();
  EXPECT_EQ(OnScreen(Form).copy(Animator->geometry()), frames[1]);
  // The form was shown 20 ms into frame 1, so 180 ms are left: 179 keep the frame and one more
  // brings the next. A timer started for the full 200 ms on showing would be 20 ms late here.
  Clock.Advance(179);
  QCoreApplication::processEvents();
  EXPECT_EQ(OnScreen(Form).copy(Animator->geometry()), frames[1]);
  Clock.Advance(1);
  QCoreApplication::processEvents();
  EXPECT_EQ(OnScreen(Form).copy(Animator->geometry()), frames[2]);
}

TEST_F(GifAnimatorTest, WithoutLoopHiddenPastTheEndShowsTheLastFrameStopped) {
  Play(StepsPath(), false);
  // Far beyond the 400 ms at which the last frame is reached. The stop must take effect although
  // the animator was hidden all that time.
  Clock.Advance(5000);
  Form.Show();
  EXPECT_EQ(Animator->FrameIndex(), 2);
  EXPECT_FALSE(Animator->Animate());
}

TEST_F(GifAnimatorTest, PaintsTheDecodedFrameOnTheFormAsItChanges) {
  const std::vector<QImage> frames = DecodedFrames(kAboutGif);
  ASSERT_EQ(frames.size(), 12u);
  Animator->SetAutoSize(true);
  Play(kAboutGif, true);
  Form.Show();
  QCoreApplication::processEvents();
  EXPECT_EQ(OnScreen(Form).copy(Animator->geometry()), frames[0]);
  // Exactly one frame's delay, so the second grab must show frame 1, which proves that a change of
  // frame also asks for a repaint.
  Clock.Advance(200);
  QCoreApplication::processEvents();
  EXPECT_EQ(OnScreen(Form).copy(Animator->geometry()), frames[1]);
}

// --- The still picture ----------------------------------------------------------------------

class ImageTest : public ApplicationTest {
 protected:
  void SetUp() override {
    ApplicationTest::SetUp();
    Form.resize(240, 100);
    Form.SetColor(clWhite);
    Bitmap = QImage(kAboutBmp).convertToFormat(QImage::Format_RGB32);
    // The rectangles in the tests below are worked out from this size. A failed assertion in SetUp
    // also keeps the test body from running, so no test meets the Image pointer while it is still
    // null.
    ASSERT_EQ(Bitmap.size(), QSize(100, 38));
    Image = new TImage(&Form);
  }

  TTestForm Form;
  QImage Bitmap;
  TImage* Image = nullptr;
};

TEST_F(ImageTest, AutoSizeTakesThePictureSizeInEitherOrder) {
  Image->SetBounds(24, 160, 10, 10);
  Image->SetPicture(kAboutBmp);
  // Without AutoSize a new picture leaves the bounds alone. Switching it on then changes the size
  // only and keeps the top left corner.
  EXPECT_EQ(Image->geometry(), QRect(24, 160, 10, 10));
  Image->SetAutoSize(true);
  EXPECT_EQ(Image->geometry(), QRect(24, 160, 100, 38));

  // The other order, with AutoSize already on when the picture arrives, must end in the same size.
  auto* stored = new TImage(&Form);
  stored->SetAutoSize(true);
  stored->SetPicture(kAboutBmp);
  EXPECT_EQ(stored->size(), QSize(100, 38));
}

struct PlaceCase {
  const char* name;
  bool center;
  bool stretch;
  QRect picture;  // in the control's 200 × 76 client area
};

class ImagePlaceTest : public ImageTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(ImagePlaceTest, DrawsTheBitmapWhereItBelongs) {
  const PlaceCase& c = GetParam();
  Image->SetBounds(10, 10, 200, 76);
  Image->SetPicture(kAboutBmp);
  Image->SetCenter(c.center);
  Image->SetStretch(c.stretch);
  const QImage image = Render(Form).copy(Image->geometry());
  // Where the picture keeps its own size, scaled() changes nothing, so one comparison serves the
  // stretched and the unstretched cases.
  EXPECT_EQ(image.copy(c.picture), Bitmap.scaled(c.picture.size()));
  if (!c.stretch) {
    // The last pixel of the control lies outside the picture in both unstretched cases: even
    // centred, the picture ends at x 149 and y 56.
    EXPECT_EQ(image.pixel(199, 75), Rgb(clWhite)) << "beside the picture";
  }
}

// Centred, the picture has (200 - 100) / 2 = 50 pixels to its left and (76 - 38) / 2 = 19 above
// it. The control is exactly twice the picture's size, so stretching doubles both sides.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImagePlaceTest,
    ::testing::Values(PlaceCase{"top left", false, false, {0, 0, 100, 38}},
                      PlaceCase{"centred", true, false, {50, 19, 100, 38}},
                      PlaceCase{"stretched", false, true, {0, 0, 200, 76}},
                      PlaceCase{"stretch outweighs centre", true, true, {0, 0, 200, 76}}),
    CaseName<ImagePlaceTest::ParamType>);

struct TransparentCase {
  const char* name;
  bool transparent;
};

class ImageTransparentTest : public ImageTest,
                             public ::testing::WithParamInterface<TransparentCase> {};

TEST_P(ImageTransparentTest, LetsWhatLiesBeneathShowAroundThePicture) {
  const TransparentCase& c = GetParam();
  auto* beneath = new TLabel(&Form);
  beneath->SetAutoSize(false);
  beneath->SetBounds(0, 0, 240, 100);
  beneath->SetColor(clRed);
  // The label was created after the image and so lies above it. Without this call its red would
  // cover the picture.
  Image->raise();
  Image->SetBounds(10, 10, 200, 76);
  Image->SetPicture(kAboutBmp);
  Image->SetCenter(true);
  Image->SetTransparent(c.transparent);
  const QImage image = Render(Form);
  // The control starts at (10, 10) and centring adds (50, 19), so the picture begins at (60, 29).
  EXPECT_EQ(image.copy(60, 29, 100, 38), Bitmap);
  // This pixel is inside the control but outside the picture, where either the red label shows
  // through or the control's own white hides it.
  EXPECT_EQ(image.pixel(12, 12), Rgb(c.transparent ? clRed : clWhite));
}

INSTANTIATE_TEST_SUITE_P(Cases, ImageTransparentTest,
                         ::testing::Values(TransparentCase{"opaque", false},
                                           TransparentCase{"transparent", true}),
                         CaseName<ImageTransparentTest::ParamType>);

// --- The mouse-tracking label ---------------------------------------------------------------

class RxLabelTest : public ApplicationTest {
 protected:
  void SetUp() override {
    ApplicationTest::SetUp();
    Form.resize(200, 100);
    Label = new TRxLabel(&Form);
    Label->SetAutoSize(false);
    Label->SetBounds(50, 30, 80, 20);
    Label->SetCaption(QStringLiteral("credits"));
    // Both handlers check the sender as well, so an event raised on behalf of another object shows
    // up as a different text in the list.
    Label->SetOnMouseEnter([this](QObject* sender) {
      Events.push_back(sender == Label ? "enter" : "enter from another");
    });
    Label->SetOnMouseLeave([this](QObject* sender) {
      Events.push_back(sender == Label ? "leave" : "leave from another");
    });
  }

  // Shows the form as the active window, with the mouse beside the label. The mouse starts off
  // the form: the offscreen platform tells a window shown under the mouse of an entry, but of no
  // leave when the mouse then moves.
  void ShowActive() {
    QCursor::setPos(Form.screen()->geometry().bottomRight());
    Form.Show();
    QCoreApplication::processEvents();
    // An inactive application raises no entry, so without this check a later mismatch in the
    // events would be hard to explain.
    ASSERT_EQ(QGuiApplication::applicationState(), Qt::ApplicationActive);
    MoveTo(Beside);
  }

  void MoveTo(QPoint position) {
    QTest::mouseMove(&Form, position);
    QCoreApplication::processEvents();
  }

  using EventList = std::vector<std::string>;
  // Both points are in the form's coordinates. The label covers x 50 to 129 and y 30 to 49, so the
  // first lies in it and the second does not.
  const QPoint Over{60, 40};
  const QPoint Beside{10, 10};
  EventList Events;  // outlives the form, whose end hides the label
  TTestForm Form;
  TRxLabel* Label = nullptr;
};

TEST_F(RxLabelTest, TellsOfEachVisitOfTheMouse) {
  ShowActive();
  MoveTo(Over);
  EXPECT_EQ(Events, EventList{"enter"});
  // This goes to (80, 45), which is still within the label.
  MoveTo(Over + QPoint(20, 5));
  EXPECT_EQ(Events, EventList{"enter"}) << "moving within is no new entry";
  MoveTo(Beside);
  EXPECT_EQ(Events, (EventList{"enter", "leave"}));
  MoveTo(Over);
  EXPECT_EQ(Events, (EventList{"enter", "leave", "enter"}));
}

TEST_F(RxLabelTest, ADisabledLabelRaisesNeitherEvent) {
  ShowActive();
  Label->SetEnabled(false);
  MoveTo(Over);
  MoveTo(Beside);
  EXPECT_TRUE(Events.empty());

  // Here the label is enabled with the mouse already on it. No entry was told, so the leave stays
  // silent too, and the next complete visit starts afresh.
  MoveTo(Over);
  Label->SetEnabled(true);
  MoveTo(Beside);
  EXPECT_TRUE(Events.empty()) << "a leave comes only after an entry";
  MoveTo(Over);
  EXPECT_EQ(Events, EventList{"enter"});
}

TEST_F(RxLabelTest, RaisesNoEntryWhileTheApplicationIsInactive) {
  // The offscreen platform never makes an application inactive once it has been active, so the
  // case runs in a fresh copy of the test program, where no window has been activated yet.
  const std::string style = GTEST_FLAG_GET(death_test_style);
  // In this style the child process runs the program anew up to the statement below instead of
  // going on from a fork, which would inherit an application that is already active. The flag is
  // global, so the old style is put back at the end.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child sends the same pair of events before and after the form is shown, straight to the
  // label and without moving a mouse. It must both exit with 0 and print the expected line, so a
  // failure tells which half went wrong.
  EXPECT_EXIT(
      {
        const auto enterAndLeave = [this] {
          QEnterEvent enter(QPointF(10, 10), QPointF(60, 40), QPointF(60, 40));
          QCoreApplication::sendEvent(Label, &enter);
          QEvent leave(QEvent::Leave);
          QCoreApplication::sendEvent(Label, &leave);
        };
        const bool inactive = QGuiApplication::applicationState() != Qt::ApplicationActive;
        enterAndLeave();
        const EventList whileInactive = Events;
        Form.Show();
        QCoreApplication::processEvents();
        const bool active = QGuiApplication::applicationState() == Qt::ApplicationActive;
        Events.clear();
        enterAndLeave();
        std::fprintf(stderr, "inactive %d, events %zu; active %d, events %zu\n", inactive,
                     whileInactive.size(), active, Events.size());
        _exit(inactive && whileInactive.empty() && active && Events == EventList{"enter", "leave"}
                  ? 0
                  : 1);
      },
      ::testing::ExitedWithCode(0), "inactive 1, events 0; active 1, events 2");
  GTEST_FLAG_SET(death_test_style, style);
}

struct HideCase {
  const char* name;
  // Takes both the form and the label, so that one test body can hide either of them.
  std::function<void(TForm&, TRxLabel&)> hide;
};

class RxLabelHideTest : public RxLabelTest, public ::testing::WithParamInterface<HideCase> {};

TEST_P(RxLabelHideTest, HidingWithTheMouseOverTheLabelIsALeave) {
  ShowActive();
  // The mouse is beside the label, so this first hiding checks that hiding alone raises nothing.
  GetParam().hide(Form, *Label);
  EXPECT_TRUE(Events.empty()) << "the mouse was not over it";

  // Either of the two may be the one just hidden, so both are shown again. The mouse then goes
  // beside the label first, which makes the next move a real entry.
  Form.Show();
  Label->SetVisible(true);
  MoveTo(Beside);
  MoveTo(Over);
  ASSERT_EQ(Events, EventList{"enter"});
  GetParam().hide(Form, *Label);
  EXPECT_EQ(Events, (EventList{"enter", "leave"}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RxLabelHideTest,
    ::testing::Values(HideCase{"form", [](TForm& form, TRxLabel&) { form.Hide(); }},
                      HideCase{"label", [](TForm&, TRxLabel& label) { label.SetVisible(false); }}),
    CaseName<RxLabelHideTest::ParamType>);

// The two offsets are measured from where the caption stands without a shadow.
struct ShadowCase {
  const char* name;
  TRxLabel::TShadowPosition position;
  int size;
  QPoint caption;  // where the caption moves
  QPoint shadow;   // where the shadow copy goes; none without a size
};

class RxLabelShadowTest : public RxLabelTest, public ::testing::WithParamInterface<ShadowCase> {
 protected:
  // The bounds of what the label paints other than its white background.
  QRect Ink(int size, TColor text, TColor shadow) {
    Label->SetShadowSize(size);
    Label->Font()->SetColor(text);
    Label->SetShadowColor(shadow);
    const QImage image = Render(Form);
    // Starts empty and grows to the smallest rectangle around every pixel that is not white. It
    // stays empty if nothing shows.
    QRect ink;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        if (image.pixel(x, y) != Rgb(clWhite)) ink |= QRect(x, y, 1, 1);
      }
    }
    return ink;
  }
};

TEST_P(RxLabelShadowTest, DrawsTheShadowCopyOnItsSide) {
  const ShadowCase& c = GetParam();
  Form.SetColor(clWhite);
  Label->SetBounds(0, 0, 100, 60);
  Label->SetColor(clWhite);
  Label->Font()->SetHeight(-40);
  // An H reaches all four corners of its bounds. The white caption may cover part of the black
  // shadow, but what sticks out still spans the shadow's whole rectangle.
  Label->SetCaption(QStringLiteral("H"));
  Label->SetShadowPos(c.position);
  const QRect plain = Ink(0, clBlack, clWhite);
  ASSERT_FALSE(plain.isEmpty());
  // The shadow is white on white here and so leaves no ink: only the caption is measured. The next
  // check swaps the colours to measure the shadow alone.
  EXPECT_EQ(Ink(c.size, clBlack, clWhite), plain.translated(c.caption));
  EXPECT_EQ(Ink(c.size, clWhite, clBlack), c.size == 0 ? QRect() : plain.translated(c.shadow));
}

// No offset is negative: for a shadow at the left or top it is the caption that moves right or
// down, and the shadow keeps the plain position on that axis. Right top with size 3, for instance,
// moves the caption 3 down and the shadow 3 to the right.
INSTANTIATE_TEST_SUITE_P(
    Cases, RxLabelShadowTest,
    ::testing::Values(ShadowCase{"none", TRxLabel::spRightBottom, 0, {0, 0}, {}},
                      ShadowCase{"left top", TRxLabel::spLeftTop, 2, {2, 2}, {0, 0}},
                      ShadowCase{"left bottom", TRxLabel::spLeftBottom, 2, {2, 0}, {0, 2}},
                      ShadowCase{"right bottom", TRxLabel::spRightBottom, 2, {0, 0}, {2, 2}},
                      ShadowCase{"right top", TRxLabel::spRightTop, 3, {0, 3}, {3, 0}}),
    CaseName<RxLabelShadowTest::ParamType>);

}  // namespace
