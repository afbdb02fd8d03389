#include "HackMode.h"

#include <QRect>
#include <cstdio>

#include "app/Modes.h"
#include "forms/Scrn.h"
#include "platform/gui/Application.h"
#include "platform/gui/Screen.h"
#include "platform/windowsystem/Display.h"
#include "platform/windowsystem/ForeignWindow.h"

namespace {

// The value of an ASCII digit in the base, or -1.
int DigitValue(QChar c, int base) {
  const char16_t code = c.unicode();
  int value = -1;
  if (code >= u'0' && code <= u'9') {
    value = code - u'0';
  } else if (code >= u'a' && code <= u'f') {
    value = code - u'a' + 10;
  } else if (code >= u'A' && code <= u'F') {
    value = code - u'A' + 10;
  }
  return value < base ? value : -1;
}

// A text the user gave, as an error line echoes it: at most 32 characters, control characters
// shown as "?", so that the line stays one short line whatever was given.
QString Echoed(const QString& text) {
  constexpr qsizetype kLongest = 32;
  QString shown = text.left(kLongest);
  for (QChar& c : shown) {
    if (c.category() == QChar::Other_Control) c = u'?';
  }
  return text.size() > kLongest ? shown + QStringLiteral("...") : shown;
}

}  // namespace

std::optional<unsigned long> ParseWindowId(const QString& text) {
  const bool hex = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive);
  const QString digits = hex ? text.mid(2) : text;
  const int base = hex ? 16 : 10;
  if (digits.isEmpty()) return std::nullopt;
  // X window ids are 32-bit; a wider number would be cut to one that names another window.
  constexpr quint64 kLargest = 0xFFFFFFFFu;
  quint64 id = 0;
  for (const QChar c : digits) {
    const int digit = DigitValue(c, base);
    if (digit < 0) return std::nullopt;
    id = id * base + quint64(digit);
    if (id > kLargest) return std::nullopt;
  }
  return static_cast<unsigned long>(id);
}

std::optional<HackRequest> ParseHackArguments(const QStringList& arguments, QString& error) {
  if (arguments.isEmpty()) return std::nullopt;
  const QString& first = arguments.first();
  HackRequest request;
  if (first == u"--root" || first == u"-root") {
    const QString named = qEnvironmentVariable("XSCREENSAVER_WINDOW").trimmed();
    if (named.isEmpty()) return request;
    request.window = ParseWindowId(named);
    if (!request.window)
      error = QStringLiteral("XSCREENSAVER_WINDOW is not a window id: %1").arg(Echoed(named));
    return request;
  }
  if (first == u"--window-id" || first == u"-window-id") {
    if (arguments.size() < 2) {
      error = QStringLiteral("%1 needs a window id").arg(first);
      return request;
    }
    request.window = ParseWindowId(arguments[1]);
    if (!request.window) error = QStringLiteral("not a window id: %1").arg(Echoed(arguments[1]));
    return request;
  }
  return std::nullopt;
}

int RunAsHack(const HackRequest& request) {
  const std::optional<unsigned long> root = RootWindowId();
  if (!root) {
    std::fprintf(stderr,
                 "vantrel: cannot open display: drawing into a window needs X11, not \"%s\"\n",
                 qPrintable(PlatformName()));
    return 1;
  }
  const unsigned long window = request.window.value_or(*root);
  const std::optional<QRect> geometry = ForeignWindowGeometry(window);
  if (!geometry) {
    std::fprintf(stderr, "vantrel: there is no window 0x%lx to draw into\n", window);
    return 2;
  }
  // The window is the saver's screen; the daemon owns input and the pointer, and no dialog shows.
  const ScreenOverride screen(QRect(QPoint(0, 0), geometry->size()));
  Application->SetInputOwnedElsewhere(true);
  Application->SetShowStoredVisibleForms(false);
  CreateForms(Mode::Saver);
  ScrnFrm->EmbedInto(window);
  // The daemon destroys its window when it is done with it, or a preview closes: the run is over.
  OnForeignWindowDestroyed(window, Application, [] { Application->Terminate(); });
  Application->Run();
  return 0;
}
