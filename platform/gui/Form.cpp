#include "Form.h"

#include <QCloseEvent>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QWindow>

#include "Application.h"
#include "BitBtn.h"
#include "ErrorReport.h"
#include "Exceptions.h"
#include "FormDescription.h"
#include "FormReader.h"
#include "ParentNotify.h"
#include "Screen.h"
#include "WidgetFont.h"

TForm::TForm() : ReadableForm(nullptr), FFont(new TFont(this)) {
  FFont->setObjectName(QStringLiteral("Font"));
  FFont->OnChange = [this](QObject*) {
    ApplyFontToWidget(*FFont, this);
    NotifyChildControls(this, ParentFontChangedEvent());
  };
  ApplyFontToWidget(*FFont, this);
  ApplyColorToWidget(FColor, this);
  UpdateWindowFlags();
}

TForm::~TForm() {
  // The host window belongs to another program; only our handle of it goes.
  if (FHost != nullptr) {
    if (windowHandle() != nullptr) windowHandle()->setParent(nullptr);
    delete FHost;
  }
}

void TForm::ReadForm(const QString& resource) {
  QFile file(resource);
  if (!file.open(QIODevice::ReadOnly)) {
    throw EFormError(QStringLiteral("%1: the form description is missing").arg(resource));
  }
  const FormObject description = ParseFormDescription(QString::fromUtf8(file.readAll()), resource);
  if (description.className != QLatin1String(metaObject()->className())) {
    throw EFormError(QStringLiteral("%1 describes %2, not %3")
                         .arg(resource, description.className, metaObject()->className()));
  }
  FormReader(*this).Read(description);
  for (const auto& [name, bound] : FBound) {
    if (!bound)
      throw EFormError(QStringLiteral("%1: the component %2 is missing").arg(resource, name));
  }
  if (FOnCreate) CallGuarded([this] { FOnCreate(this); });
  if (FStoredVisible && (Application == nullptr || Application->ShowStoredVisibleForms())) Show();
}

void TForm::PublishField(const QString& name, std::function<bool(QObject*)> bind) {
  FFields[name] = std::move(bind);
  FBound[name] = false;
}

bool TForm::BindField(const QString& name, QObject* component) {
  const auto field = FFields.find(name);
  if (field == FFields.end() || !field->second(component)) return false;
  FBound[name] = true;
  return true;
}

void TForm::PublishMethods(std::initializer_list<MethodEntry> methods) {
  for (const MethodEntry& entry : methods)
    FMethods[QString::fromLatin1(entry.name)] = entry.handler;
}

QVariant TForm::FindMethod(const QString& name) const {
  const auto found = FMethods.find(name);
  return found == FMethods.end() ? QVariant() : found->second;
}

void TForm::SetBorderIcons(TBorderIcons value) {
  if (FBorderIcons == value) return;
  FBorderIcons = value;
  UpdateWindowFlags();
}

void TForm::SetBorderStyle(TBorderStyle value) {
  if (FBorderStyle == value) return;
  FBorderStyle = value;
  UpdateWindowFlags();
}

void TForm::SetColor(TColor value) {
  if (FColor == value) return;
  FColor = value;
  ApplyColorToWidget(FColor, this);
  NotifyChildControls(this, ParentColorChangedEvent());
  FCovers.SetColor(ColorToQColor(FColor));
  FServerBackground.SetColor(ColorToQColor(FColor));
}

void TForm::SetFormStyle(TFormStyle value) {
  if (FFormStyle == value) return;
  FFormStyle = value;
  UpdateWindowFlags();
}

void TForm::UpdateWindowFlags() {
  Qt::WindowFlags flags;
  if (FBorderStyle == bsNone) {
    flags = Qt::Window | Qt::FramelessWindowHint;
  } else {
    // A dialog-style form is a plain window too: Qt marks a parentless Qt::Dialog transient for
    // the whole program, and window managers then keep it above every other window of the
    // program, the full-screen saver included.
    flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (FBorderIcons.testFlag(biSystemMenu)) {
      flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
      if (FBorderStyle != bsDialog && FBorderIcons.testFlag(biMinimize)) {
        flags |= Qt::WindowMinimizeButtonHint;
      }
      if (FBorderStyle == bsSizeable && FBorderIcons.testFlag(biMaximize)) {
        flags |= Qt::WindowMaximizeButtonHint;
      }
    }
  }
  if (FFormStyle == fsStayOnTop) flags |= Qt::WindowStaysOnTopHint;
  // No window manager keeps a window above every other, notifications and menus included: on X11
  // the full-screen form is left unmanaged and keeps itself there.
  if (CoversScreen() && ScreenOwnership::Available()) flags |= Qt::BypassWindowManagerHint;
  // Qt hides a window whose flags change; that is no hiding of the form.
  const bool shown = isVisible();
  FChangingFlags = true;
  setWindowFlags(flags);
  if (shown) QWidget::setVisible(true);
  FChangingFlags = false;
}

void TForm::SetWindowState(TWindowState value) {
  if (FWindowState == value) return;
  FWindowState = value;
  UpdateWindowFlags();
}

