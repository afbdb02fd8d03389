#include "ScreenCovers.h"

#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QWindow>

#include "DisplayState.h"
#include "ServerBackground.h"
#include "WindowBackground.h"

namespace {
const char* const kCoverOf = "lumarindCoverOf";
}

ScreenCovers::~ScreenCovers() { Hide(); }

void ScreenCovers::Show(QWidget* form, const QColor& color) {
  Hide();
  const QScreen* primary = QGuiApplication::primaryScreen();
  // A Wayland compositor puts every window it manages on its focused output, whatever screen the
  // window asks for, and a full-screen one there over the saver; on X11 the program stacks the
  // covers itself, above every other window. Either way the covers are left unmanaged, so that
  // each stands where its monitor is.
  const bool ownStacking = StacksItsOwnWindows();
  const bool bypass = OnXWayland() || ownStacking;
  for (QScreen* screen : QGuiApplication::screens()) {
    if (screen == primary) continue;
    Qt::WindowFlags flags = Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                            Qt::WindowDoesNotAcceptFocus;
    if (bypass) flags |= Qt::BypassWindowManagerHint;
    auto* cover = new QWidget(nullptr, flags);
    cover->setAttribute(Qt::WA_DeleteOnClose);
    cover->setAttribute(Qt::WA_ShowWithoutActivating);
    cover->setAutoFillBackground(true);
    cover->setMouseTracking(true);
    cover->setGeometry(screen->geometry());
    // A compositing manager gives a window with an alpha channel no shadow (mutter shadows an
    // unmanaged window of its own, which would darken the saver's edge beside the cover): on X11
    // the cover has one, opaque throughout.
    if (ownStacking) cover->setAttribute(Qt::WA_TranslucentBackground);
    cover->winId();  // makes the native window, so that it can be put on its screen
    // On X11 the server paints the cover's one colour; Qt keeps no screen-sized buffer for it.
    if (ServerBackground::Available()) {
      cover->setUpdatesEnabled(false);
      SetWindowBackground(cover->winId(), color);
    }
    cover->windowHandle()->setScreen(screen);
    cover->windowHandle()->setProperty(kCoverOf,
                                       QVariant::fromValue<QObject*>(form->windowHandle()));
    if (!bypass) cover->setWindowState(Qt::WindowFullScreen);
    FCovers.emplace_back(cover);
  }
  SetColor(color);
  for (const QPointer<QWidget>& cover : FCovers) cover->show();
}

void ScreenCovers::Hide() {
  for (const QPointer<QWidget>& cover : FCovers) {
    if (cover) cover->close();
  }
  FCovers.clear();
}

void ScreenCovers::SetColor(const QColor& color) {
  for (const QPointer<QWidget>& cover : FCovers) {
    if (!cover) continue;
    QPalette palette = cover->palette();
    if (palette.color(QPalette::Window) == color) continue;
    palette.setColor(QPalette::Window, color);
    cover->setPalette(palette);
    if (!cover->updatesEnabled()) SetWindowBackground(cover->winId(), color);
  }
}

std::vector<unsigned long> ScreenCovers::Windows() const {
  std::vector<unsigned long> windows;
  for (const QPointer<QWidget>& cover : FCovers) {
    if (cover) windows.push_back(cover->winId());
  }
  return windows;
}

QWindow* ScreenCovers::CoveredFor(const QObject* window) {
  return qobject_cast<QWindow*>(window->property(kCoverOf).value<QObject*>());
}
