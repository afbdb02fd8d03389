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
  Decoded(value);  // a frame that cannot be decoded is no frame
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
  const Frame* frame = Decoded(FFrameIndex);
  return frame != nullptr ? frame->image : none;
}

void TRxGIFAnimator::LoadFrames() {
  FFrames.clear();
  FReader = std::make_unique<QImageReader>(FImage);
  // The count comes from a scan of the file's blocks, without decoding any picture.
  FFrameCount = qMax(0, FReader->imageCount());
  if (Decoded(0) == nullptr) FFrameCount = 0;
}

const TRxGIFAnimator::Frame* TRxGIFAnimator::Decoded(int index) const {
  // Qt's GIF decoder keeps the logical screen from frame to frame and applies each frame's
  // disposal itself: every image it delivers is the whole screen as it shows at that frame.
  while (FReader && int(FFrames.size()) <= index && int(FFrames.size()) < FFrameCount) {
    const QImage image = FReader->read();
    if (image.isNull()) {
      FFrameCount = int(FFrames.size());
      break;
    }
    // The delay just read belongs to the frame just read; the timer counts 16 bits.
    const int delay = std::clamp(FReader->nextImageDelay(), 1, 0xFFFF);
    FFrames.push_back({ForPainting(image), std::uint16_t(delay)});
  }
  if (int(FFrames.size()) >= FFrameCount) FReader.reset();
  return index >= 0 && index < int(FFrames.size()) ? &FFrames[std::size_t(index)] : nullptr;
}

void TRxGIFAnimator::ShowFrame(int index) {
  if (FFrameIndex == index) return;
  FFrameIndex = index;
  InvalidatePicture();
}

void TRxGIFAnimator::Step(QObject*) {
  Decoded(FFrameIndex + 1);  // whether there is a next frame shows once it is decoded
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
  const Frame* frame = FAnimate ? Decoded(FFrameIndex) : nullptr;
  if (frame == nullptr) return;
  FTimer->SetInterval(frame->delay);
  FTimer->SetEnabled(true);
}
