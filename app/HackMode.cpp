#include "HackMode.h"

#include <QRect>
#include <cstdio>

#include "app/Startup.h"
#include "forms/Scrn.h"
#include "platform/Application.h"
#include "platform/ForeignWindow.h"
#include "platform/Screen.h"

std::optional<unsigned long> ParseWindowId(const QString& text) {
  const bool hex = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive);
  const QString digits = hex ? text.mid(2) : text;
  const QLatin1String allowed(hex ? "0123456789abcdefABCDEF" : "0123456789");
  if (digits.isEmpty() || digits.size() > 16) return std::nullopt;
  for (const QChar c : digits) {
    if (!allowed.contains(c)) return std::nullopt;
  }
  bool ok = false;
  const unsigned long id = digits.toULong(&ok, hex ? 16 : 10);
  if (!ok) return std::nullopt;
  return id;
}

std::optional<HackRequest> ParseHackArguments(const QStringList& arguments, QString& error) {
  if (arguments.isEmpty()) return std::nullopt;
  const QString& first = arguments.first();
  HackRequest request;
  if (first == u"--root" || first == u"-root") {
    const QString named = qEnvironmentVariable("XSCREENSAVER_WINDOW").trimmed();
    if (named.isEmpty()) return request;
    request.window = ParseWindowId(named);
    if (!request.window) error = QStringLiteral("XSCREENSAVER_WINDOW is not a window id: %1").arg(named);
    return request;
  }
  if (first == u"--window-id" || first == u"-window-id") {
    if (arguments.size() < 2) {
      error = QStringLiteral("%1 needs a window id").arg(first);
      return request;
    }
    request.window = ParseWindowId(arguments[1]);
    if (!request.window) error = QStringLiteral("not a window id: %1").arg(arguments[1]);
    return request;
  }
  return std::nullopt;
}

int RunAsHack(const HackRequest& request) {
  const std::optional<unsigned long> window = request.window ? request.window : RootWindowId();
  const std::optional<QRect> geometry = window ? ForeignWindowGeometry(*window) : std::nullopt;
  if (!geometry) {
    std::fprintf(stderr, "vantrel: there is no window %s to draw into\n",
                 window ? qPrintable(QStringLiteral("0x%1").arg(*window, 0, 16)) : "(no X display)");
    return 2;
  }
  // The window is the saver's screen; the daemon owns input and the pointer, and no dialog shows.
  const ScreenOverride screen(QRect(QPoint(0, 0), geometry->size()));
  Application->SetInputOwnedElsewhere(true);
  Application->SetShowStoredVisibleForms(false);
  CreateForms(Mode::Saver);
  ScrnFrm->EmbedInto(*window);
  Application->Run();
  return 0;
}
