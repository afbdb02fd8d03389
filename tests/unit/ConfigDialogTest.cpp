// The configuration dialog and the About box: Test and its clash warning, the choosers, the
// dog-ear colours, the keys, and the About box's buttons and animation.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QFontDialog>
#include <QFontMetrics>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <optional>

#include "app/Modes.h"
#include "forms/Cfg.h"
#include "forms/Credit.h"
#include "forms/Scrn.h"
#include "platform/gui/Screen.h"
#include "tests/support/Fixtures.h"

namespace {

// Sets up the screen override and, through Start, a dialog that has loaded the given settings.
// Tests that open a modal window go through Answer, because the call that opens it does not return
// until the window is closed.
class ConfigDialogTest : public ApplicationTest {
 protected:
  void SetUp() override {
    ApplicationTest::SetUp();
    // In place before Start creates the forms.
    Screen.emplace(QRect(0, 0, 1024, 768));
  }
  void TearDown() override {
    // The reverse of SetUp: the forms go while the screen override and the base fixture still
    // exist.
    App->DestroyForms();
    Screen.reset();
    ApplicationTest::TearDown();
  }

  // The settings are lines for the [Config] section, each ended by a newline. They are written
  // before the forms are created, so that the dialog loads them. Without settings no file is
  // written, and the tests that expect none afterwards depend on that.
  TCfgFrm& Start(const QByteArray& settings = {}) {
    if (!settings.isEmpty()) WriteSettings("[Config]\n" + settings);
    CreateForms(Mode::Configuration);
    CfgFrm->activateWindow();
    // Activation arrives as an event; without this the focus would not be settled when a test asks
    // for it.
    QCoreApplication::processEvents();
    return *CfgFrm;
  }

  // Runs open, which is to open a modal window, and answers that window with answer. Returns
  // whether such a window came up.
  template <class Window>
  bool Answer(const std::function<void()>& open, const std::function<void(Window*)>& answer) {
    // A modal window runs an event loop of its own inside open, so the answer has to be arranged
    // beforehand. The timer of zero length fires in that loop, finds the window and answers it,
    // which lets open return. It is a single shot, so one call answers one window.
    bool answered = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      // Window has to be the type that really opens: another type gives null here, stays
      // unanswered and keeps open from returning.
      auto* window = qobject_cast<Window*>(QApplication::activeModalWidget());
      if (window == nullptr) return;
      answered = true;
      answer(window);
    });
    timer.start(0);
    open();
    // If nothing modal came up, open has returned with the timer still pending, and answered is
    // still false.
    timer.stop();
    return answered;
  }

  // Optional, so that SetUp and TearDown decide when the override begins and ends, not the
  // fixture's own lifetime.
  std::optional<ScreenOverride> Screen;
};

// A place for the banner, a place for the clock, and whether Test has to warn about the pair.
struct ClashCase {
  const char* name;
  bool bannerAtBottom;
  const char* clockPosition;
  bool warns;
};

class ClashTest : public ConfigDialogTest, public ::testing::WithParamInterface<ClashCase> {};

// Warning and preview exclude each other: the preview has to be visible exactly when no message
// box came up. Either way Test must not write the settings.
TEST_P(ClashTest, TestWarnsOnlyWhenClockAndBannerShareAPlace) {
  const ClashCase& c = GetParam();
  TCfgFrm& f = Start();
  f.BanPos->setChecked(c.bannerAtBottom);
  f.ClockCB->setCurrentText(QString::fromLatin1(c.clockPosition));
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QStringList buttons;
  const bool warned = Answer<QMessageBox>([&] { f.BitBtn1->click(); },
                                          [&](QMessageBox* box) {
                                            // Copied out here, because the checks run after the
                                            // box has closed.
                                            title = box->windowTitle();
                                            text = box->text();
                                            icon = box->icon();
                                            for (QAbstractButton* button : box->buttons())
                                              buttons << button->text();
                                            box->accept();
                                          });
  EXPECT_EQ(warned, c.warns);
  EXPECT_EQ(ScrnFrm->isVisible(), !c.warns);
  if (c.warns) {
    EXPECT_EQ(title, QStringLiteral("Warning"));
    EXPECT_EQ(text, QStringLiteral("Clock and banner have the same position"));
    EXPECT_EQ(icon, QMessageBox::Warning);
    EXPECT_EQ(buttons, QStringList{QStringLiteral("&OK")});
    // The warning only reports; both choices have to stay as the user made them.
    EXPECT_EQ(f.ClockCB->currentText(), QString::fromLatin1(c.clockPosition));
    EXPECT_EQ(f.BanPos->isChecked(), c.bannerAtBottom);
  }
  EXPECT_FALSE(SettingsExist());
}

