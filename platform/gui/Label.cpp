#include "Label.h"

#include <QEvent>
#include <QVariant>
#include <algorithm>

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
  InkChanged();
}

void TLabel::SetAutoSize(bool value) {
  if (FAutoSize == value) return;
  FAutoSize = value;
  AdjustBounds();
}

void TLabel::SetCaption(const QString& value) {
  const QString caption = CutText(value);
  if (FCaption == caption) return;
  const QString previous = FCaption;
  const QRect bounds = geometry();
  FCaption = caption;
  AdjustBounds();
  if (geometry() == bounds) {
    InvalidateChange(previous);
  } else {
    Invalidate();
  }
  InkChanged();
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
  InkChanged();
}

void TLabel::FontChanged() {
  FParentFont = false;
  AdjustBounds();
  Invalidate();
  InkChanged();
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

bool TLabel::OneLine(const QString& caption) const {
  if (FWordWrap) return false;
  return std::none_of(caption.begin(), caption.end(),
                      [](QChar c) { return c == u'\r' || c == u'\n' || c == u'\t' || c == u'&'; });
}

void TLabel::InvalidateChange(const QString& previous) {
  // A hidden label is painted whole when it shows, so there is nothing to measure now; measuring
  // would load its font for a form that is still being read, or never shown.
  if (!isVisible()) {
    Invalidate();
    return;
  }
  // A line that keeps its width and its start keeps the glyphs before the first that changed
  // where they stood: from there on is what changes, and as far left of it as a glyph may reach.
  const QFontMetrics metrics(FFont->ToQFont());
  if (!OneLine(previous) || !OneLine(FCaption) ||
      metrics.horizontalAdvance(previous) != metrics.horizontalAdvance(FCaption)) {
    Invalidate();
    return;
  }
  qsizetype same = 0;
  while (same < previous.size() && same < FCaption.size() && previous[same] == FCaption[same]) {
    ++same;
  }
  const int width = metrics.horizontalAdvance(FCaption);
  const int left = FAlignment == taRightJustify ? Width() - width
                   : FAlignment == taCenter     ? (Width() - width) / 2
                                                : 0;
  const int from =
      left + metrics.horizontalAdvance(FCaption.left(same)) + qMin(0, metrics.minLeftBearing()) - 2;
  update(QRect(from, 0, Width() - from, Height()));
}

QRect TLabel::InkBounds() const {
  if (!OneLine(FCaption)) return ClientRect();
  const QFontMetrics metrics(FFont->ToQFont());
  const int width = metrics.horizontalAdvance(FCaption);
  const int left = FAlignment == taRightJustify ? Width() - width
                   : FAlignment == taCenter     ? (Width() - width) / 2
                                                : 0;
  // Two pixels more on each side for the antialiasing.
  return metrics.tightBoundingRect(FCaption)
      .translated(left, metrics.ascent())
      .adjusted(-2, -2, 2, 2);
}

void TLabel::DrawCaption(const QRect& rect, TColor color) {
  TCanvas& canvas = Canvas();
  canvas.Font().Assign(*FFont);
  canvas.Font().SetColor(color);
  canvas.SetGlyphCache(&FGlyphs);
  QRect bounds = rect;
  canvas.DrawText(FCaption, bounds, DT_EXPANDTABS | DT_WORDBREAK | TextFlags());
}
