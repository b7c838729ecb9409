// Easing curves for tweens: each maps the share of a tween's time that has passed (0 to
// 1) to the share of the way it has moved. Default is the gentle ease-out tweens use when
// none is asked for.
#pragma once

namespace Velqua::Engine {

enum class Ease { Default, Linear, OutQuad, OutQuart, OutBounce, InOutSine };

// t outside 0..1 is taken as 0 or 1.
float Evaluate(Ease ease, float t);

}  // namespace Velqua::Engine
