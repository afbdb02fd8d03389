/*
 * Writes times and dates in one set of regional formats, shared by the whole program and made from
 * the environment at the first use unless SetCurrentFormats came earlier. The constructor boils
 * the locale's short time format down to a kind of clock, a leading zero and a separator, and
 * TimeText builds its text from those. DateText leaves the work to the locale.
 */
#include "DateTime.h"

#include <QRegularExpression>
#include <optional>

#include "Clock.h"

namespace {

QString LocaleNameFromEnvironment() {
  for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty()) return value;
  }
  return QStringLiteral("C");
}

std::optional<RegionalFormats>& Current() {
  static std::optional<RegionalFormats> formats;
  return formats;
}

}  // namespace

RegionalFormats RegionalFormats::FromEnvironment() {
  // "de_DE.UTF-8@euro" names the locale de_DE.
  QString name = LocaleNameFromEnvironment();
  name = name.section(u'.', 0, 0).section(u'@', 0, 0);
  return RegionalFormats(name == u"C" || name == u"POSIX" ? QLocale::c() : QLocale(name));
}

RegionalFormats::RegionalFormats(const QLocale& locale) : FLocale(locale) {
  // The parts of the time format the old regional settings had: the kind of clock, the hour's
  // leading zero and the separator.
  const QString format = locale.timeFormat(QLocale::ShortFormat);
  // Letters between quotes are literal text, so an "a" in there does not mean a 12-hour clock.
  bool quoted = false;
  for (qsizetype i = 0; i < format.size(); ++i) {
    const QChar c = format[i];
    if (c == u'\'') quoted = !quoted;
    if (quoted) continue;
    if (c == u'a' || c == u'A') FTwelveHour = true;
  }
  const qsizetype hour = format.indexOf(QRegularExpression(QStringLiteral("[hH]")));
  if (hour >= 0) {
    qsizetype end = hour;
    while (end < format.size() && format[end] == format[hour]) ++end;
    FLeadingZero = end - hour >= 2;
    // "HH:mm" gives hour 0, end 2 and next 3: a leading zero and ":" as separator. When only
    // blanks or nothing follow the hour, the separator stays ":".
    qsizetype next = end;
    while (next < format.size() && !format[next].isLetter()) ++next;
    const QString separator = format.mid(end, next - end).remove(u'\'');
    if (!separator.trimmed().isEmpty()) FSeparator = separator;
  }
}

QString RegionalFormats::TimeText(const QTime& time) const {
  // Hours 0 and 12 both show as 12 on a 12-hour clock, and 13 as 1.
  const int hour = FTwelveHour ? (time.hour() % 12 == 0 ? 12 : time.hour() % 12) : time.hour();
  QString text = FLeadingZero ? QStringLiteral("%1").arg(hour, 2, 10, QLatin1Char('0'))
                              : QString::number(hour);
  text += FSeparator + QStringLiteral("%1").arg(time.minute(), 2, 10, QLatin1Char('0'));
  text += FSeparator + QStringLiteral("%1").arg(time.second(), 2, 10, QLatin1Char('0'));
  if (FTwelveHour) text += u' ' + (time.hour() < 12 ? FLocale.amText() : FLocale.pmText());
  return text;
}

QString RegionalFormats::DateText(const QDate& date) const {
  return FLocale.toString(date, QLocale::ShortFormat);
}

const RegionalFormats& CurrentFormats() {
  if (!Current()) Current() = RegionalFormats::FromEnvironment();
  return *Current();
}

void SetCurrentFormats(const RegionalFormats& formats) { Current() = formats; }

QDateTime Now() { return CurrentClock().Now(); }

QString TimeToStr(const QTime& time) { return CurrentFormats().TimeText(time); }

QString DateToStr(const QDate& date) { return CurrentFormats().DateText(date); }

// Qt counts Monday as 1 and Sunday as 7, so Sunday gives 7 % 7 + 1 = 1 and Saturday 6 + 1 = 7.
int DayOfWeek(const QDate& date) { return date.dayOfWeek() % 7 + 1; }
