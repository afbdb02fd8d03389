// The pictures of the About box.
#pragma once

#include <QImage>
#include <vector>

// 100 x 38: the clock face beside the word "Lumarind".
QImage aboutStill();

// 12 frames of 222 x 57 that loop: the minute hand goes once round while a light sweeps across
// the word "Lumarind".
std::vector<QImage> aboutFrames();
