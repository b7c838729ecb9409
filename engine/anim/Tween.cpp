#include "engine/anim/Tween.h"

#include <algorithm>

#include "engine/anim/CatmullRomPath.h"
#include "engine/core/Time.h"
#include "engine/scene/Handle.h"
#include "engine/scene/World.h"
#include "engine/tasks/Task.h"

namespace Velqua::Engine {

struct TweenState {
    Handle<GameObject> target;
    std::function<void(GameObject&, float)> apply;  // poses the target at an eased share 0..1
    float duration = 0;
    Ease ease = Ease::Default;
    double startedAt = 0;  // game time
    float elapsed = 0;
    std::function<void()> onComplete;
    bool ended = false;
};

namespace {

// All tweens advance in one task of their own, not on their targets, so hiding a target
// does not stop its tweens, and a frame costs one pass over them. The task wakes at the
// end of each frame: that wait is not tied to a frame number, so a tween left over from a
// world that was reset still wakes once and ends.
TaskRunner& Runner() {
    static TaskRunner runner;
    return runner;
}

TaskHandle& Ticker() {
    static TaskHandle ticker;
    return ticker;
}

std::vector<std::shared_ptr<TweenState>>& Playing() {
    static std::vector<std::shared_ptr<TweenState>> playing;
    return playing;
}

void Pose(TweenState& s, GameObject& go) {
    float share = s.duration > 0 ? std::min(1.0f, s.elapsed / s.duration) : 1.0f;
    s.apply(go, Evaluate(s.ease, share));
    World::MarkVisualChange();
}

void Complete(TweenState& s) {
    s.ended = true;
    if (auto done = std::exchange(s.onComplete, nullptr)) done();
}

Task Tick() {
    while (!Playing().empty()) {
        co_await WaitForEndOfFrame{};
        // A completion may start new tweens; they wait for the next frame.
        std::vector<std::shared_ptr<TweenState>> now = Playing();
        for (const auto& s : now) {
            if (s->ended) continue;
            GameObject* go = s->target.Get();
            if (!go || go->isDestroying()) {
                s->ended = true;
                continue;
            }
            // From the start time rather than summed deltas, so a frame in which the tween
            // was not looked at loses no time.
            s->elapsed = static_cast<float>(Time::time() - s->startedAt);
            Pose(*s, *go);
            if (s->elapsed >= s->duration) Complete(*s);
        }
        std::erase_if(Playing(), [](const auto& s) { return s->ended; });
    }
}

TweenHandle Start(GameObject* target, float duration, Ease ease,
                  std::function<void(GameObject&, float)> apply) {
    if (!target) return {};
    auto s = std::make_shared<TweenState>();
    s->target.Reset(target);
    s->apply = std::move(apply);
    s->duration = std::max(0.0f, duration);
    s->ease = ease;
    s->startedAt = Time::time();
    Playing().push_back(s);
    if (!Ticker().isRunning()) Ticker() = Runner().Start(Tick());
    return TweenHandle(s);
}

}  // namespace

TweenHandle& TweenHandle::OnComplete(std::function<void()> onComplete) {
    if (auto s = _state.lock(); s && !s->ended) s->onComplete = std::move(onComplete);
    return *this;
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
    if (auto s = _state.lock()) s->ease = ease;
    return *this;
}

void TweenHandle::Kill(bool complete) {
    auto s = _state.lock();
    if (!s || s->ended) return;
    if (!complete) {
        s->ended = true;
        return;
    }
    if (GameObject* go = s->target.Get()) {
        s->elapsed = s->duration;
        Pose(*s, *go);
    }
    Complete(*s);
}

bool TweenHandle::isPlaying() const {
    auto s = _state.lock();
    return s && !s->ended;
}

float TweenHandle::elapsed() const {
    auto s = _state.lock();
    return s ? s->elapsed : 0.0f;
}

TweenHandle Tween::Move(GameObject* target, Vector3 to, float duration, Ease ease) {
    if (!target) return {};
    Vector3 from = target->transform().position();
    return Start(target, duration, ease, [from, to](GameObject& go, float k) {
        go.transform().SetPosition(Vector3::Lerp(from, to, k));
    });
}

TweenHandle Tween::LocalMove(GameObject* target, Vector3 to, float duration, Ease ease) {
    if (!target) return {};
    Vector3 from = target->transform().localPosition();
    return Start(target, duration, ease, [from, to](GameObject& go, float k) {
        go.transform().SetLocalPosition(Vector3::Lerp(from, to, k));
    });
}

TweenHandle Tween::Scale(GameObject* target, Vector3 to, float duration, Ease ease) {
    if (!target) return {};
    Vector3 from = target->transform().localScale();
    return Start(target, duration, ease, [from, to](GameObject& go, float k) {
        go.transform().SetLocalScale(Vector3::Lerp(from, to, k));
    });
}

TweenHandle Tween::Size(GameObject* target, Vector2 to, float duration, Ease ease) {
    if (!target) return {};
    Vector2 from = target->transform().size();
    return Start(target, duration, ease,
                 [from, to](GameObject& go, float k) { go.transform().SetSize(Vector2::Lerp(from, to, k)); });
}

TweenHandle Tween::Path(GameObject* target, std::vector<Vector3> points, float duration, Ease ease) {
    if (!target || points.empty()) return {};
    auto path = std::make_shared<CatmullRomPath>(std::move(points));
    target->transform().SetPosition(path->points().front());
    return Start(target, duration, ease,
                 [path](GameObject& go, float k) { go.transform().SetPosition(path->PointAtDistance(k)); });
}

int Tween::Kill(GameObject* target, bool complete) {
    std::vector<std::shared_ptr<TweenState>> mine;
    for (const auto& s : Playing())
        if (!s->ended && s->target.Get() == target) mine.push_back(s);
    for (const auto& s : mine) TweenHandle(s).Kill(complete);
    return static_cast<int>(mine.size());
}

size_t Tween::playingCount() {
    return Playing().size();
}

}  // namespace Velqua::Engine
