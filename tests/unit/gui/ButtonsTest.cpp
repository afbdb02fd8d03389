// Push buttons with a dog-ear, bitmap buttons and bevels: what they draw, which mouse buttons
// and keys press them, and where the focus goes on a form that holds them.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryFile>
#include <QTest>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/Exceptions.h"
#include "platform/gui/Bevel.h"
#include "platform/gui/BitBtn.h"
#include "platform/gui/Form.h"
#include "platform/gui/FormReader.h"
#include "platform/gui/SpinEdit.h"
#include "platform/gui/Win95Buttons.h"
#include "tests/support/Fixtures.h"

namespace {

// Forcing RGB32 sets the alpha of every pixel to 0xff, so a pixel compares equal to the 0xff...
// constants below and to Shown(), whose QRgb is opaque too. The grab renders the widget even when
// it was never shown, which the tests without a window rely on.
QImage Picture(QWidget& widget) {
  return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Compared as 8-bit RGB: what a picture holds.
QRgb Shown(TColor color) { return ColorToQColor(color).rgb(); }

// The match is exact, with no tolerance, and each comparison adds 0 or 1. A colour that is blended
// by even one step no longer counts, so callers look for flat colours only.
int CountPixels(const QImage& image, QRgb color) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) count += image.pixel(x, y) == color;
  }
  return count;
}

// The leftmost and the rightmost column of the rectangle that hold the colour; -1 when none does.
std::pair<int, int> ColumnsWith(const QImage& image, const QRect& within, QRgb color) {
  std::pair<int, int> columns{-1, -1};
  // Columns are walked from left to right in the outer loop, so the first hit fixes the left end
  // and every later hit moves the right end. The rectangle has to lie inside the image, since
  // pixel() is valid only there.
  for (int x = within.left(); x <= within.right(); ++x) {
    for (int y = within.top(); y <= within.bottom(); ++y) {
      if (image.pixel(x, y) != color) continue;
      if (columns.first < 0) columns.first = x;
      columns.second = x;
    }
  }
  return columns;
}

constexpr QRgb kOkGreen = 0xff008000;      // the check mark of ok.bmp
constexpr QRgb kFontBlue = 0xff0000ff;     // the small "a" of font.bmp
constexpr QRgb kTransparent = 0xff808000;  // the glyphs' background
constexpr QRgb kBlack = 0xff000000;
constexpr QRgb kWhite = 0xffffffff;

// Counts the paint events that reach one widget. Install it after the widget has been shown and
// its events processed, or the first paints are counted as well.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  int Count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++Count;
    // Returning false passes the event on, so the widget still paints while it is being counted.
    return false;
  }
};

// ---------------------------------------------------------------------------------------------
// Dog-ear buttons on their own

class DogEarTest : public ::testing::TestWithParam<int> {};

// With size 5 the legs are 10 pixels long: the bottom row of the face holds 10 ear pixels, the row
// above it 9, and so on up to 1, which makes 10 * 11 / 2 = 55. The pixel one step beyond each leg
// has to differ, which catches an ear that is too long by one.
TEST_P(DogEarTest, FillsTheFaceCornerWithATriangleWhoseLegsAreTwiceTheSize) {
  const int size = GetParam();
  TWin95SpeedButton button;
  button.SetBounds(0, 0, 103, 24);
  button.SetDogEar(true);
  button.SetDogEarSize(size);
  button.SetDogEarColor(0x0080FF80);
  const QImage image = Picture(button);
  const QRgb ear = Shown(0x0080FF80);
  const int legs = 2 * size;
  // The last column and row of the face, just inside the border. The ear's right angle sits here,
  // not in the corner of the widget, whose pixel at 102,23 still belongs to the border.
  const int right = 103 - 1 - TWin95SpeedButton::BorderWidth;
  const int bottom = 24 - 1 - TWin95SpeedButton::BorderWidth;
  EXPECT_EQ(image.pixel(right, bottom), ear);
  EXPECT_EQ(image.pixel(right - legs + 1, bottom), ear) << "the bottom leg's end";
  EXPECT_NE(image.pixel(right - legs, bottom), ear);
  EXPECT_EQ(image.pixel(right, bottom - legs + 1), ear) << "the right leg's end";
  EXPECT_NE(image.pixel(right, bottom - legs), ear);
  EXPECT_EQ(CountPixels(image, ear), legs * (legs + 1) / 2) << "a right-angled triangle, no more";
  EXPECT_EQ(image.pixel(102, 23), Shown(clWindowFrame)) << "the border stays";
}

// These sizes give legs of 2, 10 and 16 pixels and triangles of 3, 55 and 136 pixels.
INSTANTIATE_TEST_SUITE_P(Sizes, DogEarTest, ::testing::Values(1, 5, 8));

