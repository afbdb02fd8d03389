// The plain label and the text layout it draws with: measuring and drawing text (alignment, tabs,
// word breaks, accelerators, clipping), automatic sizing, painting, and following the parent's
// colour and font.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include "platform/gfx/Canvas.h"
#include "platform/gui/Form.h"
#include "platform/gui/FormDescription.h"
#include "platform/gui/FormReader.h"
#include "platform/gui/Label.h"
#include "tests/support/Fixtures.h"

namespace {

class TTestForm : public TForm {
 public:
  TTestForm() = default;
};

// A monospaced face at a size where every character is a whole number of pixels wide, so that
// widths can be counted in character cells.
void UseCellFont(TFont& font) {
  // The literal 36 in the LabelAutoSizeEdgeTest cases is three cells of 12 pixels in this font, so
  // a new height here means a new number there.
  font.SetName(QStringLiteral("Courier New"));
  font.SetHeight(-20);
  font.SetColor(clBlack);
}

// QColor::rgb() gives an alpha of 0xFF, which is also what pixel() returns for a Format_RGB32
// image, so the two can be compared directly.
QRgb Rgb(TColor color) { return ColorToQColor(color).rgb(); }

// The smallest rectangle holding every pixel of area that is not background.
QRect InkBounds(const QImage& image, const QRect& area, QRgb background) {
  // A default QRect is null, and uniting it with another rectangle gives that other one. The first
  // ink pixel therefore sets the bounds, and an area without ink returns an empty rectangle that
  // callers can test for.
  QRect ink;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      // The comparison is exact, so a faintly blended pixel at the edge of a glyph counts as ink
      // too.
      if (image.pixel(x, y) != background) ink |= QRect(x, y, 1, 1);
    }
  }
  return ink;
}

// Only exact matches count. Blended pixels at glyph edges are left out, which is why tests of text
// colour ask for a minimum number of pixels and not for an exact one.
int CountPixels(const QImage& image, const QRect& area, QRgb color) {
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) count += image.pixel(x, y) == color;
  }
  return count;
}

// Measures the cell font before each test so that expectations can be written in cells and lines
// instead of pixels. The measurements are zero until SetUp has run, so a derived fixture that
// overrides it must call this one before using them.
class CellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseCellFont(Font);
    const QFontMetrics metrics(Font.ToQFont());
    Cell = metrics.horizontalAdvance(QStringLiteral("x"));
    // Ten characters are measured as well as one because rounding hides a fractional advance: 12.4
    // pixels would give 12 for one character but 124 for ten. A fatal failure in SetUp keeps the
    // test body from running with a useless Cell.
    ASSERT_EQ(metrics.horizontalAdvance(QString(10, u'x')), 10 * Cell) << "not a cell font";
    Line = metrics.height();
    Ascent = metrics.ascent();
    UnderlinePos = metrics.underlinePos();
  }

  TFont Font;
  int Cell = 0;
  int Line = 0;
  int Ascent = 0;
  int UnderlinePos = 0;
};

// --- Measuring text -------------------------------------------------------------------------

struct MeasureCase {
  const char* name;
  const char* text;
  int flags;
  int widthCells;  // of the rectangle given
  int expectedCells;
  int expectedLines;
};

class LabelTextMeasureTest : public CellTest, public ::testing::WithParamInterface<MeasureCase> {};

TEST_P(LabelTextMeasureTest, SetsTheSizeOfTheLaidOutText) {
  const MeasureCase& c = GetParam();
  TCanvas canvas(nullptr);
  canvas.Font().Assign(Font);
  // The origin is away from zero to show that measuring leaves it alone, and the height of 1 is a
  // value that no case expects back.
  QRect rect(5, 7, c.widthCells * Cell, 1);
  // With DT_CALCRECT the call writes the measured size into rect, so rect is both the width to
  // break within and the result. The height is also the return value.
  const int height = canvas.DrawText(QString::fromLatin1(c.text), rect, c.flags | DT_CALCRECT);
  EXPECT_EQ(rect, QRect(5, 7, c.expectedCells * Cell, c.expectedLines * Line));
  EXPECT_EQ(height, c.expectedLines * Line);
}