// Only the exact words clash. With the banner at the bottom "Bottom" warns but "bottom" does not,
// and with the banner at the top " Top" with its leading blank does not either.
INSTANTIATE_TEST_SUITE_P(Cases, ClashTest,
                         ::testing::Values(ClashCase{"bottom and bottom", true, "Bottom", true},
                                           ClashCase{"top and top", false, "Top", true},
                                           ClashCase{"lower case", true, "bottom", false},
                                           ClashCase{"blank before", false, " Top", false},
                                           ClashCase{"centre below", true, "Center", false},
                                           ClashCase{"centre above", false, "Center", false},
                                           ClashCase{"top and bottom", true, "Top", false},
                                           ClashCase{"bottom and top", false, "Bottom", false}),
                         CaseName<ClashTest::ParamType>);

// The preview has to show what the controls hold now, since nothing has been saved for it to read.
TEST_F(ConfigDialogTest, PreviewThenCancelWritesNothing) {
  TCfgFrm& f = Start();
  f.Edit1->setText(QStringLiteral("Unsaved"));
  f.BitBtn1->click();
  ASSERT_TRUE(ScrnFrm->isVisible());
  EXPECT_EQ(ScrnFrm->Banner1->RText(), QStringLiteral("Unsaved"))
      << "the preview shows unsaved values";
  // Closing the preview leads back to the dialog; it is Cancel that ends the application.
  ScrnFrm->Close();
  EXPECT_FALSE(App->Terminated());
  f.BitBtn2->click();
  EXPECT_TRUE(App->Terminated());
  EXPECT_FALSE(SettingsExist());
}

// The clock's place comes from the settings and the banner's from the default, which the saved
// BanPos=1 shows. It is a pair that makes Test warn, yet OK has to save it silently.
TEST_F(ConfigDialogTest, OkSavesAClashingPairWithoutWarning) {
  TCfgFrm& f = Start("ClockPos=Bottom\n");
  // The answer is there only so that an unexpected box fails the test instead of blocking it.
  EXPECT_FALSE(
      Answer<QMessageBox>([&] { f.btnOK->click(); }, [](QMessageBox* box) { box->accept(); }));
  // The newlines on both sides pin the whole line, so a longer key or value that contains this
  // text does not pass.
  EXPECT_TRUE(ReadSettings().contains("\nClockPos=Bottom\n"));
  EXPECT_TRUE(ReadSettings().contains("\nBanPos=1\n"));
  EXPECT_TRUE(App->Terminated());
}