TEST(DogEarButtonTest, DrawsNoDogEarWhenItIsOff) {
  TWin95SpeedButton button;
  button.SetBounds(0, 0, 103, 24);
  // Size and colour are written while the ear is off, which shows that neither of them turns it
  // on. The same values then appear as soon as SetDogEar(true) is called, so they were kept and
  // not dropped.
  button.SetDogEarSize(8);
  button.SetDogEarColor(clRed);
  EXPECT_EQ(CountPixels(Picture(button), Shown(clRed)), 0);
  button.SetDogEar(true);
  EXPECT_GT(CountPixels(Picture(button), Shown(clRed)), 0);
}

TEST(DogEarButtonTest, RepaintsOnEveryDogEarColourWriteEvenOfTheSameColour) {
  QWidget host;
  host.resize(200, 50);
  auto* button = new TWin95SpeedButton(&host);
  host.show();
  // Lets the paints caused by showing the window happen before the counter is installed, so that
  // they do not add to the first measurement.
  QCoreApplication::processEvents();
  const PaintCounter paints(button);
  // Runs one write and returns how many paints it caused. Qt delivers a requested update as a
  // later event, so the queue has to be processed before the counter is read again.
  const auto paintsAfter = [&](const std::function<void()>& write) {
    const int before = paints.Count;
    write();
    QCoreApplication::processEvents();
    return paints.Count - before;
  };
  // Writes back the value just read, so nothing changes, and one paint is still expected. The
  // second identical line shows that this does not hold for the first write alone.
  EXPECT_EQ(paintsAfter([&] { button->SetDogEarColor(button->DogEarColor()); }), 1);
  EXPECT_EQ(paintsAfter([&] { button->SetDogEarColor(button->DogEarColor()); }), 1);
  EXPECT_EQ(paintsAfter([&] { button->SetDogEarColor(clRed); }), 1);
  // The font is changed through its own object and not through a setter of the button, so the
  // button has to learn of the change and repaint itself.
  EXPECT_EQ(paintsAfter([&] { button->Font()->SetColor(clRed); }), 1);
  EXPECT_EQ(paintsAfter([&] { button->SetDogEarSize(button->DogEarSize()); }), 0)
      << "other settings repaint only when they change";
}

TEST(DogEarButtonTest, CentresGlyphAndCaptionAsAGroupWithoutTheGlyphBackground) {
  // Makes a fresh button for each spacing, so the two pictures differ in nothing but the gap.
  // Black is set for the caption so that its ink can be told from the glyph's blue by colour
  // alone.
  const auto picture = [](int spacing) {
    TWin95SpeedButton button;
    button.SetBounds(0, 0, 150, 24);
    button.SetGlyph(QStringLiteral(":/glyphs/font.bmp"));
    button.SetCaption(QStringLiteral("Colour"));
    button.Font()->SetColor(clBlack);
    button.SetSpacing(spacing);
    return Picture(button);
  };
  const QImage narrow = picture(4);
  const QImage wide = picture(20);
  // Columns 2 to 147 and rows 2 to 21 of the 150 by 24 button. Leaving out the two outermost
  // pixels on each side keeps the border from being taken for caption ink.
  const QRect face(2, 2, 146, 20);
  EXPECT_EQ(CountPixels(narrow, kTransparent), 0);
  const auto [glyphLeft, glyphRight] = ColumnsWith(narrow, face, kFontBlue);
  const auto [inkLeft, inkRight] = ColumnsWith(narrow, face, kBlack);
  // ColumnsWith gives -1 when the glyph was not drawn at all, and the comparisons after this would
  // then say nothing about the layout, so the test stops here.
  ASSERT_GE(glyphLeft, 0);
  EXPECT_GT(inkRight, glyphRight + 4) << "the caption stands right of the glyph";
  // Sixteen more pixels between them move the glyph left and the caption right by eight each.
  EXPECT_EQ(ColumnsWith(wide, face, kFontBlue).first, glyphLeft - 8);
  EXPECT_EQ(ColumnsWith(wide, face, kBlack).second, inkRight + 8);
}

TEST(DogEarButtonTest, AGlyphThatCannotBeReadIsAnErrorAndKeepsThePicture) {
  TWin95SpeedButton button;
  button.SetGlyph(QStringLiteral(":/glyphs/font.bmp"));
  // The resource does not exist, so the setter throws. It must do so before it replaces anything:
  // afterwards Glyph() still names the earlier picture, and a caller that catches the exception
  // keeps a usable button.
  EXPECT_THROW(button.SetGlyph(QStringLiteral(":/glyphs/missing.bmp")), Exception);
  EXPECT_EQ(button.Glyph(), QStringLiteral(":/glyphs/font.bmp"));
}