bool TForm::CoversScreen() const {
  return FWindowState == wsMaximized && FBorderStyle == bsNone && FFormStyle == fsStayOnTop &&
         FHost == nullptr;
}

void TForm::FollowMonitors() {
  // The form covers the primary screen as it is now, the covers every other. A compositing
  // manager that lets the form draw straight to the screen (mutter) takes the screen's size and
  // the form's place as they were when it was mapped: it is mapped anew when either changes.
  const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
  const bool moved = geometry() != ScreenRect() || desktop != FDesktop;
  FDesktop = desktop;
  windowHandle()->setScreen(QGuiApplication::primaryScreen());
  setGeometry(ScreenRect());
  if (FOnResize) CallGuarded([this] { FOnResize(this); });
  FCovers.Show(this, ColorToQColor(FColor));
  if (moved) {
    FOwnership.Resized(this, FCovers.Windows());
  } else {
    FOwnership.KeepOnTop(this, FCovers.Windows());
  }
}

void TForm::PlaceOnScreen() {
  FPlaced = true;
  if (FBorderStyle == bsDialog || FBorderStyle == bsSingle) setFixedSize(size());
  if (FPosition == poScreenCenter) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    move(screen.center() - QPoint(width() / 2, height() / 2));
  }
}

void TForm::setVisible(bool visible) {
  if (visible == isVisible() || FChangingFlags) {
    QWidget::setVisible(visible);
    return;
  }
  if (visible) {
    if (!FPlaced) PlaceOnScreen();
    if (Application != nullptr) Application->ExpectActivation(this);
    if (FOnShow) CallGuarded([this] { FOnShow(this); });
    if (FWindowState == wsMaximized && FHost == nullptr) {
      // A borderless maximised form covers the whole primary screen, panels and docks included.
      // The screen is chosen before the window goes full screen: a Wayland compositor ignores
      // X11 positions and makes it full screen where it was put.
      if (FBorderStyle == bsNone) {
        create();
        windowHandle()->setScreen(QGuiApplication::primaryScreen());
        move(ScreenRect().topLeft());
      }
      setWindowState(windowState() |
                     (FBorderStyle == bsNone ? Qt::WindowFullScreen : Qt::WindowMaximized));
    }
    // A screen of one colour is the X server's to paint, not a screen-sized buffer's; so is the
    // window of a screen-saver daemon the form is drawn into.
    if (FWindowState == wsMaximized && FBorderStyle == bsNone && ServerBackground::Available()) {
      FServerBackground.Attach(this, ColorToQColor(FColor));
    }
    QWidget::setVisible(true);
    // The other screens are covered too, so that nothing of the desktop shows beside the form.
    if (FWindowState == wsMaximized && FBorderStyle == bsNone && FHost == nullptr) {
      FCovers.Show(this, ColorToQColor(FColor));
    }
    if (CoversScreen()) {
      FOwnership.Take(this, FCovers.Windows());
      FDesktop = QGuiApplication::primaryScreen()->virtualGeometry();
      FMonitors.Start([this] { FollowMonitors(); });
    }
  } else {
    if (FOnHide) CallGuarded([this] { FOnHide(this); });
    FMonitors.Stop();
    FOwnership.Release();
    QWidget::setVisible(false);
    FCovers.Hide();
  }
}

void TForm::EmbedInto(unsigned long window) {
  FHost = QWindow::fromWinId(WId(window));
  UpdateWindowFlags();
  create();
  windowHandle()->setParent(FHost);
  move(0, 0);
}

void TForm::Show() {
  setVisible(true);
  raise();
  activateWindow();
}

void TForm::Hide() { setVisible(false); }

void TForm::Close() {
  if (Application != nullptr && Application->MainForm() == this) {
    Application->Terminate();
  } else {
    Hide();
  }
}

void TForm::closeEvent(QCloseEvent* event) {
  event->ignore();
  Close();
}

void TForm::SetTabControls(const std::vector<QWidget*>& controls) {
  FTabControls.assign(controls.begin(), controls.end());
}

void TForm::FocusFirstTabControl() {
  for (QWidget* control : FTabControls) {
    if (control != nullptr && control->isEnabled() && control->isVisibleTo(this) &&
        (control->focusPolicy() & Qt::TabFocus)) {
      control->setFocus(Qt::TabFocusReason);
      return;
    }
  }
}

bool TForm::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::WindowActivate:
      if (!FActivated) {
        FActivated = true;
        FocusFirstTabControl();
      }
      break;
    case QEvent::ShortcutOverride: {
      // Reaches the form only when neither the focused control nor an open drop-down list
      // claimed the key; a list that closes on it lets its press through to the form.
      const auto* key = static_cast<QKeyEvent*>(event);
      FUnclaimedKey = key->key();
      FUnclaimedKeyTime = key->timestamp();
      break;
    }
    default:
      break;
  }
  return QWidget::event(event);
}

void TForm::keyPressEvent(QKeyEvent* event) {
  const bool unclaimed = event->key() == FUnclaimedKey && event->timestamp() == FUnclaimedKeyTime;
  FUnclaimedKey = 0;
  if (!unclaimed || !PressDialogButton(this, *event)) QWidget::keyPressEvent(event);
}
