/*
 * Tries the reader of the suffix's kind with detection off, then lets Qt detect the kind.
 */
#include "PictureFile.h"

#include <QFileInfo>
#include <QImageReader>

QImage ReadPictureFile(const QString& path) {
  QImageReader byName(path, QFileInfo(path).suffix().toLatin1());
  byName.setAutoDetectImageFormat(false);
  const QImage picture = byName.read();
  if (!picture.isNull()) return picture;
  return QImage(path);
}
