// The dismissal watch, and the translation of user input into the messages it watches.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCursor>
#include <QTest>
#include <QWindow>
#include <optional>

#include "app/Modes.h"
#include "forms/Cfg.h"
#include "forms/Scrn.h"
#include "platform/gui/Screen.h"
#include "tests/support/Fixtures.h"

namespace {

// Feeds made-up messages to the saver form's hook and takes the form's visibility afterwards as
// the verdict, then checks which messages real Qt input is turned into. The base fixture puts up a
// fixed screen, creates the forms, shows the saver and only then sets the start position. Derived
// fixtures leave the pointer position unknown, or install a hook that records messages instead of
// acting on them. A saver that has ended stays hidden, so a message expected to end it comes last
// in its test.
class WatchTest : public ApplicationTest {
 protected:
  void SetUp() override {
    ApplicationTest::SetUp();
    Screen.emplace(QRect(0, 0, 1024, 768));
    CreateForms(Mode::Configuration);
    ScrnFrm->Show();
    // Set after Show, because the show takes its own start position from the display and would
    // overwrite an earlier one.
    StartPos = TSmallPoint{400, 300};
  }
  void TearDown() override {
    // The forms go while the screen override still stands, and the override goes before the base
    // fixture is taken down: the reverse of SetUp.
    App->DestroyForms();
    Screen.reset();
    ApplicationTest::TearDown();
  }

  // A message as the hook gets it; true when the saver screen is still shown afterwards.
  bool Survives(std::uint16_t message, int x = 0, int y = 0) {
    TMsg msg;
    msg.message = message;
    msg.lParam = MakeLParam(x, y);
    bool handled = false;
    ScrnFrm->AppMessage(msg, handled);
    // The watch may end the saver but does not claim the message, so handled has to stay false
    // whatever the outcome.
    EXPECT_FALSE(handled);
    return ScrnFrm->isVisible();
  }

