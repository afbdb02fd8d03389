#include <gtest/gtest.h>
#include <QApplication>
#include <QWidget>
#include "controls/CRLabel.h"
#include "tests/support/Fixtures.h"

namespace {
class ProbeLabel : public TRunLabel {
 public:
  using TRunLabel::TRunLabel;
  int Paints = 0;
 protected:
  void Paint() override { ++Paints; TRunLabel::Paint(); }
};
}

TEST(RunLabelExp, Repaints) {
  QWidget parent;
  parent.resize(400, 300);
  auto* label = new ProbeLabel(&parent);
  parent.show();
  QCoreApplication::processEvents();
  printf("after show %d visible %d exposed\n", label->Paints, label->isVisible());
  label->Paints = 0;
  label->SetColor(clRed);
  QCoreApplication::processEvents();
  printf("after color %d\n", label->Paints);
  label->Repaint();
  printf("after Repaint %d\n", label->Paints);
  QImage img = label->grab().toImage();
  printf("after grab %d size %dx%d dpr %f\n", label->Paints, img.width(), img.height(), img.devicePixelRatio());
  printf("pix %08x btnface %08x light %s dark %s\n", img.pixel(3,3), ColorToQColor(clBtnFace).rgb(), qPrintable(ColorToQColor(clBtnHighlight).name()), qPrintable(ColorToQColor(clBtnShadow).name()));
}
