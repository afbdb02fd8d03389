#include "Scrn.h"

#include <array>
#include <cstdlib>

#include "forms/Cfg.h"
#include "platform/core/DateTime.h"
#include "platform/core/Random.h"
#include "platform/core/Text.h"
#include "platform/gui/Application.h"
#include "platform/gui/Cursor.h"
#include "platform/gui/FormReader.h"
#include "platform/gui/Screen.h"

TScrnFrm* ScrnFrm = nullptr;
TSmallPoint StartPos;

namespace {

// By the platform's day number, 1 for Sunday; the same English words whatever the locale.
constexpr std::array<const char*, 7> kWeekdays{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                               "Thursday", "Friday", "Saturday"};

// The messages other than mouse moves that end the saver: keys, activation changes and every
// mouse button pressed, the side buttons included.
constexpr std::array<std::uint16_t, 11> kDismissingMessages{
    WM_KEYDOWN,     WM_KEYUP,       WM_SYSKEYDOWN,  WM_SYSKEYUP,    WM_ACTIVATE,   WM_NCACTIVATE,
    WM_ACTIVATEAPP, WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN, WM_XBUTTONDOWN};

QString TimeText() { return TimeToStr(Now().time()); }

QString DateText() { return DateToStr(Now().date()); }

}  // namespace

TScrnFrm::TScrnFrm() {
  RegisterComponentClasses<TDRLabel, TRunLabel, TLabel, TTimer>();
  PublishMethods({
      {"FormShow", Method(this, &TScrnFrm::FormShow)},
      {"FormHide", Method(this, &TScrnFrm::FormHide)},
      {"FormResize", Method(this, &TScrnFrm::FormResize)},
      {"tmrTickTimer", Method(this, &TScrnFrm::tmrTickTimer)},
      {"Banner1End", Method(this, &TScrnFrm::Banner1End)},
  });
  ReadForm(QStringLiteral(":/forms/Scrn.form"));
}

void TScrnFrm::FormShow(QObject*) {
  // The steps read sizes that earlier steps produce; their order matters.
  SetClientWidth(ScreenWidth());
  SetClientHeight(ScreenHeight());
  const int width = ClientWidth();
  const int height = ClientHeight();

  DRLabel1->SetCaption(TimeText());
  TakeStartPos();
  tmrTick->SetInterval(1000);
  tmrTick->SetEnabled(true);
  Application->OnMessage = [this](TMsg& Msg, bool& Handled) { AppMessage(Msg, Handled); };
  ShowCursor(false);

  Banner1->Start(0);
  Banner1->SetRText(CfgFrm->Edit1->text());
  Banner1->SetSpeed(std::int16_t(201 - CfgFrm->spnBanner->Value()));
  const TFont& messageFont = CfgFrm->Edit1Font();
  Banner1->RFont()->SetColor(messageFont.Color());
  Banner1->RFont()->SetName(messageFont.Name());
  Banner1->RFont()->SetSize(messageFont.Size());
  Banner1->SetHeight(Banner1->RFont()->Height() - 3 * messageFont.Height());
  Banner1->SetWidth(width);

  TFont& clockFont = *DRLabel1->Font();
  clockFont.SetName(CfgFrm->ClockFont->Font()->Name());
  clockFont.SetSize(CfgFrm->ClockFont->Font()->Size());
  clockFont.SetColor(CfgFrm->ColorDialog1->Color());
  DRLabel1->SetHeight(-clockFont.Height());
  DRLabel1->SetLeft(width / 2 - DRLabel1->Width() / 2);
  DRLabel1->SetTop(ClockTop(height));

  Banner1->SetTop(CfgFrm->BanPos->isChecked() ? height - Banner1->Height() : 0);

  Label1->SetVisible(CfgFrm->CheckBox1->isChecked());
  Label1->SetCaption(QStringLiteral("Screensaver Started at: ") + TimeText());
  Label1->Font()->SetColor(clockFont.Color());
  Label1->Font()->SetName(clockFont.Name());
  Label1->SetLeft(width / 2 - Label1->Width() / 2);
  Label1->SetTop(DRLabel1->Top() + DRLabel1->Height());

  DRLabel1->SetVisible(CfgFrm->EnableCl->isChecked());
  SetColor(CfgFrm->ScreenDialog->Color());
  Banner1->SetColor(CfgFrm->ScreenDialog->Color());

  DateL->SetCaption(QString::fromLatin1(kWeekdays[DayOfWeek(Now().date()) - 1]) +
                    QStringLiteral(", ") + DateText());
  DateL->SetVisible(CfgFrm->DateChk->isChecked());
  DateL->Font()->SetColor(Label1->Font()->Color());
  DateL->Font()->SetName(clockFont.Name());
  DateL->Font()->SetSize(16);
  DateL->SetLeft(width / 2 - DateL->Width() / 2);
  DateL->SetTop(Label1->Top() + Label1->Height());
}

