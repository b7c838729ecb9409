// Draws one cat's three pieces (face, body, lower half) as SVG text from its look. The pieces share
// one width and meet at fixed anchors, so the pot can stack them; the anchors are documented in
// content/art/README.md and must stay in step with the numbers below.
#pragma once

#include <string>

#include "CatLook.h"

namespace ArtGen {

struct CatCanvas {
    static constexpr int kWidth = 240;
    static constexpr int kFaceHeight = 220;
    static constexpr int kBodyHeight = 160;
    static constexpr int kLowerHeight = 150;
    static constexpr int kFaceNeckY = 206;   // face: where the chin meets the body
    static constexpr int kBodyNeckY = 12;    // body: top anchor
    static constexpr int kBodyWaistY = 148;  // body: bottom anchor
    static constexpr int kLowerWaistY = 12;  // lower half: top anchor
    // The pot stretches the body's rows between these two (a nine-slice with 48 px kept at
    // each end), so everything drawn there runs straight down and repeats row for row.
    static constexpr int kBodyStretchTop = 48;
    static constexpr int kBodyStretchBottom = 112;
};

std::string DrawFace(const CatLook& look);
std::string DrawBody(const CatLook& look);
std::string DrawLower(const CatLook& look);

}  // namespace ArtGen
