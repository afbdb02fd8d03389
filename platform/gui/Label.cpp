#include "Label.h"

#include <QEvent>
#include <QVariant>

#include "ParentNotify.h"
#include "Text.h"

namespace {

// A published property of the label's parent; invalid when there is no parent or no such property.
QVariant ParentProperty(const QWidget* control, const char* name) {
  const QWidget* parent = control->parentWidget();
  return parent != nullptr ? parent->property(name) : QVariant();
}

TFont* ParentFontOf(const QWidget* control) {
  return qvariant_cast<TFont*>(ParentProperty(control, "Font"));
}

}  // namespace

TLabel::TLabel(QWidget* parent) : TGraphicControl(parent), FFont(new TFont(this)) {
  // The parent's font is taken before the label listens to its font, so that a new label keeps its
  // initial size; stored settings read afterwards give it its own.
  AdoptParentColor();
  if (const TFont* font = ParentFontOf(this)) FFont->Assign(*font);
  FFont->OnChange = [this](QObject*) { FontChanged(); };
  setAttribute(Qt::WA_OpaquePaintEvent);
  SetBounds(Left(), Top(), 65, 17);
}

void TLabel::SetAlignment(TAlignment value) {
  if (FAlignment == value) return;
  FAlignment = value;
  Invalidate();
}

void TLabel::SetAutoSize(bool value) {
  if (FAutoSize == value) return;
  FAutoSize = value;
  AdjustBounds();
}

void TLabel::SetCaption(const QString& value) {
  const QString caption = CutText(value);
  if (FCaption == caption) return;
  FCaption = caption;
  AdjustBounds();
  Invalidate();
}

void TLabel::SetColor(TColor value) {
  if (FColor == value) return;
  FColor = value;
  FParentColor = false;
  Invalidate();
}

void TLabel::SetParentColor(bool value) {
  if (FParentColor == value) return;
  FParentColor = value;
  AdoptParentColor();
}

void TLabel::SetParentFont(bool value) {
  if (FParentFont == value) return;
  FParentFont = value;
  AdoptParentFont();
}

void TLabel::SetShowAccelChar(bool value) {
  if (FShowAccelChar == value) return;
  FShowAccelChar = value;
  AdjustBounds();
  Invalidate();
}

void TLabel::SetTransparent(bool value) {
  if (FTransparent == value) return;
  FTransparent = value;
  // Qt paints the parent beneath a control only where the control is not marked opaque.
  setAttribute(Qt::WA_OpaquePaintEvent, !value);
  Invalidate();
}

void TLabel::SetWordWrap(bool value) {
  if (FWordWrap == value) return;
  FWordWrap = value;
  AdjustBounds();
  Invalidate();
}

void TLabel::FontChanged() {
  FParentFont = false;
  AdjustBounds();
  Invalidate();
}

void TLabel::AdjustBounds() {
  if (!FAutoSize || Loading()) return;
  TCanvas canvas(nullptr);
  canvas.Font().Assign(*FFont);
  // An empty caption, or one that is only an accelerator mark, still measures one line high.
  const bool blank = FCaption.isEmpty() || (FShowAccelChar && FCaption == u"&");
  QRect rect = ClientRect();
  canvas.DrawText(blank ? QStringLiteral(" ") : FCaption, rect,
                  DT_EXPANDTABS | DT_CALCRECT | (FWordWrap ? DT_WORDBREAK : 0) | TextFlags());
  const int left = FAlignment == taRightJustify ? Left() + Width() - rect.width() : Left();
  SetBounds(left, Top(), rect.width(), rect.height());
}

void TLabel::AdoptParentColor() {
  if (!FParentColor) return;
  const QVariant color = ParentProperty(this, "Color");
  if (!color.isValid()) return;
  SetColor(color.value<TColor>());
  FParentColor = true;
}

void TLabel::AdoptParentFont() {
  if (!FParentFont) return;
  const TFont* font = ParentFontOf(this);
  if (font == nullptr) return;
  FFont->Assign(*font);
  FParentFont = true;
}

int TLabel::TextFlags() const {
  const int alignment = FAlignment == taRightJustify ? DT_RIGHT
                        : FAlignment == taCenter     ? DT_CENTER
                                                     : DT_LEFT;
  return alignment | (FShowAccelChar ? 0 : DT_NOPREFIX);
}

void TLabel::customEvent(QEvent* event) {
  if (event->type() == ParentColorChangedEvent()) {
    AdoptParentColor();
  } else if (event->type() == ParentFontChangedEvent()) {
    AdoptParentFont();
  } else {
    TGraphicControl::customEvent(event);
  }
}

void TLabel::Paint() {
  if (!FTransparent) {
    Canvas().Brush().Color = FColor;
    Canvas().FillRect(ClientRect());
  }
  DrawCaption(ClientRect(), Enabled() ? FFont->Color() : clGrayText);
}

void TLabel::DrawCaption(const QRect& rect, TColor color) {
  TCanvas& canvas = Canvas();
  canvas.Font().Assign(*FFont);
  canvas.Font().SetColor(color);
  QRect bounds = rect;
  canvas.DrawText(FCaption, bounds, DT_EXPANDTABS | DT_WORDBREAK | TextFlags());
}
