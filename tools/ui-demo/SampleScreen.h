// A screen that exercises the UI toolkit the way the game's screens do: a sky, a
// nine-sliced panel, Korean and English text with a colour span, two buttons, a gauge and
// a cool-down dial that counts down once a second. The pictures are written as SVG files
// into the given packaged data folder's Art/.
#pragma once

#include <string>

namespace Velqua::Demo {

void WriteSampleArt(const std::string& packagedDataPath);
// still: the countdown stays put, so nothing changes after the first frame.
void BuildSampleScreen(bool still);

}  // namespace Velqua::Demo