// Two rounds with the same chooser. Confirmed, it hands over face and size but no style;
// cancelled, it hands over nothing.
TEST_F(ConfigDialogTest, BannerFontChooserCopiesFaceThenSizeAndItsColourBack) {
  TCfgFrm& f = Start("BannerFColor=255\nBannerFName=Courier New\nBannerFSize=14\n");
  QFont opened;
  ASSERT_TRUE(Answer<QFontDialog>([&] { f.BnFoBtnClick(f.BnFoBtn); },
                                  [&](QFontDialog* dialog) {
                                    opened = dialog->currentFont();
                                    QFont chosen(QStringLiteral("Liberation Serif"));
                                    chosen.setPointSize(20);
                                    // Chosen in order to be dropped: the message's style has to
                                    // stay bold alone.
                                    chosen.setItalic(true);
                                    dialog->setCurrentFont(chosen);
                                    dialog->accept();
                                  }));
  // The settings name Courier New; the chooser opens on the installed face that stands in for it.
  EXPECT_EQ(opened.family(), QStringLiteral("Liberation Mono")) << "opens on the message's face";
  EXPECT_EQ(opened.pointSize(), 14) << "and on its size";
  EXPECT_EQ(f.Edit1Font().Name(), QStringLiteral("Liberation Serif"));
  EXPECT_EQ(f.Edit1Font().Size(), 20);
  EXPECT_EQ(f.Edit1Font().Style(), TFont::TFontStyles(TFont::fsBold))
      << "no chosen style is copied";
  EXPECT_EQ(f.Edit1Font().Color(), 255);
  // The font dialog offers no colour, so the 255 here was copied from the message's font.
  EXPECT_EQ(f.BannerFont->Font()->Color(), 255);
  EXPECT_EQ(f.Edit1->font().family(), QStringLiteral("Liberation Serif"))
      << "the box shows it at once";

  // Cancelled, nothing changes, but the chooser takes the message colour all the same.
  f.Edit1Font().SetColor(clGreen);
  // Set past the chooser, from 20 to 24, to show that it reads the message's font at every opening
  // and not its own last result.
  f.Edit1Font().SetSize(24);
  ASSERT_TRUE(Answer<QFontDialog>(
      [&] { f.BnFoBtnClick(f.BnFoBtn); },
      [&](QFontDialog* dialog) {
        EXPECT_EQ(dialog->currentFont().pointSize(), 24) << "opens on the message's size again";
        // Differs from the message's face and size, so a copy made in spite of the cancel would
        // show below.
        dialog->setCurrentFont(QFont(QStringLiteral("Liberation Mono"), 30));
        dialog->reject();
      }));
  EXPECT_EQ(f.Edit1Font().Name(), QStringLiteral("Liberation Serif"));
  EXPECT_EQ(f.Edit1Font().Size(), 24);
  EXPECT_EQ(f.BannerFont->Font()->Color(), clGreen);
}

// Each chooser opened on a loaded setting and confirmed untouched leaves every setting as loaded,
// also when the face is only stood in for, or not installed at all.
struct UnchangedCase {
  const char* name;
  // The click handler is called through this pointer, so one test body serves every chooser.
  void (TCfgFrm::*click)(QObject*);
  bool font;  // a font chooser, else a colour chooser
  // Settings lines that name the banner's and the clock's face.
  const char* faces;
};

// Start gets further settings joined directly behind these, so both constants have to end in a
// newline.
constexpr const char* kStoodInFor = "BannerFName=Courier New\nClockFontName=Times New Roman\n";
constexpr const char* kMissing = "BannerFName=No Such Face\nClockFontName=Nor This One\n";

class UnchangedChooserTest : public ConfigDialogTest,
                             public ::testing::WithParamInterface<UnchangedCase> {};

TEST_P(UnchangedChooserTest, ConfirmingChangesNothing) {
  const UnchangedCase& c = GetParam();
  TCfgFrm& f = Start(QByteArray(c.faces) +
                     "BannerFSize=22\nBannerFColor=65280\nClockFontSize=48\nClockFontColor=255\n"
                     "ScreenColor=8421376\n");
  // The file Start wrote holds only some of the keys in its own order. Saving once before the
  // chooser gives a file that can be compared whole with the one saved after it.
  f.SaveSettings();
  const QByteArray before = ReadSettings();
  const auto confirm = [&] { (f.*c.click)(nullptr); };
  // Answer needs the dialog's type at compile time, hence one call for each kind of chooser.
  if (c.font) {
    ASSERT_TRUE(Answer<QFontDialog>(confirm, [](QFontDialog* dialog) { dialog->accept(); }));
  } else {
    ASSERT_TRUE(Answer<QColorDialog>(confirm, [](QColorDialog* dialog) { dialog->accept(); }));
  }
  f.SaveSettings();
  EXPECT_EQ(ReadSettings(), before);
}

