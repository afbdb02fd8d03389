// Reading a picture file. Asked for a file by name alone, Qt loads every image format plugin
// installed to ask each whether it reads the file's kind before it uses its own reader, even for
// a kind it reads itself, such as BMP; read by the kind the name's suffix gives, only the reader
// of that kind is loaded.
#pragma once

#include <QImage>
#include <QString>

// The picture of the file at path (a resource path too), or a null image when it cannot be read.
// A file whose content is not of the kind its suffix says is read by whichever reader knows it.
QImage ReadPictureFile(const QString& path);
