#include "GifAnimator.h"

#include <QImageReader>
#include <algorithm>

TRxGIFAnimator::TRxGIFAnimator(QWidget* parent)
    : TPictureControl(parent), FTimer(new TTimer(this)) {
  FTimer->SetEnabled(false);
  FTimer->SetOnTimer([this](QObject* sender) { Step(sender); });
}

void TRxGIFAnimator::SetAnimate(bool value) {
  if (FAnimate == value) return;
  FAnimate = value;
  if (value && !FLoop && FFrameIndex == FrameCount() - 1) ShowFrame(0);
  UpdateTimer();
}

void TRxGIFAnimator::SetFrameIndex(int value) {
  if (FFrameIndex == value || value < 0 || value >= FrameCount()) return;
  ShowFrame(value);
  UpdateTimer();
}

void TRxGIFAnimator::SetImage(const QString& value) {
  if (FImage == value) return;
  FImage = value;
  LoadFrames();
  FFrameIndex = 0;
  PictureChanged();
  UpdateTimer();
}

void TRxGIFAnimator::SetLoop(bool value) {
  if (FLoop == value) return;
  FLoop = value;
}

const QImage& TRxGIFAnimator::Shown() const {
  static const QImage none;
  return FFrames.empty() ? none : FFrames[FFrameIndex].image;
}

void TRxGIFAnimator::LoadFrames() {
  FFrames.clear();
  QImageReader reader(FImage);
  // Qt's GIF decoder keeps the logical screen from frame to frame and applies each frame's
  // disposal itself: every image it delivers is the whole screen as it shows at that frame.
  for (QImage image = reader.read(); !image.isNull(); image = reader.read()) {
    // The delay just read belongs to the frame just read; the timer counts 16 bits.
    const int delay = std::clamp(reader.nextImageDelay(), 1, 0xFFFF);
    FFrames.push_back({ForPainting(image), std::uint16_t(delay)});
  }
}

void TRxGIFAnimator::ShowFrame(int index) {
  if (FFrameIndex == index) return;
  FFrameIndex = index;
  InvalidatePicture();
}

void TRxGIFAnimator::Step(QObject*) {
  const int last = FrameCount() - 1;
  if (FFrameIndex < last) {
    ShowFrame(FFrameIndex + 1);
  } else if (FLoop) {
    ShowFrame(0);
  }
  if (!FLoop && FFrameIndex == last) FAnimate = false;
  UpdateTimer();
}

void TRxGIFAnimator::UpdateTimer() {
  // Restarted for every frame, so that each one counts its own delay from the moment it shows.
  FTimer->SetEnabled(false);
  if (!FAnimate || FFrames.empty()) return;
  FTimer->SetInterval(FFrames[FFrameIndex].delay);
  FTimer->SetEnabled(true);
}