  // Optional, so that the override begins after the base SetUp and ends before the base TearDown
  // rather than with the fixture object.
  std::optional<ScreenOverride> Screen;
};

TEST_F(WatchTest, MoveToStartPosAndUpTo15PixelsKeepsTheSaver) {
  EXPECT_TRUE(Survives(WM_MOUSEMOVE, 400, 300));
  // 15 pixels on both axes is about 21 in a straight line, so this passes only if each axis is
  // measured by itself.
  EXPECT_TRUE(Survives(WM_MOUSEMOVE, 415, 315));
  EXPECT_TRUE(Survives(WM_MOUSEMOVE, 385, 285));
  EXPECT_TRUE(Survives(WM_MOUSEMOVE, 385, 315));
}

TEST_F(WatchTest, SlowDriftEndsAtSixteenPixels) {
  // Each step is one pixel from the last but is measured from the start: y = 285 is 15 away and
  // stays, y = 284 is 16 away and ends it. Comparing with the previous message would let a slow
  // drift go on for ever.
  for (int step = 1; step <= 15; ++step) ASSERT_TRUE(Survives(WM_MOUSEMOVE, 400, 300 - step));
  EXPECT_FALSE(Survives(WM_MOUSEMOVE, 400, 284));
}

TEST_F(WatchTest, NegativeStartPos) {
  // Negative coordinates have to keep their sign through the 16-bit halves of lParam; -10 read as
  // unsigned would be 65526, far outside the limit. From here (5, -5) is 15 away on both axes, and
  // x = -26 is 16 away.
  StartPos = TSmallPoint{-10, -20};
  EXPECT_TRUE(Survives(WM_MOUSEMOVE, -10, -20));
  EXPECT_TRUE(Survives(WM_MOUSEMOVE, 5, -5));
  EXPECT_FALSE(Survives(WM_MOUSEMOVE, -26, -20));
}

// The pointer stood where the display said at the show; a move made before the desktop activates
// the window is a move all the same.
class StartPosTest : public ApplicationTest {};

TEST_F(StartPosTest, MoveBeforeTheWindowIsActivatedCounts) {
  ScreenOverride screen(QRect(0, 0, 1024, 768));
  QCursor::setPos(100, 100);
  CreateForms(Mode::Configuration);
  ScrnFrm->Show();
  // Moves the pointer between the show and the activation. A start position taken only at
  // activation would be (300, 300), and the message below would then count as no move at all.
  QCursor::setPos(300, 300);
  ASSERT_TRUE(QTest::qWaitForWindowActive(ScrnFrm->windowHandle()));
  TMsg msg;
  msg.message = WM_MOUSEMOVE;
  msg.lParam = MakeLParam(300, 300);
  bool handled = false;
  ScrnFrm->AppMessage(msg, handled);
  EXPECT_FALSE(ScrnFrm->isVisible());
  App->DestroyForms();
}

// Repeats the setup instead of calling WatchTest::SetUp, which would set StartPos and so hide the
// case under test. The false tells the override that the pointer position is not known; TearDown
// is inherited.
class UnknownPointerWatchTest : public WatchTest {
 protected:
  void SetUp() override {
    ApplicationTest::SetUp();
    Screen.emplace(QRect(0, 0, 1024, 768), false);
    CreateForms(Mode::Configuration);
    ScrnFrm->Show();
  }
};

TEST_F(UnknownPointerWatchTest, FirstMoveIsTheStartPosition) {
  // With no start position to compare with, the first move supplies it and cannot end the saver.
  // The next two are measured from (700, 500): 15 each way stays, 16 down ends it.
  EXPECT_TRUE(Survives(WM_MOUSEMOVE, 700, 500)) << "where the pointer turned out to be";
  EXPECT_TRUE(Survives(WM_MOUSEMOVE, 715, 485));
  EXPECT_FALSE(Survives(WM_MOUSEMOVE, 700, 516));
}

// The first report may already stand at the end of the first move (KWin's XWayland): the mouse's
// own motion since the show counts as well, more than 15 pixels in either direction ending it.
struct TravelCase {
  const char* name;
  QPoint travel;
  // True when either axis exceeds 15 in either direction.
  bool ends;
};

class MouseTravelWatchTest : public UnknownPointerWatchTest,
                             public ::testing::WithParamInterface<TravelCase> {};

TEST_P(MouseTravelWatchTest, EndsBeyondFifteenPixelsFromTheShow) {
  // This report becomes the start position however far the mouse has gone, so for far_left (600,
  // 503) still keeps the saver. Only the travel passed in next can end it.
  ASSERT_TRUE(Survives(WM_MOUSEMOVE, 700 + GetParam().travel.x(), 500 + GetParam().travel.y()))
      << "the first report, at the end of the move";
  ScrnFrm->MouseTravelled(GetParam().travel);
  EXPECT_EQ(!ScrnFrm->isVisible(), GetParam().ends);
}

INSTANTIATE_TEST_SUITE_P(Cases, MouseTravelWatchTest,
                         ::testing::Values(TravelCase{"none", QPoint(0, 0), false},
                                           TravelCase{"fifteen_each_way", QPoint(15, -15), false},
                                           TravelCase{"back_fifteen", QPoint(-15, 15), false},
                                           TravelCase{"sixteen_right", QPoint(16, 0), true},
                                           TravelCase{"sixteen_up", QPoint(0, -16), true},
                                           TravelCase{"far_left", QPoint(-100, 3), true}),
                         CaseName<MouseTravelWatchTest::ParamType>);

struct MessageCase {
  const char* name;
  std::uint16_t message;
  bool ends;
};

class WatchMessageTest : public WatchTest, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(WatchMessageTest, EndsOnInputOnly) {
  // The message carries the start position itself, so a case that ends the saver does so by its
  // kind and not by distance.
  EXPECT_EQ(!Survives(GetParam().message, 400, 300), GetParam().ends) << GetParam().name;
}

// Both halves of a key stroke end the saver, but of a mouse button only the press does.
INSTANTIATE_TEST_SUITE_P(
    Cases, WatchMessageTest,
    ::testing::Values(
        MessageCase{"key down", WM_KEYDOWN, true}, MessageCase{"key up", WM_KEYUP, true},
        MessageCase{"system key down", WM_SYSKEYDOWN, true},
        MessageCase{"system key up", WM_SYSKEYUP, true}, MessageCase{"activate", WM_ACTIVATE, true},
        MessageCase{"frame activation", WM_NCACTIVATE, true},
        MessageCase{"application activation", WM_ACTIVATEAPP, true},
        MessageCase{"left button down", WM_LBUTTONDOWN, true},
        MessageCase{"right button down", WM_RBUTTONDOWN, true},
        MessageCase{"middle button down", WM_MBUTTONDOWN, true},
        MessageCase{"side button down", WM_XBUTTONDOWN, true},
        MessageCase{"left button up", WM_LBUTTONUP, false},
        MessageCase{"right button up", WM_RBUTTONUP, false},
        MessageCase{"middle button up", WM_MBUTTONUP, false},
        MessageCase{"side button up", WM_XBUTTONUP, false},
        MessageCase{"double click", WM_LBUTTONDBLCLK, false},
        MessageCase{"character", WM_CHAR, false}, MessageCase{"wheel", WM_MOUSEWHEEL, false},
        MessageCase{"timer", 0x0113, false}, MessageCase{"paint", 0x000F, false}),
    CaseName<WatchMessageTest::ParamType>);

// What the hook receives for real input, one message per input.
class InputTest : public WatchTest {
 protected:
  void SetUp() override {
    WatchTest::SetUp();
    // Delivers events still queued from the show before the recorder is installed, so the list
    // holds what the test causes.
    QCoreApplication::processEvents();
    // Takes the place of any earlier hook and leaves handled alone: messages are copied and still
    // dispatched, and the saver does not react to them.
    App->OnMessage = [this](TMsg& msg, bool&) { Messages.push_back(msg); };
  }
  QWindow* Dialog() { return CfgFrm->windowHandle(); }
  std::vector<TMsg> Messages;
};

TEST_F(InputTest, MouseAndKeysBecomeMessagesOnce) {
  QTest::mouseMove(Dialog(), QPoint(30, 40));
  QTest::mousePress(Dialog(), Qt::RightButton, {}, QPoint(30, 40));
  QTest::mouseRelease(Dialog(), Qt::RightButton, {}, QPoint(30, 40));
  QTest::mousePress(Dialog(), Qt::MiddleButton, {}, QPoint(30, 40));
  QTest::mouseRelease(Dialog(), Qt::MiddleButton, {}, QPoint(30, 40));
  QTest::keyPress(Dialog(), Qt::Key_A);
  QTest::keyRelease(Dialog(), Qt::Key_A);
  // Alt is pressed before the X and released after it.
  QTest::keyPress(Dialog(), Qt::Key_X, Qt::AltModifier);
  // With the modifier given, QTest sends Alt as a key of its own, so this pair makes four
  // messages, at indexes 7 to 10.
  QTest::keyRelease(Dialog(), Qt::Key_X, Qt::AltModifier);
  // F10 is a system key even without Alt, hence WM_SYSKEYDOWN at the end of the list.
  QTest::keyPress(Dialog(), Qt::Key_F10);
  std::vector<std::uint16_t> numbers;
  for (const TMsg& msg : Messages) numbers.push_back(msg.message);
  EXPECT_EQ(numbers,
            (std::vector<std::uint16_t>{WM_MOUSEMOVE, WM_RBUTTONDOWN, WM_RBUTTONUP, WM_MBUTTONDOWN,
                                        WM_MBUTTONUP, WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN,
                                        WM_SYSKEYDOWN, WM_SYSKEYUP, WM_SYSKEYUP, WM_SYSKEYDOWN}));
  // Stops the test here if the count is off, before the fixed indexes below are used.
  ASSERT_EQ(Messages.size(), 12u);
  EXPECT_EQ(Messages[0].lParam, MakeLParam(30, 40)) << "client coordinates of the target window";
  EXPECT_EQ(Messages[0].hwnd, Dialog());
  EXPECT_EQ(Messages[5].wParam, 'A');
  EXPECT_EQ(Messages[7].wParam, 0x12) << "Alt";
  EXPECT_EQ(Messages[11].wParam, 0x79) << "F10";
}

TEST_F(InputTest, SideButtonsAreButtonsToo) {
  QTest::mouseMove(Dialog(), QPoint(30, 40));
  for (const Qt::MouseButton button : {Qt::BackButton, Qt::ForwardButton, Qt::ExtraButton3}) {
    // Drops the initial move and the previous button's pair, so exactly one press and one release
    // are left to check.
    Messages.clear();
    QTest::mousePress(Dialog(), button, {}, QPoint(30, 40));
    QTest::mouseRelease(Dialog(), button, {}, QPoint(30, 40));
    ASSERT_EQ(Messages.size(), 2u) << button;
    EXPECT_EQ(Messages[0].message, WM_XBUTTONDOWN);
    EXPECT_EQ(Messages[1].message, WM_XBUTTONUP);
  }
}

TEST_F(InputTest, HandledMessagesAreNotDispatched) {
  App->OnMessage = [](TMsg&, bool& handled) { handled = true; };
  CfgFrm->Edit1->setFocus();
  CfgFrm->Edit1->clear();
  QTest::keyClick(Dialog(), Qt::Key_Q);
  EXPECT_EQ(CfgFrm->Edit1->text(), QString());
  // The same key is sent again without a hook; its arrival shows that the edit had the focus and
  // that the handled flag alone held back the first one.
  App->OnMessage = nullptr;
  QTest::keyClick(Dialog(), Qt::Key_Q);
  EXPECT_EQ(CfgFrm->Edit1->text(), QStringLiteral("q"));
}

TEST_F(InputTest, TheMessageThatEndsTheSaverIsStillDispatched) {
  // Stands in for the recorder: the press hides the saver, and as handled stays false the press
  // and release still go on to toggle the box.
  App->OnMessage = [](TMsg& msg, bool& handled) { ScrnFrm->AppMessage(msg, handled); };
  ASSERT_FALSE(CfgFrm->Check1->isChecked());
  const QPoint box = CfgFrm->Check1->geometry().center();
  QTest::mouseClick(Dialog(), Qt::LeftButton, {}, box);
  EXPECT_FALSE(ScrnFrm->isVisible());
  EXPECT_TRUE(CfgFrm->Check1->isChecked()) << "the click reached the check box";
}

TEST_F(InputTest, OwnActivationIsNoInputButALaterChangeIs) {
  // The saver's own activation as it showed produced nothing.
  EXPECT_TRUE(Messages.empty());
  App->OnMessage = [this](TMsg& msg, bool& handled) {
    // Recorded before it is passed on, so the message that ends the saver is counted too.
    Messages.push_back(msg);
    ScrnFrm->AppMessage(msg, handled);
  };
  CfgFrm->activateWindow();
  QCoreApplication::processEvents();
  // The first message of the change ends the saver, and with it the hook.
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages.front().message, WM_NCACTIVATE);
  EXPECT_FALSE(ScrnFrm->isVisible());
}

}  // namespace
