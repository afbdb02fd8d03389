// A label that tells when the mouse comes over it and when it leaves, and can draw its caption over
// a shadow copy. OnMouseEnter is raised only while the label is enabled and the program is the
// active application; OnMouseLeave follows such an entry when the mouse leaves, or when the label
// or its form is hidden, since the label is then no longer under the mouse.
#pragma once

#include <utility>

#include "Events.h"
#include "Label.h"

class QEnterEvent;

class TRxLabel : public TLabel {
  Q_OBJECT
 public:
  enum TShadowPosition { spLeftTop, spLeftBottom, spRightBottom, spRightTop };
  Q_ENUM(TShadowPosition)

 private:
  Q_PROPERTY(TColor ShadowColor READ ShadowColor WRITE SetShadowColor)
  Q_PROPERTY(TShadowPosition ShadowPos READ ShadowPos WRITE SetShadowPos)
  Q_PROPERTY(int ShadowSize READ ShadowSize WRITE SetShadowSize)
  Q_PROPERTY(TNotifyEvent OnMouseEnter READ OnMouseEnter WRITE SetOnMouseEnter)
  Q_PROPERTY(TNotifyEvent OnMouseLeave READ OnMouseLeave WRITE SetOnMouseLeave)

 public:
  explicit TRxLabel(QWidget* parent = nullptr);

  TColor ShadowColor() const { return FShadowColor; }
  void SetShadowColor(TColor value);
  // The side of the caption the shadow copy lies on.
  TShadowPosition ShadowPos() const { return FShadowPos; }
  void SetShadowPos(TShadowPosition value);
  // How far the shadow copy lies from the caption, in pixels; 0 draws none. Negative values are
  // ignored. Both copies fit in the bounds: the caption moves away from the shadow's side.
  int ShadowSize() const { return FShadowSize; }
  void SetShadowSize(int value);

  const TNotifyEvent& OnMouseEnter() const { return FOnMouseEnter; }
  void SetOnMouseEnter(TNotifyEvent value) { FOnMouseEnter = std::move(value); }
  const TNotifyEvent& OnMouseLeave() const { return FOnMouseLeave; }
  void SetOnMouseLeave(TNotifyEvent value) { FOnMouseLeave = std::move(value); }

 protected:
  void Paint() override;

  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void MouseEnter();
  void MouseLeave();

  TColor FShadowColor = clBtnHighlight;
  TShadowPosition FShadowPos = spLeftTop;
  int FShadowSize = 1;
  bool FMouseInControl = false;
  TNotifyEvent FOnMouseEnter;
  TNotifyEvent FOnMouseLeave;
};
