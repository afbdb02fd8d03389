// The background of a form that covers a screen, painted by the X server instead of being kept in
// the form's pixel buffer. That buffer is as large as the screen, and every page of it that is
// painted stays in memory; a screen of one colour needs none of them. So a window at the bottom of
// the form shows the form's colour, each control stands in a window of its own above it, and the
// form paints only the ground beneath its controls: the buffer's pages in use are theirs.
#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>

class QRegion;
class QWidget;

class ServerBackground : public QObject {
 public:
  // Whether an X server paints window backgrounds for the program.
  static bool Available();

  // From now on the X server paints the form's background, in the colour. The controls the form
  // has move into windows of their own that take no input: it reaches the form as before.
  void Attach(QWidget* form, const QColor& color);
  bool Attached() const { return FBackdrop != nullptr; }
  void SetColor(const QColor& color);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void PaintGroundBeneathControls(const QRegion& region);

  QWidget* FForm = nullptr;
  QPointer<QWidget> FBackdrop;
  QColor FColor;
};
