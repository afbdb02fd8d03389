#include "GifAnimator.h"

#include <QEvent>
#include <QImageReader>
#include <algorithm>

TRxGIFAnimator::TRxGIFAnimator(QWidget* parent)
    : TPictureControl(parent), FTimer(new TTimer(this)) {
  FTimer->SetEnabled(false);
  FTimer->SetOnTimer([this](QObject* sender) { Step(sender); });
}

bool TRxGIFAnimator::Animate() const {
  CatchUp();
  return FAnimate;
}

void TRxGIFAnimator::SetAnimate(bool value) {
  CatchUp();
  if (FAnimate == value) return;
  FAnimate = value;
  // The frame shown shows for its whole delay from now.
  FFrameShownAt = CurrentClock().SteadyMs();
  if (value && !FLoop && FFrameIndex == FrameCount() - 1) ShowFrame(0);
  UpdateTimer();
}

int TRxGIFAnimator::FrameIndex() const {
  CatchUp();
  return FFrameIndex;
}

void TRxGIFAnimator::SetFrameIndex(int value) {
  CatchUp();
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
  FFrameShownAt = CurrentClock().SteadyMs();
  PictureChanged();
  UpdateTimer();
}

void TRxGIFAnimator::SetLoop(bool value) {
  CatchUp();  // the time gone by played with the old setting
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

bool TRxGIFAnimator::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::Show:
      CatchUp();
      InvalidatePicture();
      UpdateTimer();
      break;
    case QEvent::Hide:
      UpdateTimer();
      break;
    default:
      break;
  }
  return TPictureControl::event(event);
}

void TRxGIFAnimator::CatchUp() const {
  const qint64 now = CurrentClock().SteadyMs();
  while (FAnimate) {
    const Frame* frame = Decoded(FFrameIndex);
    if (frame == nullptr || now - FFrameShownAt < frame->delay) return;
    FFrameShownAt += frame->delay;
    Decoded(FFrameIndex + 1);  // whether there is a next frame shows once it is decoded
    const int last = FrameCount() - 1;
    if (FFrameIndex < last) {
      ++FFrameIndex;
    } else if (FLoop) {
      FFrameIndex = 0;
      // Every frame is decoded by now: whole rounds of the loop are skipped at once.
      qint64 round = 0;
      for (const Frame& each : FFrames) round += each.delay;
      if (round > 0) FFrameShownAt += (now - FFrameShownAt) / round * round;
    }
    if (!FLoop && FFrameIndex == last) FAnimate = false;
  }
}

void TRxGIFAnimator::ShowFrame(int index) {
  FFrameShownAt = CurrentClock().SteadyMs();
  if (FFrameIndex == index) return;
  FFrameIndex = index;
  InvalidatePicture();
}

void TRxGIFAnimator::Step(QObject*) {
  CatchUp();
  InvalidatePicture();
  UpdateTimer();
}

void TRxGIFAnimator::UpdateTimer() {
  const Frame* frame = FAnimate && isVisible() ? Decoded(FFrameIndex) : nullptr;
  if (frame == nullptr) {
    FTimer->SetEnabled(false);
    return;
  }
  // Each frame counts its own delay from the moment it showed; a timer that runs on with the same
  // interval keeps its rhythm.
  const qint64 left = FFrameShownAt + frame->delay - CurrentClock().SteadyMs();
  FTimer->SetInterval(int(std::clamp<qint64>(left, 1, 0xFFFF)));
  FTimer->SetEnabled(true);
}
