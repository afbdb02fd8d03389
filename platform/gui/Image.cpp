/*
 * Draws one picture inside a control and keeps size and repaints in step with it. Sizing, placing
 * and painting each ask Shown() afresh, so a new picture must be stored before PictureChanged()
 * runs. The still-picture control does so: read, convert, store, then announce.
 */
#include "Image.h"

#include <QPalette>

#include "PictureFile.h"

TPictureControl::TPictureControl(QWidget* parent) : TGraphicControl(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPictureControl::SetAutoSize(bool value) {
  if (FAutoSize == value) return;
  FAutoSize = value;
  AdjustBounds();
}

void TPictureControl::SetCenter(bool value) {
  if (FCenter == value) return;
  FCenter = value;
  Invalidate();
}

void TPictureControl::SetStretch(bool value) {
  if (FStretch == value) return;
  FStretch = value;
  Invalidate();
}

void TPictureControl::SetTransparent(bool value) {
  if (FTransparent == value) return;
  FTransparent = value;
  // Qt paints the parent beneath a control only where the control is not marked opaque.
  setAttribute(Qt::WA_OpaquePaintEvent, !value);
  Invalidate();
}

// A null image stays null, which Paint and AdjustBounds take as no picture.
QImage TPictureControl::ForPainting(const QImage& image) {
  return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                       : QImage::Format_RGB32);
}

void TPictureControl::PictureChanged() {
  AdjustBounds();
  // Needed even with AutoSize: SetBounds does nothing when the new picture has the old size.
  Invalidate();
}

void TPictureControl::AdjustBounds() {
  if (!FAutoSize || Shown().isNull()) return;
  SetBounds(Left(), Top(), Shown().width(), Shown().height());
}

QRect TPictureControl::PictureRect() const {
  if (FStretch) return ClientRect();
  const QSize size = Shown().size();
  if (!FCenter) return QRect(QPoint(0, 0), size);
  // In a width of 100, a picture 40 wide starts at 30; one 140 wide starts at -20, cut equally on
  // both sides.
  return QRect(QPoint((Width() - size.width()) / 2, (Height() - size.height()) / 2), size);
}

void TPictureControl::Paint() {
  QPainter& painter = Canvas().Painter();
  // The palette's window colour is the parent's colour, handed down to its children.
  if (!FTransparent) painter.fillRect(ClientRect(), palette().color(QPalette::Window));
  if (!Shown().isNull()) painter.drawImage(PictureRect(), Shown());
}

TImage::TImage(QWidget* parent) : TPictureControl(parent) {}

void TImage::SetPicture(const QString& value) {
  // Setting the same path again does not reread the file.
  if (FPicture == value) return;
  FPicture = value;
  FImage = ForPainting(ReadPictureFile(value));
  PictureChanged();
}
