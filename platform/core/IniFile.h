// The settings-file accessor. A bare file name lives in the Windows directory. The file is read
// once, when the accessor is made; writes change that copy, and UpdateFile puts the whole of it
// back in one atomic replacement, so that a crash or a failed write leaves the previous file.
#pragma once

#include <QString>

#include "ProfileFile.h"

class TIniFile {
 public:
  explicit TIniFile(const QString& fileName);

  // The name as given, for messages.
  const QString& FileName() const { return FFileName; }
  // Where the file is read from and written to.
  const QString& Path() const { return FPath; }

  // The value, at most 255 characters; the default only when the key is missing.
  QString ReadString(const QString& section, const QString& ident, const QString& def) const;
  // The value as an integer, or the default when it is missing or not a number.
  int ReadInteger(const QString& section, const QString& ident, int def) const;
  // Read as an integer; any non-zero value is true.
  bool ReadBool(const QString& section, const QString& ident, bool def) const;

  // These change the copy in memory; UpdateFile writes them.
  void WriteString(const QString& section, const QString& ident, const QString& value);
  void WriteInteger(const QString& section, const QString& ident, int value);
  void WriteBool(const QString& section, const QString& ident, bool value);

  // Writes the copy to the file, creating its folder when missing. Raises EIniFileException
  // "Unable to write to <file name>" when that fails, and also when the file was there but could
  // not be read, or was not a regular file: writing would then lose what it holds.
  void UpdateFile();

 private:
  QString FFileName;
  QString FPath;
  ProfileDocument FDocument;
  bool FUnreadable = false;
};

// The integer conversion of the settings file: leading blanks, an optional sign, then decimal
// digits or "$" and hexadecimal digits (all 32 bits, a set top bit giving a negative number); the
// whole text must be used and the number must fit in 32 bits. A leading "0x" counts as "$".
bool TextToInteger(const QString& text, int& value);