// Tab stops lie every eight cells: in "a\tb" the b lands in cell 8, making 9 cells, while
// "abcdefgh" already fills eight, so its tab goes on to 16 and the total is 17. For "one two
// three", seven cells just hold "one two", giving two lines with a widest of 7; six cells do not,
// giving three lines with "three" the widest at 5. A word longer than the rectangle is not split
// but widens the result. "\n", "\r\n" and a lone "\r" each end one line.
INSTANTIATE_TEST_SUITE_P(
    Cases, LabelTextMeasureTest,
    ::testing::Values(
        MeasureCase{"plain", "abc", 0, 0, 3, 1}, MeasureCase{"empty", "", 0, 0, 0, 0},
        MeasureCase{"tab to the eighth cell", "a\tb", DT_EXPANDTABS, 0, 9, 1},
        MeasureCase{"tab past the eighth cell", "abcdefgh\tb", DT_EXPANDTABS, 0, 17, 1},
        MeasureCase{"tab stops restart on each line", "a\tb\nabc\tb", DT_EXPANDTABS, 0, 9, 2},
        MeasureCase{"break at the last word that fits", "one two three", DT_WORDBREAK, 7, 7, 2},
        MeasureCase{"one cell short", "one two three", DT_WORDBREAK, 6, 5, 3},
        MeasureCase{"no break without the flag", "one two three", 0, 7, 13, 1},
        MeasureCase{"a long word widens", "elephant ant", DT_WORDBREAK, 3, 8, 2},
        MeasureCase{"spaces at a break are dropped", "one   two", DT_WORDBREAK, 4, 3, 2},
        MeasureCase{"line ends", "ab\ncd\r\nef\rgh", 0, 0, 2, 4},
        MeasureCase{"single line", "ab cd", DT_SINGLELINE | DT_WORDBREAK, 2, 5, 1},
        MeasureCase{"accelerator", "&File", 0, 0, 4, 1},
        MeasureCase{"two ampersands", "a&&b", 0, 0, 3, 1},
        MeasureCase{"trailing ampersand", "ab&", 0, 0, 2, 1},
        MeasureCase{"no prefix", "&File", DT_NOPREFIX, 0, 5, 1},
        MeasureCase{"no prefix, two ampersands", "a&&b", DT_NOPREFIX, 0, 4, 1}),
    CaseName<LabelTextMeasureTest::ParamType>);

// --- Drawing text ---------------------------------------------------------------------------

class LabelTextDrawTest : public CellTest {
 protected:
  // Draws text on white in a rectangle at the top left of a wider bitmap.
  QImage Draw(const QString& text, const QRect& rect, int flags) {
    TBitmap bitmap;
    // The bitmap is larger in both directions than the rectangles the tests pass, so text that
    // runs out of its rectangle lands on pixels that can be checked.
    bitmap.SetWidth(12 * Cell);
    bitmap.SetHeight(4 * Line);
    TCanvas& canvas = bitmap.Canvas();
    canvas.Font().Assign(Font);
    // DrawText takes a rectangle it may modify, as the measuring test shows, so it gets a copy of
    // the caller's constant one.
    QRect bounds = rect;
    canvas.DrawText(text, bounds, flags);
    return bitmap.Image();
  }
  // Searches one line's strip over the full width of the bitmap, so ink outside the text rectangle
  // is found as well. The result stays in bitmap coordinates, and the strips match the text only
  // when it starts at the top.
  QRect LineInk(const QImage& image, int line) {
    return InkBounds(image, QRect(0, line * Line, image.width(), Line), qRgb(255, 255, 255));
  }
};

struct AlignCase {
  const char* name;
  int flags;
  // Where the lines start, in half cells: four cells and then one, in a rectangle five wide.
  int firstLineLeft;
  int secondLineLeft;
};

class LabelTextAlignTest : public LabelTextDrawTest,
                           public ::testing::WithParamInterface<AlignCase> {};