// ---------------------------------------------------------------------------------------------
// Bitmap buttons on their own

struct KindCase {
  // Labels the case in the test's name; nothing is compared with it.
  const char* name;
  TBitBtn::TBitBtnKind kind;
  const char* caption;
  const char* glyph;
  // A button is pressed by Enter through the default role and by Esc through the cancel role; the
  // key tests further down show both on a form. The help kind has neither.
  bool isDefault;
  bool isCancel;
};

class BitBtnKindTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(BitBtnKindTest, GivesItsCaptionGlyphAndRole) {
  const KindCase& c = GetParam();
  TBitBtn button;
  button.SetKind(c.kind);
  EXPECT_EQ(button.Caption(), QString::fromLatin1(c.caption));
  EXPECT_EQ(button.Glyph(), QString::fromLatin1(c.glyph));
  // All three kinds come with two images in their bitmap, so the number is checked here once and
  // is not a column of KindCase.
  EXPECT_EQ(button.NumGlyphs(), 2);
  EXPECT_EQ(button.Default(), c.isDefault);
  EXPECT_EQ(button.Cancel(), c.isCancel);
}

INSTANTIATE_TEST_SUITE_P(Kinds, BitBtnKindTest,
                         ::testing::Values(KindCase{"ok", TBitBtn::bkOK, "OK", ":/glyphs/ok.bmp",
                                                    true, false},
                                           KindCase{"cancel", TBitBtn::bkCancel, "Cancel",
                                                    ":/glyphs/cancel.bmp", false, true},
                                           KindCase{"help", TBitBtn::bkHelp, "&Help",
                                                    ":/glyphs/help.bmp", false, false}),
                         CaseName<KindCase>);

TEST(BitBtnTest, ANewKindTakesTheRoleOfTheOldOneAway) {
  TBitBtn button;
  button.SetKind(TBitBtn::bkOK);
  // Changing from OK to Cancel must clear Default as well as set Cancel. If the old role stayed,
  // one button would answer both Enter and Esc.
  button.SetKind(TBitBtn::bkCancel);
  EXPECT_FALSE(button.Default());
  EXPECT_TRUE(button.Cancel());
  // The custom kind is the exception: it leaves caption and role as the previous kind set them, so
  // the button still reads Cancel and still has the cancel role.
  button.SetKind(TBitBtn::bkCustom);
  EXPECT_EQ(button.Caption(), QStringLiteral("Cancel")) << "a custom kind changes nothing";
  EXPECT_TRUE(button.Cancel());
}

TEST(BitBtnTest, ShowsTheGlyphAndItsDisabledImageWhenDisabled) {
  TBitBtn button;
  button.resize(89, 28);
  button.SetKind(TBitBtn::bkOK);
  const QImage enabled = Picture(button);
  // The thresholds are lower bounds and not exact counts: enough green to be sure that the check
  // mark is there, without tying the test to each pixel of the bitmap.
  EXPECT_GT(CountPixels(enabled, kOkGreen), 20);
  EXPECT_EQ(CountPixels(enabled, kTransparent), 0);
  button.setEnabled(false);
  const QImage disabled = Picture(button);
  // The green must be gone completely, so the disabled picture is a different image and not the
  // normal one with something drawn over it. The glyph's background colour must not show through
  // in either state.
  EXPECT_EQ(CountPixels(disabled, kOkGreen), 0);
  EXPECT_EQ(CountPixels(disabled, kTransparent), 0);
  EXPECT_GT(CountPixels(disabled, kWhite), 10) << "the disabled image's emboss";
}

// ---------------------------------------------------------------------------------------------
// Bevels

struct BevelPixel {
  // One sample point and the colour expected there, in the coordinates of the 40 by 30 host, which
  // the bevel fills completely.
  QPoint at;
  TColor color;
};

struct BevelCase {
  const char* name;
  TBevel::TBevelShape shape;
  TBevel::TBevelStyle style;
  // Only the points listed here are compared. A case therefore needs points on the edges and, to
  // prove that nothing else is drawn, points that still show kBehind.
  std::vector<BevelPixel> pixels;
};

constexpr TColor kBehind = clFuchsia;  // the parent, where the bevel draws nothing
constexpr TColor kShadow = clBtnShadow;
constexpr TColor kLight = clBtnHighlight;

class BevelTest : public ::testing::TestWithParam<BevelCase> {};