// The font choosers run with both pairs of faces, since they could write a face back; for the
// colour choosers one pair is enough.
INSTANTIATE_TEST_SUITE_P(
    Choosers, UnchangedChooserTest,
    ::testing::Values(
        UnchangedCase{"banner font", &TCfgFrm::BnFoBtnClick, true, kStoodInFor},
        UnchangedCase{"banner font not installed", &TCfgFrm::BnFoBtnClick, true, kMissing},
        UnchangedCase{"banner colour", &TCfgFrm::BaCoBtnClick, false, kStoodInFor},
        UnchangedCase{"clock font", &TCfgFrm::CFBtnClick, true, kStoodInFor},
        UnchangedCase{"clock font not installed", &TCfgFrm::CFBtnClick, true, kMissing},
        UnchangedCase{"clock colour", &TCfgFrm::CFBtn2Click, false, kStoodInFor},
        UnchangedCase{"screen colour", &TCfgFrm::ScreenBtnClick, false, kStoodInFor}),
    CaseName<UnchangedChooserTest::ParamType>);

struct ColourChooserCase {
  const char* name;
  void (TCfgFrm::*click)(QObject*);
  std::function<TColor(TCfgFrm&)> held;  // where the confirmed colour lands
  TColor before;                         // what it holds before
  // Kept apart from before, as a chooser could open on another colour than the one held; in the
  // cases below the two are equal.
  TColor opensOn;
};

class ColourChooserTest : public ConfigDialogTest,
                          public ::testing::WithParamInterface<ColourChooserCase> {};

// Cancels first and confirms second, with the same colour. In this order the held value is still
// the default when the cancel is checked, and the second round proves that the colour would have
// been taken.
TEST_P(ColourChooserTest, OpensOnTheColourAndTakesItOnlyWhenConfirmed) {
  const ColourChooserCase& c = GetParam();
  TCfgFrm& f = Start();
  QColor opened;
  ASSERT_TRUE(Answer<QColorDialog>([&] { (f.*c.click)(nullptr); },
                                   [&](QColorDialog* dialog) {
                                     // Read before the next line replaces it.
                                     opened = dialog->currentColor();
                                     dialog->setCurrentColor(QColor(10, 20, 30));
                                     dialog->reject();
                                   }));
  EXPECT_EQ(opened, ColorToQColor(c.opensOn));
  EXPECT_EQ(c.held(f), c.before);
  ASSERT_TRUE(Answer<QColorDialog>([&] { (f.*c.click)(nullptr); },
                                   [&](QColorDialog* dialog) {
                                     dialog->setCurrentColor(QColor(10, 20, 30));
                                     dialog->accept();
                                   }));
  EXPECT_EQ(c.held(f), RGBColor(10, 20, 30));
}

// The confirmed colour lands in different places: for clock and screen in the colour dialog
// component itself, for the banner in the font of the message box.
INSTANTIATE_TEST_SUITE_P(
    Choosers, ColourChooserTest,
    ::testing::Values(
        ColourChooserCase{"clock", &TCfgFrm::CFBtn2Click,
                          [](TCfgFrm& f) { return f.ColorDialog1->Color(); }, 0xFF0000, 0xFF0000},
        ColourChooserCase{"screen", &TCfgFrm::ScreenBtnClick,
                          [](TCfgFrm& f) { return f.ScreenDialog->Color(); }, 0x000000, 0x000000},
        ColourChooserCase{"banner", &TCfgFrm::BaCoBtnClick,
                          [](TCfgFrm& f) { return f.Edit1Font().Color(); }, 0xFFFF00, 0xFFFF00}),
    CaseName<ColourChooserTest::ParamType>);

// The first round leaves 1, 2, 3 as the last choice, then the message's colour is set to red past
// the chooser. Opening on red shows that the chooser follows the message and not its last choice.
TEST_F(ConfigDialogTest, BannerColourChooserOpensOnTheMessageColourAsItIsNow) {
  TCfgFrm& f = Start();
  ASSERT_TRUE(Answer<QColorDialog>([&] { f.BaCoBtnClick(f.BaCoBtn); },
                                   [&](QColorDialog* dialog) {
                                     dialog->setCurrentColor(QColor(1, 2, 3));
                                     dialog->accept();
                                   }));
  f.Edit1Font().SetColor(clRed);
  QColor opened;
  ASSERT_TRUE(Answer<QColorDialog>([&] { f.BaCoBtnClick(f.BaCoBtn); },
                                   [&](QColorDialog* dialog) {
                                     opened = dialog->currentColor();
                                     dialog->reject();
                                   }));
  EXPECT_EQ(opened, ColorToQColor(clRed));
  EXPECT_EQ(f.Edit1Font().Color(), clRed);
}