void TScrnFrm::TakeStartPos() {
  QPoint cursor;
  FStartPosPending = !GetCursorPos(cursor);
  StartPos = TSmallPoint{std::int16_t(cursor.x()), std::int16_t(cursor.y())};
  if (FStartPosPending) {
    FTravel.Start([this](QPoint travel) { MouseTravelled(travel); });
  } else {
    FTravel.Stop();
  }
}

int TScrnFrm::ClockTop(int height) const {
  // By the position's text, compared exactly, letter case included.
  const QString position = CfgFrm->ClockCB->currentText();
  if (position == u"Bottom") {
    return height - (DRLabel1->Height() + Label1->Height() + DateL->Height() + 5);
  }
  if (position == u"Top") return 0;
  return height / 2 - DRLabel1->Height() / 2;
}

void TScrnFrm::FormResize(QObject*) {
  // The monitors changed while the screen is shown: the controls go where the show puts them for
  // the new size, with the captions and fonts they have.
  const int width = ClientWidth();
  const int height = ClientHeight();
  Banner1->SetWidth(width);
  DRLabel1->SetLeft(width / 2 - DRLabel1->Width() / 2);
  DRLabel1->SetTop(ClockTop(height));
  Banner1->SetTop(CfgFrm->BanPos->isChecked() ? height - Banner1->Height() : 0);
  Label1->SetLeft(width / 2 - Label1->Width() / 2);
  Label1->SetTop(DRLabel1->Top() + DRLabel1->Height());
  DateL->SetLeft(width / 2 - DateL->Width() / 2);
  DateL->SetTop(Label1->Top() + Label1->Height());

  // A change of the monitors may move the pointer (off a monitor that went), and another monitor
  // made primary moves the corner positions are measured from: the start is taken again, as at
  // the show, so that the change is no move.
  TakeStartPos();
}

void TScrnFrm::FormHide(QObject*) {
  Application->OnMessage = nullptr;
  FTravel.Stop();
  tmrTick->SetEnabled(false);
  ShowCursor(true);
}

void TScrnFrm::tmrTickTimer(QObject*) {
  DRLabel1->SetCaption(TimeText());

  Randomize();
  const int a = Random(255);
  const int b = Random(255);
  const int c = Random(255);
  if (CfgFrm->RandomCB->isChecked()) {
    SetColor(RGBColor(std::uint8_t(2 * a), std::uint8_t(b / 2), std::uint8_t(2 * c)));
  }
  Banner1->SetColor(Color());
  if (CfgFrm->RandomC->isChecked()) {
    DRLabel1->Font()->SetColor(RGBColor(std::uint8_t(a), std::uint8_t(b), std::uint8_t(c)));
  }
  Label1->Font()->SetColor(DRLabel1->Font()->Color());
  DateL->Font()->SetColor(DRLabel1->Font()->Color());

  if (CfgFrm->Check1->isChecked()) {
    Banner1->SetRText(CutText(QStringLiteral("Today is ") + DateText() +
                              QStringLiteral(" - Current time is ") + TimeText() +
                              QStringLiteral(" - ") + CfgFrm->Edit1->text()));
  }
}

void TScrnFrm::Banner1End(QObject*) { Banner1->Start(0); }

void TScrnFrm::AppMessage(TMsg& Msg, bool&) {
  if (Msg.message == WM_MOUSEMOVE) {
    // Coordinates are signed: on a desktop of several monitors the cursor may stand left of or
    // above the primary screen's corner.
    const int x = std::int16_t(Msg.lParam & 0xFFFF);
    const int y = std::int16_t((Msg.lParam >> 16) & 0xFFFF);
    if (FStartPosPending) {
      // The display did not know where the pointer stood; its first report is the start.
      StartPos = TSmallPoint{std::int16_t(x), std::int16_t(y)};
      FStartPosPending = false;
      return;
    }
    if (std::abs(x - StartPos.x) > 15 || std::abs(y - StartPos.y) > 15) Close();
    return;
  }
  for (const std::uint16_t message : kDismissingMessages) {
    if (Msg.message == message) {
      Close();
      return;
    }
  }
}

void TScrnFrm::MouseTravelled(QPoint Travel) {
  if (std::abs(Travel.x()) > 15 || std::abs(Travel.y()) > 15) Close();
}