TEST_P(BevelTest, DrawsItsEdgesOnly) {
  const BevelCase& c = GetParam();
  QWidget host;
  host.resize(40, 30);
  QPalette palette = host.palette();
  // Paints the host in a colour that the bevel does not use. Wherever the bevel leaves a pixel
  // alone this colour remains, and the cases check for it by name.
  palette.setColor(QPalette::Window, Shown(kBehind));
  host.setPalette(palette);
  host.setAutoFillBackground(true);
  auto* bevel = new TBevel(&host);
  bevel->SetBounds(0, 0, 40, 30);
  bevel->SetShape(c.shape);
  bevel->SetStyle(c.style);
  // The host is grabbed and not the bevel, so the picture holds the bevel's edges together with
  // the background that shows between them.
  const QImage image = Picture(host);
  for (const BevelPixel& pixel : c.pixels) {
    EXPECT_EQ(image.pixel(pixel.at), Shown(pixel.color))
        << "at " << pixel.at.x() << "," << pixel.at.y();
  }
}

// The last column is 39 and the last row 29. A box is a single line, so 1,1 already shows the
// host. A frame or a line is two pixels wide: lowered, it has shadow first and light next to it,
// as at columns 0 and 1 or 38 and 39 of the frame, and rows 28 and 29 of the bottom line. Raised
// swaps the two colours.
INSTANTIATE_TEST_SUITE_P(
    Shapes, BevelTest,
    ::testing::Values(
        BevelCase{"lowered box",
                  TBevel::bsBox,
                  TBevel::bsLowered,
                  {{{0, 0}, kShadow},
                   {{20, 0}, kShadow},
                   {{0, 15}, kShadow},
                   {{39, 15}, kLight},
                   {{20, 29}, kLight},
                   {{39, 29}, kLight},
                   {{1, 1}, kBehind},
                   {{20, 15}, kBehind}}},
        BevelCase{"raised box",
                  TBevel::bsBox,
                  TBevel::bsRaised,
                  {{{20, 0}, kLight}, {{0, 15}, kLight}, {{39, 15}, kShadow}, {{20, 29}, kShadow}}},
        BevelCase{"lowered frame",
                  TBevel::bsFrame,
                  TBevel::bsLowered,
                  {{{0, 15}, kShadow},
                   {{1, 15}, kLight},
                   {{38, 15}, kShadow},
                   {{39, 15}, kLight},
                   {{20, 15}, kBehind}}},
        BevelCase{"lowered bottom line",
                  TBevel::bsBottomLine,
                  TBevel::bsLowered,
                  {{{0, 28}, kShadow},
                   {{39, 28}, kShadow},
                   {{0, 29}, kLight},
                   {{39, 29}, kLight},
                   {{20, 27}, kBehind},
                   {{0, 0}, kBehind},
                   {{0, 15}, kBehind}}},
        BevelCase{"raised top line",
                  TBevel::bsTopLine,
                  TBevel::bsRaised,
                  {{{20, 0}, kLight}, {{20, 1}, kShadow}, {{20, 29}, kBehind}}},
        BevelCase{"lowered left line",
                  TBevel::bsLeftLine,
                  TBevel::bsLowered,
                  {{{0, 15}, kShadow}, {{1, 15}, kLight}, {{39, 15}, kBehind}}},
        BevelCase{"lowered right line",
                  TBevel::bsRightLine,
                  TBevel::bsLowered,
                  {{{38, 15}, kShadow}, {{39, 15}, kLight}, {{0, 15}, kBehind}}}),
    CaseName<BevelCase>);

// ---------------------------------------------------------------------------------------------
// A form with the buttons

// Created out of tab order, and with a check box that has no place in it made first: the first
// control in the tab order is not the first focusable one made. The bevel encloses the dog-ear
// speed button and lies above it.
const char* const kButtonsForm = R"(object ButtonsForm: TButtonsForm
  ClientWidth = 400
  ClientHeight = 200
  object Loose: QCheckBox
    Left = 280
    Top = 50
    Width = 100
    Height = 20
    text = 'Loose'
  end
  object Spin: TSpinEdit
    Left = 120
    Top = 80
    Width = 80
    Height = 24
    TabOrder = 5
  end
  object Cancel: TBitBtn
    Left = 104
    Top = 160
    Width = 89
    Height = 28
    Kind = bkCancel
    TabOrder = 1
    OnClick = Clicked
  end
  object Test: TBitBtn
    Left = 10
    Top = 160
    Width = 89
    Height = 28
    Caption = 'Test'
    Glyph = ':/glyphs/test.bmp'
    NumGlyphs = 2
    TabOrder = 0
    OnClick = Clicked
  end
  object OK: TBitBtn
    Left = 292
    Top = 160
    Width = 89
    Height = 28
    Kind = bkOK
    TabOrder = 2
    OnClick = Clicked
  end
  object About: TBitBtn
    Left = 198
    Top = 160
    Width = 89
    Height = 28
    Kind = bkHelp
    Caption = 'About'
    TabOrder = 7
    OnClick = Clicked
  end
  object Edit: QLineEdit
    Left = 10
    Top = 50
    Width = 150
    Height = 24
    TabOrder = 3
  end
  object Check: QCheckBox
    Left = 170
    Top = 50
    Width = 100
    Height = 20
    text = 'Check'
    TabOrder = 4
  end
  object Combo: QComboBox
    Left = 10
    Top = 80
    Width = 103
    Height = 24
    editable = True
    Items = ('Center', 'Bottom', 'Top')
    TabOrder = 6
  end
  object Speed: TWin95SpeedButton
    Left = 10
    Top = 10
    Width = 103
    Height = 24
    Caption = 'Speed'
    DogEar = True
    DogEarSize = 5
    DogEarColor = $0080FF80
    OnClick = Clicked
    OnMouseDown = MouseDown
    OnMouseUp = MouseUp
  end
  object Button: TWin95Button
    Left = 120
    Top = 10
    Width = 103
    Height = 24
    Caption = 'Button'
    TabOrder = 8
    OnClick = Clicked
    OnMouseDown = MouseDown
    OnMouseUp = MouseUp
  end
  object Group: TBevel
    Left = 5
    Top = 5
    Width = 113
    Height = 34
  end
