// The cursor display count: hiding decreases it, showing increases it, and the pointer is hidden
// over the program's windows while the count is below 0.
#pragma once

// Returns the new count.
int ShowCursor(bool show);
int CursorDisplayCount();
// While another program owns the pointer the count still counts, but the pointer is left alone.
void SetPointerOwnedElsewhere(bool value);
