// The font configuration the toolkit draws text with.
#pragma once

// Loads fontconfig's default configuration with the caches of the installed fonts and makes it the
// current one, which the toolkit then finds in place: the same configuration it would load itself
// on its first font, which is the largest part of the first text the program measures.
void LoadFontConfiguration();