// This chooser's result is kept in the font of ClockFont, not in a control of the dialog. The size
// of 48 comes from the settings, and the face is left at its default.
TEST_F(ConfigDialogTest, ClockFontChooserOpensOnTheClockFont) {
  TCfgFrm& f = Start("ClockFontSize=48\n");
  QFont opened;
  ASSERT_TRUE(Answer<QFontDialog>([&] { f.CFBtnClick(f.CFBtn); },
                                  [&](QFontDialog* dialog) {
                                    opened = dialog->currentFont();
                                    QFont chosen(QStringLiteral("Liberation Serif"));
                                    chosen.setPointSize(36);
                                    dialog->setCurrentFont(chosen);
                                    dialog->accept();
                                  }));
  EXPECT_EQ(opened.family(), QStringLiteral("Liberation Sans")) << "arial";
  EXPECT_EQ(opened.pointSize(), 48);
  EXPECT_EQ(f.ClockFont->Font()->Name(), QStringLiteral("Liberation Serif"));
  EXPECT_EQ(f.ClockFont->Font()->Size(), 36);
}

struct DogEarCase {
  const char* name;
  // The object name that findChild looks up, so it has to match the form's.
  const char* button;
  TColor pressed;
  TColor released;
};

class CfgDogEarTest : public ConfigDialogTest, public ::testing::WithParamInterface<DogEarCase> {};

// The colour has to follow the press and the release themselves, whichever mouse button is used
// and whether or not a click comes of it.
TEST_P(CfgDogEarTest, PressAndReleaseColoursForAnyButton) {
  const DogEarCase& c = GetParam();
  TCfgFrm& f = Start();
  auto* button = f.findChild<TWin95SpeedButton*>(QString::fromLatin1(c.button));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->DogEarColor(), c.released) << "the colour of the form description";
  // These two can be released on the button, because only a left click opens a chooser, which
  // would block the test.
  for (const Qt::MouseButton mouse : {Qt::RightButton, Qt::MiddleButton}) {
    QTest::mousePress(button, mouse, {}, QPoint(5, 5));
    EXPECT_EQ(button->DogEarColor(), c.pressed);
    QTest::mouseRelease(button, mouse, {}, QPoint(5, 5));
    EXPECT_EQ(button->DogEarColor(), c.released);
  }
  // Left: pressed, moved off and released, so no chooser opens.
  QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(button->DogEarColor(), c.pressed);
  // The point lies outside the button, so the release makes no click, but the released colour has
  // to come back all the same.
  QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(-50, -50));
  EXPECT_EQ(button->DogEarColor(), c.released);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// In each row the pressed and the released colour differ, so a press that changes nothing fails.
INSTANTIATE_TEST_SUITE_P(Buttons, CfgDogEarTest,
                         ::testing::Values(DogEarCase{"CFBtn", "CFBtn", 0x0000FF, 0x80FF80},
                                           DogEarCase{"CFBtn2", "CFBtn2", 0xFFFFFF, 0xFF8080},
                                           DogEarCase{"ScreenBtn", "ScreenBtn", 0x80FF80, 0x8080FF},
                                           DogEarCase{"BnFoBtn", "BnFoBtn", 0xFF0080, 0xFFFF00},
                                           DogEarCase{"BaCoBtn", "BaCoBtn", 0x4080FF, 0x80FFFF}),
                         CaseName<CfgDogEarTest::ParamType>);

// The two results tell three outcomes apart: OK gives saved and terminated, Cancel terminated
// only, About neither.
struct KeyCase {
  const char* name;
  const char* focus;  // the control that has the focus
  Qt::Key key;
  bool saved;       // OK was pressed
  bool terminated;  // the dialog closed
};