end
)";

// Turns the button into the text that the mouse cases expect in the log. The switch has no
// default, so a compiler can warn when an enumerator is added; a value outside the enumeration
// gives "?".
const char* ButtonName(TMouseButton button) {
  switch (button) {
    case TMouseButton::mbLeft:
      return "mbLeft";
    case TMouseButton::mbRight:
      return "mbRight";
    case TMouseButton::mbMiddle:
      return "mbMiddle";
  }
  return "?";
}

class TButtonsForm : public TForm {
  Q_OBJECT
 public:
  TButtonsForm() {
    // Classes and handlers are made known before ReadForm, because the description refers to both
    // by name. The published fields are ready too, since members are constructed before the
    // constructor's body runs.
    RegisterComponentClasses<QCheckBox, QComboBox, QLineEdit, TBevel, TBitBtn, TSpinEdit,
                             TWin95Button, TWin95SpeedButton>();
    PublishMethods({{"Clicked", Method(this, &TButtonsForm::Clicked)},
                    {"MouseDown", Method(this, &TButtonsForm::MouseDown)},
                    {"MouseUp", Method(this, &TButtonsForm::MouseUp)}});
    QTemporaryFile file;
    file.open();
    file.write(kButtonsForm);
    // Closing writes the buffered text out, so the reader finds the whole description. The file
    // itself is removed only when the object goes out of scope, after ReadForm has returned.
    file.close();
    ReadForm(file.fileName());
  }
  // Each string has to match the name of an object in kButtonsForm. A published field without its
  // object, or an object without its field, makes ReadForm throw, so both lists have to be changed
  // together.
  Published<QCheckBox> Loose{this, "Loose"};
  Published<TSpinEdit> Spin{this, "Spin"};
  Published<TBitBtn> Cancel{this, "Cancel"};
  Published<TBitBtn> Test{this, "Test"};
  Published<TBitBtn> OK{this, "OK"};
  Published<TBitBtn> About{this, "About"};
  Published<QLineEdit> Edit{this, "Edit"};
  Published<QCheckBox> Check{this, "Check"};
  Published<QComboBox> Combo{this, "Combo"};
  Published<TWin95SpeedButton> Speed{this, "Speed"};
  Published<TWin95Button> Button{this, "Button"};
  Published<TBevel> Group{this, "Group"};

  // Entries are appended in the order in which the handlers run. Most tests compare the whole
  // list, so a missing, extra or misplaced call fails them.
  QStringList Log;

  void Clicked(QObject* sender) { Log << sender->objectName() + QStringLiteral(" click"); }
  void MouseDown(QObject* sender, TMouseButton button, TShiftState shift, int x, int y) {
    LogMouse(sender, "down", button, shift, x, y);
  }
  void MouseUp(QObject* sender, TMouseButton button, TShiftState shift, int x, int y) {
    LogMouse(sender, "up", button, shift, x, y);
  }

 private:
  // The first arg() call fills %1 to %3 in one go, and each later call fills the lowest number
  // left, so shift, x and y have to follow in this order. A left press at 10,10 gives "Speed down
  // mbLeft shift=8 at 10,10".
  void LogMouse(QObject* sender, const char* what, TMouseButton button, TShiftState shift, int x,
                int y) {
    Log << QStringLiteral("%1 %2 %3 shift=%4 at %5,%6")
               .arg(sender->objectName(), QLatin1String(what), QLatin1String(ButtonName(button)))
               .arg(shift)
               .arg(x)
               .arg(y);
  }
};

