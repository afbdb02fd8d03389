// A button's picture: one bitmap holding one or more images of the same size side by side, the
// first for the enabled button and, when it holds two or more, the second for the disabled one.
// Wherever the bitmap has the colour of its bottom-left pixel, the button shows through.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

class TButtonGlyph {
 public:
  const QString& Path() const { return FPath; }
  // Reads the bitmap of a resource path; an empty path is no picture. Raises Exception when the
  // bitmap cannot be read.
  void SetPath(const QString& path);
  int Count() const { return FCount; }
  // At least one image.
  void SetCount(int count) { FCount = qMax(1, count); }

  bool Empty() const { return FBitmap.isNull(); }
  // The size of one image.
  QSize Size() const;
  // The enabled image, or the disabled one when the bitmap holds one and enabled is false.
  QImage Image(bool enabled) const;

 private:
  QString FPath;
  int FCount = 1;
  QImage FBitmap;
};