class ConfigKeyTest : public ConfigDialogTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(ConfigKeyTest, EnterAndEscByFocusedControl) {
  const KeyCase& c = GetParam();
  // Started without settings, so a settings file found afterwards was saved by the dialog.
  TCfgFrm& f = Start();
  auto* focus = f.findChild<QWidget*>(QString::fromLatin1(c.focus));
  ASSERT_NE(focus, nullptr);
  focus->setFocus();
  // A control made of several widgets, such as the spin edit with its editor, can pass the focus
  // on, so the key goes to the widget that really has it.
  QWidget* target = QApplication::focusWidget();
  ASSERT_NE(target, nullptr);
  // "About" opens the box, which is not modal; anything else that opens would block here.
  QTest::keyClick(target, c.key);
  EXPECT_EQ(SettingsExist(), c.saved) << c.name;
  EXPECT_EQ(App->Terminated(), c.terminated) << c.name;
}

// Enter acts as OK except on Cancel and About, where it presses the focused button; on a dog-ear
// button it must save and not open the chooser. Esc acts as Cancel even with the focus on OK.
// Key_Enter is the key of the number pad.
INSTANTIATE_TEST_SUITE_P(
    Keys, ConfigKeyTest,
    ::testing::Values(KeyCase{"Enter in the message box", "Edit1", Qt::Key_Return, true, true},
                      KeyCase{"Enter on a check box", "Check1", Qt::Key_Return, true, true},
                      KeyCase{"Enter in the spin edit", "spnBanner", Qt::Key_Enter, true, true},
                      KeyCase{"Enter on a dog-ear button", "BnFoBtn", Qt::Key_Return, true, true},
                      KeyCase{"Enter on Cancel", "BitBtn2", Qt::Key_Return, false, true},
                      KeyCase{"Enter on About", "BitBtn3", Qt::Key_Return, false, false},
                      KeyCase{"Esc in the message box", "Edit1", Qt::Key_Escape, false, true},
                      KeyCase{"Esc on OK", "btnOK", Qt::Key_Escape, false, true},
                      KeyCase{"Esc on a dog-ear button", "ScreenBtn", Qt::Key_Escape, false, true}),
    CaseName<ConfigKeyTest::ParamType>);

// Depends on Start having activated the window, since focusWidget() is null while no window of the
// application is active.
TEST_F(ConfigDialogTest, FirstFocusIsTest) {
  TCfgFrm& f = Start();
  EXPECT_EQ(QApplication::focusWidget(), f.BitBtn1.get());
}

TEST_F(ConfigDialogTest, SpinEditTypedText) {
  TCfgFrm& f = Start();
  f.spnBanner->setFocus();
  f.spnBanner->SetText(QStringLiteral("5000"));
  // Losing the focus is what makes the spin edit check its text: the 5000 becomes the limit of
  // 1000.
  f.Edit1->setFocus();
  EXPECT_EQ(f.spnBanner->Text(), QStringLiteral("1000"));
  f.spnBanner->setFocus();
  f.spnBanner->SetText(QStringLiteral("quick"));
  f.Edit1->setFocus();
  EXPECT_EQ(f.spnBanner->Text(), QStringLiteral("quick")) << "left as typed";
  // Text that is no number counts as 10; the earlier 1000 is not kept.
  EXPECT_EQ(f.spnBanner->Value(), 10);
  f.spnBanner->SetValue(100);
  // Sent to the inner editor, as that is where the keys arrive when a user types.
  QTest::keyClick(f.spnBanner->Editor(), Qt::Key_Up);
  EXPECT_EQ(f.spnBanner->Value(), 110) << "one step is ten";
}