// Gives each test a fresh form that is shown and active. The form is built after the base class is
// set up and destroyed before the base class is torn down.
class ButtonsFormTest : public ApplicationTest {
 protected:
  void SetUp() override {
    ApplicationTest::SetUp();
    Form = std::make_unique<TButtonsForm>();
    Form->Show();
    QCoreApplication::processEvents();
    // Focus and key tests mean nothing on an inactive window. A fatal failure in SetUp makes
    // GoogleTest skip the test's body, while TearDown still runs.
    ASSERT_TRUE(Form->isActiveWindow());
  }
  void TearDown() override {
    // The form goes first, so that errors reported while it is being destroyed are in the list
    // that the next line checks.
    Form.reset();
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();
    ApplicationTest::TearDown();
  }

  // Keys come in as the desktop sends them: to the form's window, which hands them to an open
  // drop-down list first.
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(Form->windowHandle(), key, modifiers);
  }
  void FocusOn(const char* name) {
    // The name has to be that of an object on the form, because the result of findChild is used
    // without a test for null.
    Form->findChild<QWidget*>(QLatin1String(name))->setFocus(Qt::OtherFocusReason);
  }
  // The form's control that holds the focus, or one of whose parts does.
  QString Focused() const {
    // Climbs from the widget with the focus to the direct child of the form, so a nested part
    // gives the name of its control. Without a focus widget, or with the focus in another window,
    // the climb ends at null and the result is an empty string.
    QWidget* widget = QApplication::focusWidget();
    while (widget != nullptr && widget->parentWidget() != Form.get())
      widget = widget->parentWidget();
    return widget != nullptr ? widget->objectName() : QString();
  }

  std::unique_ptr<TButtonsForm> Form;
};

TEST_F(ButtonsFormTest, TheFirstControlInTheTabOrderHasTheFocusOnceTheFormIsActive) {
  // Test has TabOrder 0, although Loose, Spin and Cancel are created before it.
  EXPECT_EQ(Focused(), QStringLiteral("Test"));
}

// Back from a box, a chooser or a preview, the form's focus is where the user left it.
TEST_F(ButtonsFormTest, TheFocusStaysWhereItWasWhenTheFormIsActiveAgain) {
  // About is not the first in the tab order, so a form that went back to its first control on
  // activation would report Test and fail.
  FocusOn("About");
  QWidget box;
  box.show();
  box.activateWindow();
  // The box has to be active before it is hidden; otherwise the form would never have lost its
  // activation and the test would pass without showing anything.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
  box.hide();
  Form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
  EXPECT_EQ(Focused(), QStringLiteral("About"));
}

TEST_F(ButtonsFormTest, KindsAndCaptionsComeFromTheDescriptionInWrittenOrder) {
  // Kind = bkHelp brings the caption "&Help" and the help glyph, and the Caption line after it
  // replaces the caption alone. With the two lines the other way round the kind would have the
  // last word.
  EXPECT_EQ(Form->About->Caption(), QStringLiteral("About")) << "written after the kind";
  EXPECT_EQ(Form->About->Glyph(), QStringLiteral(":/glyphs/help.bmp"));
  EXPECT_EQ(Form->Cancel->Caption(), QStringLiteral("Cancel"));
  EXPECT_TRUE(Form->Cancel->Cancel());
  EXPECT_TRUE(Form->OK->Default());
  EXPECT_FALSE(Form->Test->Default());
  EXPECT_GT(CountPixels(Picture(*Form->OK), kOkGreen), 20);
}

TEST_F(ButtonsFormTest, TabVisitsTheTabOrderAndPassesTheSpeedButtonBy) {
  QStringList visited;
  // The form has ten stops. The eleventh round shows that Tab wraps from the last one back to
  // Test. The focus is noted before each key, so the list starts with the control that has it at
  // first. Loose has no TabOrder and comes last.
  for (int i = 0; i < 11; ++i) {
    visited << Focused();
    Key(Qt::Key_Tab);
  }
  EXPECT_EQ(visited, (QStringList{"Test", "Cancel", "OK", "Edit", "Check", "Spin", "Combo", "About",
                                  "Button", "Loose", "Test"}));
}

