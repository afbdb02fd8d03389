// Push buttons with a picture and a folded-corner marker, the dog-ear: a small filled right-angled
// triangle in the bottom-right corner of the face. The picture and then the caption are centred
// together on the face. Every mouse button reports its presses and releases over the button; only
// the left one clicks it, when it is released over the button. No key presses these buttons, and
// their captions show every character as it is (no accelerator marks).
//
// TWin95SpeedButton never takes the focus; TWin95Button takes it by the Tab key or a left click
// and then draws a dotted focus rectangle inside its face.
#pragma once

#include <QString>
#include <utility>

#include "ButtonGlyph.h"
#include "Color.h"
#include "Events.h"
#include "Font.h"
#include "GraphicControl.h"

class TWin95SpeedButton : public TGraphicControl {
  Q_OBJECT
  Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
  Q_PROPERTY(bool DogEar READ DogEar WRITE SetDogEar)
  Q_PROPERTY(TColor DogEarColor READ DogEarColor WRITE SetDogEarColor)
  Q_PROPERTY(int DogEarSize READ DogEarSize WRITE SetDogEarSize)
  Q_PROPERTY(TFont* Font READ Font)
  Q_PROPERTY(QString Glyph READ Glyph WRITE SetGlyph)
  Q_PROPERTY(int NumGlyphs READ NumGlyphs WRITE SetNumGlyphs)
  Q_PROPERTY(int Spacing READ Spacing WRITE SetSpacing)
  Q_PROPERTY(TNotifyEvent OnClick READ OnClick WRITE SetOnClick)
  Q_PROPERTY(TMouseEvent OnMouseDown READ OnMouseDown WRITE SetOnMouseDown)
  Q_PROPERTY(TMouseEvent OnMouseUp READ OnMouseUp WRITE SetOnMouseUp)

 public:
  // The edges of the face, two pixels on each side.
  static constexpr int BorderWidth = 2;

  explicit TWin95SpeedButton(QWidget* parent = nullptr);

  // At most 255 characters; longer captions are cut.
  const QString& Caption() const { return FCaption; }
  void SetCaption(const QString& value);
  bool DogEar() const { return FDogEar; }
  void SetDogEar(bool value);
  TColor DogEarColor() const { return FDogEarColor; }
  // Repaints the button even when the colour stays the same.
  void SetDogEarColor(TColor value);
  // The triangle lies inside the edges, its right angle on the face's bottom-right pixel, its
  // legs 2 * DogEarSize pixels long along the face's bottom and right sides, cut to the face.
  int DogEarSize() const { return FDogEarSize; }
  void SetDogEarSize(int value);
  TFont* Font() const { return FFont; }
  // A resource path; empty for no picture. Raises Exception when the picture cannot be read.
  const QString& Glyph() const { return FGlyph.Path(); }
  void SetGlyph(const QString& value);
  int NumGlyphs() const { return FGlyph.Count(); }
  void SetNumGlyphs(int value);
  // Pixels between the picture and the caption.
  int Spacing() const { return FSpacing; }
  void SetSpacing(int value);

  const TNotifyEvent& OnClick() const { return FOnClick; }
  void SetOnClick(TNotifyEvent value) { FOnClick = std::move(value); }
  const TMouseEvent& OnMouseDown() const { return FOnMouseDown; }
  void SetOnMouseDown(TMouseEvent value) { FOnMouseDown = std::move(value); }
  const TMouseEvent& OnMouseUp() const { return FOnMouseUp; }
  void SetOnMouseUp(TMouseEvent value) { FOnMouseUp = std::move(value); }

 protected:
  // Raised, or sunken while the left button that pressed it is held over it; with the focus
  // rectangle while it has the focus.
  void Paint() override;

  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void DrawEdges(TCanvas& canvas) const;
  void DrawContents(TCanvas& canvas, const QRect& face) const;
  void DrawFocusRect(TCanvas& canvas, const QRect& face) const;
  void DrawDogEar(TCanvas& canvas, const QRect& face) const;
  void SetDown(bool value);

  QString FCaption;
  bool FDogEar = false;
  TColor FDogEarColor = clBtnShadow;
  int FDogEarSize = 4;
  TFont* FFont;
  TButtonGlyph FGlyph;
  int FSpacing = 4;
  bool FTracking = false;  // the left button was pressed on the button and is held
  bool FDown = false;      // drawn sunken
  TNotifyEvent FOnClick;
  TMouseEvent FOnMouseDown;
  TMouseEvent FOnMouseUp;
};

class TWin95Button : public TWin95SpeedButton {
  Q_OBJECT
  Q_PROPERTY(bool TabStop READ TabStop WRITE SetTabStop)

 public:
  explicit TWin95Button(QWidget* parent = nullptr);

  // Whether the Tab key reaches the button; a left click focuses it either way.
  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool value);

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  bool FTabStop = true;
};