TEST_P(LabelTextAlignTest, PlacesEachLineFromTheTop) {
  const AlignCase& c = GetParam();
  // The text is six cells long, one more than the rectangle, so it breaks at the space into lines
  // of four cells and one.
  const QImage image =
      Draw(QStringLiteral("xxxx x"), QRect(0, 0, 5 * Cell, 3 * Line), c.flags | DT_WORDBREAK);
  const QRect first = LineInk(image, 0);
  const QRect second = LineInk(image, 1);
  ASSERT_FALSE(first.isEmpty());
  ASSERT_FALSE(second.isEmpty());
  // Multiplying before dividing keeps the half cells: one half cell of 12 pixels is 1 * 12 / 2 =
  // 6, whereas dividing first would lose it.
  const int firstLeft = c.firstLineLeft * Cell / 2;
  const int secondLeft = c.secondLineLeft * Cell / 2;
  EXPECT_GE(first.left(), firstLeft);
  // A glyph may start a little inside its cell, so some slack is needed. It stays below half a
  // cell because the first lines of the three alignments start only half a cell apart.
  EXPECT_LT(first.left(), firstLeft + Cell / 2);
  EXPECT_LT(first.right(), firstLeft + 4 * Cell);
  EXPECT_GE(second.left(), secondLeft);
  EXPECT_LT(second.right(), secondLeft + Cell);
  EXPECT_TRUE(LineInk(image, 2).isEmpty());
}

// The first line leaves one cell of five free and the second leaves four. Centring puts half of
// that on the left, which is 1 and 4 half cells; right alignment puts all of it there, which is 2
// and 8.
INSTANTIATE_TEST_SUITE_P(Cases, LabelTextAlignTest,
                         ::testing::Values(AlignCase{"left", DT_LEFT, 0, 0},
                                           AlignCase{"centre", DT_CENTER, 1, 4},
                                           AlignCase{"right", DT_RIGHT, 2, 8}),
                         CaseName<LabelTextAlignTest::ParamType>);

TEST_F(LabelTextDrawTest, AnAmpersandUnderlinesTheNextCharacter) {
  // The baseline lies Ascent below the top of the line and the underline UnderlinePos below the
  // baseline, so this is the pixel row in which an underline must appear.
  const int row = Ascent + UnderlinePos;
  const QRect rect(0, 0, 10 * Cell, Line);
  const QImage marked = Draw(QStringLiteral("&Ab"), rect, 0);
  // An underline fills its row across the whole cell, so the count must equal the cell's width.
  EXPECT_EQ(CountPixels(marked, QRect(0, row, Cell, 1), qRgb(0, 0, 0)), Cell) << "under A";
  EXPECT_EQ(CountPixels(marked, QRect(Cell, row, Cell, 1), qRgb(255, 255, 255)), Cell)
      << "nothing under b";
  // Ink ending within two cells shows that the marking ampersand takes up no room of its own.
  EXPECT_LT(LineInk(marked, 0).right(), 2 * Cell);

  const QImage doubled = Draw(QStringLiteral("A&&b"), rect, 0);
  // Parts of a glyph may reach into this row, so some black is allowed, but less than the full
  // cell that an underline would fill.
  EXPECT_LT(CountPixels(doubled, QRect(0, row, 3 * Cell, 1), qRgb(0, 0, 0)), Cell);
  EXPECT_GE(LineInk(doubled, 0).right(), 2 * Cell) << "one ampersand drawn";
  EXPECT_LT(LineInk(doubled, 0).right(), 3 * Cell);

  const QImage plain = Draw(QStringLiteral("&Ab"), rect, DT_NOPREFIX);
  EXPECT_LT(CountPixels(plain, QRect(0, row, 3 * Cell, 1), qRgb(0, 0, 0)), Cell);
  EXPECT_GE(LineInk(plain, 0).right(), 2 * Cell) << "the ampersand drawn";
}

TEST_F(LabelTextDrawTest, ClipsToTheRectangle) {
  // The text is eight cells by two lines, so it overruns this rectangle on the right and at the
  // bottom, and the half line height cuts through the glyphs of the first line.
  const QRect rect(Cell, 0, 3 * Cell, Line / 2);
  const QImage image = Draw(QStringLiteral("xxxxxxxx\nxxxxxxxx"), rect, 0);
  // The whole bitmap is searched, not just the rectangle, since the ink to catch is the ink
  // outside it.
  const QRect ink = InkBounds(image, image.rect(), qRgb(255, 255, 255));
  ASSERT_FALSE(ink.isEmpty());
  EXPECT_TRUE(rect.contains(ink)) << ink.x() << "," << ink.y() << " " << ink.width() << "x"
                                  << ink.height();
}

// --- The label ------------------------------------------------------------------------------

