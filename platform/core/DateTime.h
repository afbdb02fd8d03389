// Dates and times as the regional settings write them, read afresh from the clock for every text.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTime>

// The regional formats: the locale of LC_ALL, else LC_TIME, else LANG, read once at start-up.
class RegionalFormats {
 public:
  static RegionalFormats FromEnvironment();
  explicit RegionalFormats(const QLocale& locale);

  // Hours, minutes and seconds joined by the locale's time separator, the hour with a leading zero
  // when the locale writes one; on a 12-hour clock a blank and the morning or afternoon marker.
  QString TimeText(const QTime& time) const;
  // The locale's short date format.
  QString DateText(const QDate& date) const;

 private:
  QLocale FLocale;
  bool FTwelveHour = false;
  bool FLeadingZero = false;
  QString FSeparator = QStringLiteral(":");
};

// The formats in use; tests put fixed ones in place.
const RegionalFormats& CurrentFormats();
void SetCurrentFormats(const RegionalFormats& formats);

// The current date and time of the platform's clock.
QDateTime Now();
QString TimeToStr(const QTime& time);
QString DateToStr(const QDate& date);
// 1 for Sunday to 7 for Saturday.
int DayOfWeek(const QDate& date);
