// The pseudo-random generator: reseeded from the time of day, it yields integers in 0 to n - 1.
#pragma once

// Reseeds from the current time of day: hours, minutes, seconds and hundredths.
void Randomize();
// A uniformly drawn integer from 0 to range - 1 (0 when range is not positive).
int Random(int range);