class LabelTest : public CellTest {
 protected:
  void SetUp() override {
    // This must come first because the form's size below is computed from Cell and Line.
    CellTest::SetUp();
    Form.resize(30 * Cell, 8 * Line);
    // The painting tests take white as the background, and a label without a colour of its own
    // follows the form.
    Form.SetColor(clWhite);
    // Labels take this font from the form, which is what lets their sizes be expected in cells and
    // lines.
    UseCellFont(*Form.Font());
  }

  TLabel* NewLabel(const QString& caption) {
    auto* label = new TLabel(&Form);
    label->SetCaption(caption);
    return label;
  }

  QImage Render() {
    // A new QImage holds undefined pixels, and the form's own background covers them.
    // QWidget::render needs no visible window, so tests that use this do not have to show the
    // form.
    QImage image(Form.size(), QImage::Format_RGB32);
    Form.render(&image);
    return image;
  }

  TTestForm Form;
};

struct AutoSizeCase {
  const char* name;
  const char* caption;
  bool wordWrap;
  bool showAccelChar;
  int expectedCells;
  int expectedLines;
};

class LabelAutoSizeTest : public LabelTest, public ::testing::WithParamInterface<AutoSizeCase> {};

TEST_P(LabelAutoSizeTest, MeasuresTheCaption) {
  const AutoSizeCase& c = GetParam();
  // No case has this caption, so the SetCaption below is a real change even for the empty one.
  TLabel* label = NewLabel(QStringLiteral("-"));
  label->SetShowAccelChar(c.showAccelChar);
  label->SetWordWrap(c.wordWrap);
  // The width has to be in place before the caption, because with word wrap it is the limit for
  // the breaks: seven cells hold "one two" and push "three" to a second line. Without word wrap
  // the measured width simply replaces it.
  label->SetWidth(7 * Cell);
  label->SetCaption(QString::fromLatin1(c.caption));
  EXPECT_EQ(label->Width(), c.expectedCells * Cell);
  EXPECT_EQ(label->Height(), c.expectedLines * Line);
}

// An empty caption still gets one cell and one line, although DrawText measures empty text as
// nothing. A lone ampersand draws no character, so it is treated the same way.
INSTANTIATE_TEST_SUITE_P(
    Cases, LabelAutoSizeTest,
    ::testing::Values(AutoSizeCase{"plain", "abc", false, true, 3, 1},
                      AutoSizeCase{"empty as one space", "", false, true, 1, 1},
                      AutoSizeCase{"lone ampersand as one space", "&", false, true, 1, 1},
                      AutoSizeCase{"accelerator", "a&b", false, true, 2, 1},
                      AutoSizeCase{"ampersand shown", "a&b", false, false, 3, 1},
                      AutoSizeCase{"tab expanded", "a\tb", false, true, 9, 1},
                      AutoSizeCase{"word wrap within the width", "one two three", true, true, 7, 2},
                      AutoSizeCase{"no word wrap", "one two three", false, true, 13, 1},
                      AutoSizeCase{"line ends", "ab\ncd", false, true, 2, 2}),
    CaseName<LabelAutoSizeTest::ParamType>);

struct EdgeCase {
  const char* name;
  TLabel::TAlignment alignment;
  int expectedLeft;  // after growing from 65 to 36 pixels wide at 100
};

class LabelAutoSizeEdgeTest : public LabelTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(LabelAutoSizeEdgeTest, RightJustifiedKeepsTheRightEdgeOthersTheLeft) {
  const EdgeCase& c = GetParam();
  TLabel* label = NewLabel(QString());
  // Automatic sizing is off while the label is set up, so the bounds survive the new caption and
  // the only resize is the one at SetAutoSize(true). The alignment must be set before that, as it
  // decides which edge stays.
  label->SetAutoSize(false);
  label->SetBounds(100, 10, 65, 17);
  label->SetAlignment(c.alignment);
  label->SetCaption(QStringLiteral("abc"));
  label->SetAutoSize(true);
  EXPECT_EQ(label->geometry(), QRect(c.expectedLeft, 10, 3 * Cell, Line));
}

// The right edge starts at 100 + 65 = 165. Three cells take 36 pixels, so a right-justified label
// moves its left edge to 129, while the other two stay at 100.
INSTANTIATE_TEST_SUITE_P(Cases, LabelAutoSizeEdgeTest,
                         ::testing::Values(EdgeCase{"left", TLabel::taLeftJustify, 100},
                                           EdgeCase{"centre", TLabel::taCenter, 100},
                                           EdgeCase{"right", TLabel::taRightJustify, 165 - 36}),
                         CaseName<LabelAutoSizeEdgeTest::ParamType>);

