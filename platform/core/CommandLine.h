// The command line as the old system handed it over: one text, split into parameters at characters
// whose codes are 32 or less, with no quoting.
#pragma once

#include <QString>
#include <QStringList>

class CommandLine {
 public:
  // From the arguments after the program name.
  explicit CommandLine(const QStringList& arguments);

  int ParamCount() const { return int(FParams.size()); }
  // Parameter 1 to ParamCount; an empty text outside that range.
  QString ParamStr(int index) const;

 private:
  QStringList FParams;
};

// Maps a to z onto A to Z and leaves every other character as it is.
QString UpperCase(const QString& text);
