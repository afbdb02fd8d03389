// The animated picture: plays the frames of an animated GIF in file order, each for its own delay,
// by the platform clock. It plays from the moment Animate is set and a picture is loaded, shown or
// hidden alike. With Loop it starts again at the first frame after the last one, without end,
// whatever loop count the file gives; without Loop it stops at the last frame, and Animate turns
// false. Only while it is on the screen does a timer wake it for each frame: hidden, the animation
// keeps its time and nothing else, and the frame that time gives is worked out when it shows or
// when it is asked for.
#pragma once

#include <QImage>
#include <QImageReader>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "Image.h"
#include "Timer.h"

class TRxGIFAnimator : public TPictureControl {
  Q_OBJECT
  Q_PROPERTY(bool Animate READ Animate WRITE SetAnimate)
  Q_PROPERTY(int FrameCount READ FrameCount)
  Q_PROPERTY(int FrameIndex READ FrameIndex WRITE SetFrameIndex)
  Q_PROPERTY(QString Image READ Image WRITE SetImage)
  Q_PROPERTY(bool Loop READ Loop WRITE SetLoop)
 public:
  explicit TRxGIFAnimator(QWidget* parent = nullptr);

  // Setting it at the last frame of an animation that does not loop plays it again from the first.
  // Raises EOutOfResources when no timer can be had.
  bool Animate() const;
  void SetAnimate(bool value);
  int FrameCount() const { return FFrameCount; }
  // The frame shown; it shows for its whole delay from the moment it is set. Values outside the
  // frames are ignored: before a picture is loaded there are none.
  int FrameIndex() const;
  void SetFrameIndex(int value);
  // A file or resource path; loading it starts at the first frame. One that cannot be read shows
  // nothing.
  const QString& Image() const { return FImage; }
  void SetImage(const QString& value);
  bool Loop() const { return FLoop; }
  void SetLoop(bool value);

 protected:
  const QImage& Shown() const override;
  bool event(QEvent* event) override;

 private:
  struct Frame {
    QImage image;
    std::uint16_t delay;  // milliseconds
  };

  void LoadFrames();
  // Decodes the frames up to index, in file order, each once: a frame is decoded when it is first
  // shown, not all at loading. A frame that cannot be decoded ends the picture before it.
  const Frame* Decoded(int index) const;
  // Moves on to the frame that the time since the current one showed gives.
  void CatchUp() const;
  void ShowFrame(int index);
  void Step(QObject* sender);
  // A timer for the end of the current frame while the animation plays on the screen; none else.
  void UpdateTimer();

  TTimer* FTimer;
  QString FImage;
  mutable std::unique_ptr<QImageReader> FReader;  // until every frame is decoded
  mutable std::vector<Frame> FFrames;
  mutable int FFrameCount = 0;
  mutable int FFrameIndex = 0;
  mutable qint64 FFrameShownAt = 0;  // the clock's steady time at which the frame began
  mutable bool FAnimate = false;
  bool FLoop = false;
};