TEST_F(LabelTest, MeasuresOnEveryChangeOfCaptionOrFontOnlyWhileAutoSized) {
  TLabel* label = NewLabel(QStringLiteral("abc"));
  label->Font()->SetHeight(-40);
  // Cell and Line no longer apply at this height, so the expected sizes come from the label's own
  // font. It does not change again, and the same metrics serve to the end of the test.
  const QFontMetrics big(label->Font()->ToQFont());
  EXPECT_EQ(label->Width(), big.horizontalAdvance(QStringLiteral("abc")));
  EXPECT_EQ(label->Height(), big.height());

  label->SetAutoSize(false);
  label->SetCaption(QStringLiteral("abcdef"));
  // The width still fits the old caption "abc", because the longer one arrived while automatic
  // sizing was off.
  EXPECT_EQ(label->Width(), big.horizontalAdvance(QStringLiteral("abc")));
  label->SetAutoSize(true);
  // Turning automatic sizing on measures at once, without waiting for another change of caption or
  // font.
  EXPECT_EQ(label->Width(), big.horizontalAdvance(QStringLiteral("abcdef")));
}

TEST_F(LabelTest, StoredSizeStandsUntilTheNextChange) {
  // The description names the class only as text, so TLabel has to be registered before the reader
  // comes to the object.
  RegisterComponentClasses<TLabel>();
  struct TStoredForm : TForm {
    Published<TLabel> DateL{this, "DateL"};
  } form;
  FormReader(form).Read(ParseFormDescription(QStringLiteral("object ScrnFrm: TStoredForm\n"
                                                            "  Font.Height = -14\n"
                                                            "  Font.Style = [fsBold]\n"
                                                            "  object DateL: TLabel\n"
                                                            "    Left = 8\n"
                                                            "    Top = 9\n"
                                                            "    Width = 50\n"
                                                            "    Height = 13\n"
                                                            "    Caption = 'Monday, 12/21/2026'\n"
                                                            "    Transparent = True\n"
                                                            "    Visible = False\n"
                                                            "  end\n"
                                                            "end\n"),
                                             QStringLiteral("stored")));
  TLabel& label = *form.DateL;
  // Reading sets a caption and brings in the form's font, yet neither replaces the stored 50 by
  // 13.
  EXPECT_EQ(label.geometry(), QRect(8, 9, 50, 13));
  // The description gives the label no font of its own, so it still follows the form, and bold
  // comes from there.
  EXPECT_TRUE(label.ParentFont());
  EXPECT_TRUE(label.Font()->Style().testFlag(TFont::fsBold));

  // This is the first change after loading, so now the label is measured; its left and top stay as
  // stored.
  label.Font()->SetHeight(-21);
  const QFontMetrics metrics(label.Font()->ToQFont());
  EXPECT_EQ(label.geometry(),
            QRect(8, 9, metrics.horizontalAdvance(label.Caption()), metrics.height()));
}

TEST_F(LabelTest, CaptionHoldsAtMost255Characters) {
  // A longer caption is accepted and shortened, not refused.
  TLabel* label = NewLabel(QString(300, u'x'));
  EXPECT_EQ(label->Caption(), QString(255, u'x'));
}

struct PaintLayoutCase {
  const char* name;
  const char* caption;
  TLabel::TAlignment alignment;
  bool showAccelChar;
  int firstCell;  // of the ink
  int lastCell;
  int lastLine;
};

class LabelPaintLayoutTest : public LabelTest,
                             public ::testing::WithParamInterface<PaintLayoutCase> {};

TEST_P(LabelPaintLayoutTest, DrawsTheCaptionLaidOutInTheLabel) {
  const PaintLayoutCase& c = GetParam();
  TLabel* label = NewLabel(QString());
  // The label must stay wider and taller than its text, or there would be no free space for the
  // alignment to show in.
  label->SetAutoSize(false);
  label->SetBounds(2 * Cell, Line, 10 * Cell, 3 * Line);
  label->SetAlignment(c.alignment);
  label->SetShowAccelChar(c.showAccelChar);
  label->SetCaption(QString::fromLatin1(c.caption));
  // The ink is found in form coordinates. Moving it back by the label's position makes the
  // divisions below give cells and lines counted from the label's own corner.
  const QRect ink =
      InkBounds(Render(), label->geometry(), qRgb(255, 255, 255)).translated(-label->pos());
  ASSERT_FALSE(ink.isEmpty());
  EXPECT_EQ(ink.left() / Cell, c.firstCell);
  // QRect::right() is the last pixel inside the rectangle, so the division gives the cell holding
  // the last ink and not the one after it.
  EXPECT_EQ(ink.right() / Cell, c.lastCell);
  EXPECT_EQ(ink.top() / Line, 0);
  EXPECT_EQ(ink.bottom() / Line, c.lastLine);
}