TEST_F(ButtonsFormTest, ADogEarButtonTakesTheFocusByALeftClickOnlyAndThenShowsIt) {
  const QRgb focusDot = Shown(clBtnText);
  FocusOn("Edit");
  // Point 3,3 lies on the focus rectangle. It is checked without the focus first, so that the dot
  // found there later is known to come from the focus.
  EXPECT_EQ(Picture(*Form->Button).pixel(3, 3), Shown(clBtnFace));
  // Both clicks that must not move the focus come first, and one check covers them: a right click
  // on a button that can take it, and a left click on the speed button, which does not.
  QTest::mouseClick(Form->Button, Qt::RightButton, {}, QPoint(10, 10));
  QTest::mouseClick(Form->Speed, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(Focused(), QStringLiteral("Edit")) << "a right click and the speed button leave it";
  QTest::mouseClick(Form->Button, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(Focused(), QStringLiteral("Button"));
  const QImage focused = Picture(*Form->Button);
  EXPECT_EQ(focused.pixel(3, 3), focusDot);
  EXPECT_EQ(focused.pixel(4, 3), Shown(clBtnFace)) << "dotted";
  EXPECT_EQ(focused.pixel(5, 3), focusDot);
  // Tab moves the focus on from Button, and the dots have to go with it.
  Key(Qt::Key_Tab);
  EXPECT_EQ(Picture(*Form->Button).pixel(3, 3), Shown(clBtnFace));
}

// One mouse button on one control: what Qt sends, what the handlers report, and whether a click
// follows.
struct MouseCase {
  const char* name;
  const char* button;  // the control
  Qt::MouseButton mouse;
  const char* reported;
  TShiftState held;  // the button itself, while down
  bool clicks;
};

// ButtonsFormTest already derives from testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class ButtonsMouseTest : public ButtonsFormTest, public ::testing::WithParamInterface<MouseCase> {};

TEST_P(ButtonsMouseTest, EveryButtonReportsPressAndReleaseAndOnlyTheLeftOneClicksAfterIt) {
  const MouseCase& c = GetParam();
  auto* button = Form->findChild<QWidget*>(QLatin1String(c.button));
  // Press and release use different points within the button, so the log shows that each event
  // reports its own position and that moving inside the button does not prevent the click.
  QTest::mousePress(button, c.mouse, Qt::ShiftModifier, QPoint(7, 9));
  QTest::mouseRelease(button, c.mouse, Qt::ShiftModifier, QPoint(30, 12));
  // The press reports Shift together with the mouse button that is now down, the release reports
  // Shift alone. The click entry comes last, so OnClick has to run after OnMouseUp.
  QStringList expected{
      QStringLiteral("%1 down %2 shift=%3 at 7,9").arg(c.button, c.reported).arg(ssShift | c.held),
      QStringLiteral("%1 up %2 shift=%3 at 30,12").arg(c.button, c.reported).arg(ssShift)};
  if (c.clicks) expected << QStringLiteral("%1 click").arg(c.button);
  EXPECT_EQ(Form->Log, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, ButtonsMouseTest,
    ::testing::Values(
        MouseCase{"speed left", "Speed", Qt::LeftButton, "mbLeft", ssLeft, true},
        MouseCase{"speed right", "Speed", Qt::RightButton, "mbRight", ssRight, false},
        MouseCase{"speed middle", "Speed", Qt::MiddleButton, "mbMiddle", ssMiddle, false},
        MouseCase{"button left", "Button", Qt::LeftButton, "mbLeft", ssLeft, true},
        MouseCase{"button right", "Button", Qt::RightButton, "mbRight", ssRight, false}),
    CaseName<MouseCase>);

// The button is held while the pointer leaves it, and the top left pixel tells the state of the
// face: frame colour when sunken, highlight when raised. The release at x = -30 is still reported
// to the button, with a negative coordinate and no click entry after it.
TEST_F(ButtonsFormTest, PressingMovingOffAndReleasingDoesNotClickAndTheFaceRisesOffTheButton) {
  TWin95SpeedButton& button = *Form->Speed;
  QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(Picture(button).pixel(0, 0), Shown(clWindowFrame)) << "sunken while held over";
  QTest::mouseMove(&button, QPoint(-30, 10));
  EXPECT_EQ(Picture(button).pixel(0, 0), Shown(clBtnHighlight)) << "raised while off it";
  QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(-30, 10));
  EXPECT_EQ(Form->Log, (QStringList{"Speed down mbLeft shift=8 at 10,10",
                                    "Speed up mbLeft shift=0 at -30,10"}));
}

TEST_F(ButtonsFormTest, ABevelAboveAButtonLetsItsClicksThrough) {
  // Makes sure of the premise: the bevel covers columns 5 to 117 and rows 5 to 38, the button
  // columns 10 to 112 and rows 10 to 33.
  ASSERT_TRUE(Form->Group->geometry().contains(Form->Speed->geometry()));
  // The click goes to the window at 61,21 and not straight to the button, so Qt has to find the
  // target by position. Sent to the button itself, it would never meet the bevel.
  QTest::mouseClick(Form->windowHandle(), Qt::LeftButton, {}, Form->Speed->geometry().center());
  EXPECT_TRUE(Form->Log.contains(QStringLiteral("Speed click")))
      << Form->Log.join(u'|').toStdString();
}

TEST_F(ButtonsFormTest, NoKeyPressesADogEarButton) {
  FocusOn("Button");
  // Space is the key that presses an ordinary Qt push button. Here it must log nothing although
  // the button has the focus; Enter goes to the OK button instead, as the key cases below show.
  Key(Qt::Key_Space);
  EXPECT_TRUE(Form->Log.isEmpty());
}

struct KeyCase {
  const char* name;
  const char* focus;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  // The complete log expected after the key. An empty list means that no button may be pressed.
  QStringList pressed;
};

class ButtonsKeyTest : public ButtonsFormTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(ButtonsKeyTest, PressesTheButtonOfTheKey) {
  const KeyCase& c = GetParam();
  FocusOn(c.focus);
  Key(c.key, c.modifiers);
  EXPECT_EQ(Form->Log, c.pressed);
}

// Each list has a single entry and is compared as a whole, so a button pressed twice by one key
// fails as well.
const QStringList kOK{"OK click"};
const QStringList kCancel{"Cancel click"};

// Enter presses a focused bitmap button, and from any other control tested here the default
// button, OK. Esc presses Cancel even when another bitmap button has the focus. Enter with Shift
// presses nothing, while the keypad's Enter works like the main one.
INSTANTIATE_TEST_SUITE_P(
    Keys, ButtonsKeyTest,
    ::testing::Values(KeyCase{"enter in the edit box", "Edit", Qt::Key_Return, {}, kOK},
                      KeyCase{"keypad enter", "Edit", Qt::Key_Enter, Qt::KeypadModifier, kOK},
                      KeyCase{"enter on a check box", "Check", Qt::Key_Return, {}, kOK},
                      KeyCase{"enter on a dog-ear button", "Button", Qt::Key_Return, {}, kOK},
                      KeyCase{"enter in the spin edit", "Spin", Qt::Key_Return, {}, kOK},
                      KeyCase{"enter in a closed combo box", "Combo", Qt::Key_Return, {}, kOK},
                      KeyCase{"enter on Test", "Test", Qt::Key_Return, {}, {"Test click"}},
                      KeyCase{"enter on Cancel", "Cancel", Qt::Key_Return, {}, {"Cancel click"}},
                      KeyCase{"enter on About", "About", Qt::Key_Return, {}, {"About click"}},
                      KeyCase{"enter on OK, once", "OK", Qt::Key_Return, {}, kOK},
                      KeyCase{"shift enter", "Edit", Qt::Key_Return, Qt::ShiftModifier, {}},
                      KeyCase{"esc in the edit box", "Edit", Qt::Key_Escape, {}, kCancel},
                      KeyCase{"esc on a check box", "Check", Qt::Key_Escape, {}, kCancel},
                      KeyCase{"esc on a dog-ear button", "Button", Qt::Key_Escape, {}, kCancel},
                      KeyCase{"esc in a closed combo box", "Combo", Qt::Key_Escape, {}, kCancel},
                      KeyCase{"esc on OK", "OK", Qt::Key_Escape, {}, kCancel},
                      KeyCase{"esc on Test", "Test", Qt::Key_Escape, {}, kCancel}),
    CaseName<KeyCase>);

class DropDownKeyTest : public ButtonsFormTest, public ::testing::WithParamInterface<Qt::Key> {};

TEST_P(DropDownKeyTest, AnOpenDropDownListTakesTheKeyAndCloses) {
  FocusOn("Combo");
  Form->Combo->showPopup();
  // Without an open list the first key would go to the form, and the checks below would test
  // something else.
  ASSERT_TRUE(Form->Combo->view()->isVisible());
  Key(GetParam());
  EXPECT_FALSE(Form->Combo->view()->isVisible());
  EXPECT_TRUE(Form->Log.isEmpty()) << Form->Log.join(u'|').toStdString();
  // The same key again, now with the list closed: Esc reaches Cancel and Return reaches OK, one
  // entry either way. This shows that the first key was used up by the list and not merely
  // delayed.
  Key(GetParam());
  EXPECT_EQ(Form->Log.size(), 1) << "the next one reaches the form";
}

INSTANTIATE_TEST_SUITE_P(Keys, DropDownKeyTest, ::testing::Values(Qt::Key_Escape, Qt::Key_Return));

TEST_F(ButtonsFormTest, EscOnAFormWithoutACancelButtonDoesNothing) {
  // Takes only the role away; the button stays on the form. The same key in the same edit box
  // presses Cancel in the cases above, so the role is what makes the difference.
  Form->Cancel->SetCancel(false);
  FocusOn("Edit");
  Key(Qt::Key_Escape);
  EXPECT_TRUE(Form->Log.isEmpty());
}

}  // namespace

#include "ButtonsTest.moc"