TEST_F(ConfigDialogTest, TitleShowsWindowTextThenBlinksBetweenItsColours) {
  TCfgFrm& f = Start();
  EXPECT_EQ(f.DRLabel3->Font()->Color(), clWindowText);
  // One short of the interval of 800, to catch a change that comes too early.
  Clock.Advance(799);
  EXPECT_EQ(f.DRLabel3->Font()->Color(), clWindowText);
  Clock.Advance(1);
  EXPECT_EQ(f.DRLabel3->Font()->Color(), 0xFF8080);
  Clock.Advance(800);
  EXPECT_EQ(f.DRLabel3->Font()->Color(), 0x4080FF);
  Clock.Advance(800);
  // At 2400 in total the first blink colour returns, not the window text colour the title began
  // with.
  EXPECT_EQ(f.DRLabel3->Font()->Color(), 0xFF8080);
}

TEST_F(ConfigDialogTest, AboutTwiceGivesOneBoxAndItsOkOrEnterHidesIt) {
  TCfgFrm& f = Start();
  f.BitBtn3->click();
  // Possible because the box is not modal: the dialog still takes clicks while it is open.
  f.BitBtn3->click();
  EXPECT_TRUE(CreditFrm->isVisible());
  EXPECT_EQ(QApplication::topLevelWidgets().count(CreditFrm), 1);
  CreditFrm->BitBtn1->click();
  EXPECT_FALSE(CreditFrm->isVisible());
  // Unlike closing the dialog, hiding the box must not end the application.
  EXPECT_FALSE(App->Terminated());
  f.BitBtn3->click();
  CreditFrm->activateWindow();
  QCoreApplication::processEvents();
  // Esc comes before Enter, because the box has to be still open to show that Esc leaves it so.
  QTest::keyClick(CreditFrm, Qt::Key_Escape);
  EXPECT_TRUE(CreditFrm->isVisible()) << "the box has no cancel button";
  QTest::keyClick(CreditFrm, Qt::Key_Return);
  EXPECT_FALSE(CreditFrm->isVisible());
}

TEST_F(ConfigDialogTest, AboutAnimationRunsFromCreationAtFirstFrame) {
  Start();
  TRxGIFAnimator& animation = *CreditFrm->RxGIFAnimator1;
  EXPECT_EQ(animation.FrameCount(), 12);
  EXPECT_EQ(animation.FrameIndex(), 0) << "the stored start index is applied before the picture";
  EXPECT_EQ(animation.size(), QSize(222, 57));
  // Thirteen steps of 200 over 12 frames: 13 - 12 = 1, so the animation has gone round once and
  // stands at frame 1, without the box having been shown by this test.
  Clock.Advance(200 * 13);
  EXPECT_EQ(animation.FrameIndex(), 1) << "hidden, it goes on and loops";
  // Shown and closed with the clock standing still: this must neither restart nor stop the
  // animation, so one more step leads from 1 to 2.
  CreditFrm->Show();
  CreditFrm->Close();
  Clock.Advance(200);
  EXPECT_EQ(animation.FrameIndex(), 2);
}

TEST_F(ConfigDialogTest, CreditsTurnRedAndBlack) {
  Start();
  // The handlers are called directly, so the test needs no real pointer over the label.
  CreditFrm->webLbl->OnMouseEnter()(CreditFrm->webLbl);
  EXPECT_EQ(CreditFrm->webLbl->Font()->Color(), clRed);
  CreditFrm->webLbl->OnMouseLeave()(CreditFrm->webLbl);
  EXPECT_EQ(CreditFrm->webLbl->Font()->Color(), clBlack);
}

TEST_F(ConfigDialogTest, CreditsNameTheLicenceAndFitTheirLabel) {
  Start();
  const TRxLabel& credits = *CreditFrm->webLbl;
  const QStringList lines = credits.Caption().split(u'\n');
  // Fatal on a mismatch, since the next check reads the first line by index.
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[0], QStringLiteral("\u00a9 2026 The Lumarind developers. MIT licence."));
  // Measured in the label's own font, so a change of its face or size is checked as well as a
  // change of the text.
  const QFontMetrics metrics(credits.Font()->ToQFont());
  for (const QString& line : lines) {
    EXPECT_LE(metrics.horizontalAdvance(line), credits.Width()) << line.toStdString();
  }
  // The lines stacked at the font's height have to fit too, or the last one would be cut off.
  EXPECT_LE(lines.size() * metrics.height(), credits.Height());
}

}  // namespace