// The label is ten cells wide, so two centred characters start at (10 - 2) / 2 = 4 and
// right-justified ones at 8. The thirteen cells of "xxxxxx xxxxxx" do not fit and break at the
// space, leaving ink in cells 0 to 5 of two lines.
INSTANTIATE_TEST_SUITE_P(
    Cases, LabelPaintLayoutTest,
    ::testing::Values(PaintLayoutCase{"left", "xx", TLabel::taLeftJustify, true, 0, 1, 0},
                      PaintLayoutCase{"centre", "xx", TLabel::taCenter, true, 4, 5, 0},
                      PaintLayoutCase{"right", "xx", TLabel::taRightJustify, true, 8, 9, 0},
                      PaintLayoutCase{"word breaks without WordWrap", "xxxxxx xxxxxx",
                                      TLabel::taLeftJustify, true, 0, 5, 1},
                      PaintLayoutCase{"tab expanded", "x\tx", TLabel::taLeftJustify, true, 0, 8, 0},
                      PaintLayoutCase{"accelerator", "&x", TLabel::taLeftJustify, true, 0, 0, 0},
                      PaintLayoutCase{"ampersand shown", "&x", TLabel::taLeftJustify, false, 0, 1,
                                      0}),
    CaseName<LabelPaintLayoutTest::ParamType>);

struct PaintColourCase {
  const char* name;
  TColor fontColor;
  TColor color;
  bool transparent;
  bool enabled;
  TColor background;  // expected beside the text
  TColor text;        // expected in the glyphs' solid pixels
  // A colour that would give away the wrong result: the form's white showing through an opaque
  // label, the label's yellow behind a transparent one, or the font's blue on a disabled one.
  TColor absent;
};

class LabelPaintColourTest : public LabelTest,
                             public ::testing::WithParamInterface<PaintColourCase> {};

