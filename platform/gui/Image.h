// Windowless controls that show a picture: at their top left, centred, or stretched over their
// bounds. With AutoSize the control takes the size of its picture. Transparent, the control paints
// only the picture's own pixels and whatever lies beneath shows around it and through its
// transparent pixels; otherwise it first fills its bounds in its parent's colour. Pictures are
// bitmaps: unless stretched, each picture pixel covers one logical pixel.
#pragma once

#include <QImage>
#include <QString>

#include "GraphicControl.h"

class TPictureControl : public TGraphicControl {
  Q_OBJECT
  Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
  Q_PROPERTY(bool Center READ Center WRITE SetCenter)
  Q_PROPERTY(bool Stretch READ Stretch WRITE SetStretch)
  Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
 public:
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool value);
  bool Center() const { return FCenter; }
  void SetCenter(bool value);
  // Stretching fills the bounds, so it outweighs Center.
  bool Stretch() const { return FStretch; }
  void SetStretch(bool value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool value);

 protected:
  explicit TPictureControl(QWidget* parent);

  // The picture shown now; a null image shows nothing.
  virtual const QImage& Shown() const = 0;
  // The picture was replaced: the size may follow it, and the control is painted again.
  void PictureChanged();
  // Another picture of the same size shows: only its area is painted again.
  void InvalidatePicture() { update(PictureRect()); }
  // The image in a format that paints without conversion.
  static QImage ForPainting(const QImage& image);

  void Paint() override;

 private:
  // Where the picture goes in the client area.
  QRect PictureRect() const;
  void AdjustBounds();

  bool FAutoSize = false;
  bool FCenter = false;
  bool FStretch = false;
  bool FTransparent = false;
};

// A still picture read from a file or a resource.
class TImage : public TPictureControl {
  Q_OBJECT
  Q_PROPERTY(QString Picture READ Picture WRITE SetPicture)
 public:
  explicit TImage(QWidget* parent = nullptr);

  // A file or resource path; one that cannot be read shows nothing.
  const QString& Picture() const { return FPicture; }
  void SetPicture(const QString& value);

 protected:
  const QImage& Shown() const override { return FImage; }

 private:
  QString FPicture;
  QImage FImage;
};
