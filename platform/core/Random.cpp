/*
 * Draws integers from one shared generator, which gives the same sequence in every run until
 * Randomize reseeds it.
 */
#include "Random.h"

#include <random>

#include "DateTime.h"

namespace {

std::mt19937& Generator() {
  static std::mt19937 generator;
  return generator;
}

}  // namespace

void Randomize() {
  const QTime time = Now().time();
  // 13:05:09.120 gives 4710912; the largest seed is 8639999.
  const unsigned hundredths =
      unsigned(((time.hour() * 60 + time.minute()) * 60 + time.second()) * 100 + time.msec() / 10);
  Generator().seed(hundredths);
}

int Random(int range) {
  if (range <= 0) return 0;
  return std::uniform_int_distribution<int>(0, range - 1)(Generator());
}