TEST_P(LabelPaintColourTest, FillsUnlessTransparentAndDrawsTheTextInItsColour) {
  const PaintColourCase& c = GetParam();
  TLabel* label = NewLabel(QStringLiteral("HH"));
  // Large bold strokes have solid interiors. Small text could consist mostly of blended edge
  // pixels, which CountPixels would not match to the text colour.
  label->Font()->SetHeight(-40);
  label->Font()->SetStyle(TFont::fsBold);
  label->Font()->SetColor(c.fontColor);
  label->SetColor(c.color);
  label->SetTransparent(c.transparent);
  label->SetEnabled(c.enabled);
  label->SetAutoSize(false);
  // The width and height read here are those measured for the large font. Five pixels more each
  // way keep the bottom right corner clear of the text, so it shows the background; automatic
  // sizing has to be off for them to last.
  label->SetBounds(Cell, Line, label->Width() + 5, label->Height() + 5);
  const QImage image = Render();
  const QRect area = label->geometry();
  EXPECT_EQ(image.pixel(area.bottomRight()), Rgb(c.background));
  EXPECT_GT(CountPixels(image, area, Rgb(c.text)), 20);
  EXPECT_EQ(CountPixels(image, area, Rgb(c.absent)), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LabelPaintColourTest,
    ::testing::Values(
        PaintColourCase{"opaque", clBlue, clYellow, false, true, clYellow, clBlue, clWhite},
        PaintColourCase{"transparent", clBlue, clYellow, true, true, clWhite, clBlue, clYellow},
        PaintColourCase{"disabled", clBlue, clYellow, false, false, clYellow, clGrayText, clBlue},
        // Only the three-dimensional label hides text of its own colour.
        PaintColourCase{"text of the label's colour", clRed, clRed, true, true, clWhite, clRed,
                        clBlue}),
    CaseName<LabelPaintColourTest::ParamType>);

TEST_F(LabelTest, TransparentShowsTheParentsNewColour) {
  TLabel* label = NewLabel(QStringLiteral("HH"));
  // The label's own red would appear beside the text if it were still filled.
  label->SetColor(clRed);
  label->SetTransparent(true);
  Form.SetColor(clGreen);
  const QPoint beside = label->geometry().bottomRight();
  EXPECT_EQ(Render().pixel(beside), Rgb(clGreen));
  // A second colour shows that the label picks up each change of the form and does not keep the
  // background it was first drawn on.
  Form.SetColor(clNavy);
  const QImage image = Render();
  EXPECT_EQ(image.pixel(beside), Rgb(clNavy));
  EXPECT_GT(CountPixels(image, label->geometry(), Rgb(clBlack)), 0) << "the text on top";
}

TEST_F(LabelTest, TransparentLetsTheParentRepaintBeneathOnScreen) {
  TLabel* label = NewLabel(QStringLiteral("HH"));
  // With automatic sizing on, the empty caption would shrink the label to one space, and the final
  // count would miss most of the area where the old text stood.
  label->SetAutoSize(false);
  label->SetTransparent(true);
  Form.show();
  QCoreApplication::processEvents();  // the window appears
  label->Repaint();
  // Each call takes a new picture of the window itself. Render() draws into a new image, so it
  // could not show text left over from an earlier paint.
  const auto onScreen = [&] { return Form.screen()->grabWindow(Form.winId()).toImage(); };
  // The text must have reached the screen first, or finding no black afterwards would prove
  // nothing.
  ASSERT_GT(CountPixels(onScreen(), label->geometry(), Rgb(clBlack)), 0);
  label->SetCaption(QString());
  label->Repaint();
  EXPECT_EQ(CountPixels(onScreen(), label->geometry(), Rgb(clBlack)), 0) << "the old text stays";
}

TEST_F(LabelTest, FollowsTheParentsColourUntilGivenItsOwn) {
  TLabel* label = NewLabel(QString());
  EXPECT_TRUE(label->ParentColor());
  EXPECT_EQ(label->Color(), clWhite);
  Form.SetColor(clYellow);
  EXPECT_EQ(label->Color(), clYellow);

  // Setting a colour is enough to stop the label following, so the form's next change passes it
  // by.
  label->SetColor(clRed);
  EXPECT_FALSE(label->ParentColor());
  Form.SetColor(clGreen);
  EXPECT_EQ(label->Color(), clRed);

  label->SetParentColor(true);
  // Following again takes the form's present colour, which was set while the label was not
  // following.
  EXPECT_EQ(label->Color(), clGreen);
  Form.SetColor(clWindowText);
  EXPECT_EQ(label->Color(), clWindowText) << "the stored value, not what it shows as";
  EXPECT_TRUE(label->ParentColor());
}

TEST_F(LabelTest, FollowsTheParentsFontUntilItsOwnChanges) {
  Form.Font()->SetStyle(TFont::fsBold);
  // NewLabel is not used here because it sets a caption, and that would measure the label and
  // replace its initial size.
  auto* label = new TLabel(&Form);
  EXPECT_TRUE(label->Font()->SameAs(*Form.Font()));
  EXPECT_EQ(label->geometry().size(), QSize(65, 17)) << "a new label is not measured";
  label->SetCaption(QStringLiteral("abc"));

  Form.Font()->SetHeight(-40);
  EXPECT_TRUE(label->Font()->SameAs(*Form.Font()));
  // A change that arrives from the form does not count as the label's own, so it goes on
  // following.
  EXPECT_TRUE(label->ParentFont());
  EXPECT_EQ(label->Width(), QFontMetrics(Form.Font()->ToQFont()).horizontalAdvance("abc"))
      << "measured in the new font";

  // Changing one property detaches the whole font: the form's later change of name no longer
  // reaches the label, although only the colour was set here.
  label->Font()->SetColor(clRed);
  EXPECT_FALSE(label->ParentFont());
  Form.Font()->SetName(QStringLiteral("Times New Roman"));
  EXPECT_EQ(label->Font()->Name(), QStringLiteral("Courier New"));

  // The label takes over the form's current font, including the name it missed while detached.
  label->SetParentFont(true);
  EXPECT_TRUE(label->Font()->SameAs(*Form.Font()));
  EXPECT_TRUE(label->ParentFont());
}

}  // namespace
