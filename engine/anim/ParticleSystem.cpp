/*
 * Keeps one list of live particles and moves it on once a frame. SetSettings brings the numbers
 * into ranges the rest can rely on, PlaySelf starts a cycle with its burst, and Update runs
 * Simulate, which ages, removes and emits in that order. Update then asks for another frame while
 * emission or particles remain, so an idle system causes no frames. Draw turns the list into a
 * single batch of quads, with per-particle colour and one shared sprite.
 */
#include "engine/anim/ParticleSystem.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/World.h"
#include "engine/util/Random.h"

namespace Velqua::Engine {

namespace {

// Brings a value into [min, max]; NaN becomes the fallback. Notes what it changed.
float Sanitize(float v, float min, float max, float fallback, const char* name, std::string& notes) {
    // NaN has to be caught before the clamp, whose comparisons would all be false and let it
    // through. Infinities need no such care and end at a bound.
    float out = std::isnan(v) ? fallback : std::clamp(v, min, max);
    // Written as a negated equality so that a NaN input, which equals nothing, is noted too.
    if (!(out == v)) notes += std::string(" ") + name + "=" + std::to_string(v) + "->" + std::to_string(out);
    return out;
}

}  // namespace

ParticleSystem::ParticleSystem() {
    SetRaycastTarget(false);
}

void ParticleSystem::SetSettings(Settings s) {
    std::string notes;
    constexpr float kBig = 1e6f;
    // A cycle shorter than a frame would spin; lifetimes and sizes cannot be negative.
    s.duration = Sanitize(s.duration, 0.01f, kBig, 1.0f, "duration", notes);
    s.startLifetime = Sanitize(s.startLifetime, 0.0f, kBig, 1.0f, "startLifetime", notes);
    s.startSpeedMin = Sanitize(s.startSpeedMin, -kBig, kBig, 0.0f, "startSpeedMin", notes);
    s.startSpeedMax = Sanitize(s.startSpeedMax, -kBig, kBig, 0.0f, "startSpeedMax", notes);
    // Left reversed, the range would count as empty in RandomRange and every particle would leave
    // at startSpeedMin.
    if (s.startSpeedMax < s.startSpeedMin) {
        notes += " startSpeedMax<startSpeedMin (swapped)";
        std::swap(s.startSpeedMin, s.startSpeedMax);
    }
    s.startSize = Sanitize(s.startSize, 0.0f, kBig, 0.0f, "startSize", notes);
    s.gravity = Sanitize(s.gravity, -kBig, kBig, 0.0f, "gravity", notes);
    s.direction = Sanitize(s.direction, -kBig, kBig, 90.0f, "direction", notes);
    s.spread = Sanitize(s.spread, 0.0f, 360.0f, 360.0f, "spread", notes);
    s.emissionRate = Sanitize(s.emissionRate, 0.0f, kBig, 0.0f, "emissionRate", notes);
    if (s.burstCount < 0) {
        notes += " burstCount=" + std::to_string(s.burstCount) + "->0";
        s.burstCount = 0;
    }
    if (s.maxParticles < 0) {
        notes += " maxParticles=" + std::to_string(s.maxParticles) + "->0";
        s.maxParticles = 0;
    }
    if (!notes.empty()) {
        std::string where = gameObject() ? gameObject()->Path() : std::string("(unattached)");
        PlatformLog::Write(LogLevel::Warning, "ParticleSystem " + where + ": settings out of range:" + notes);
    }
    _settings = std::move(s);
    // New particles are appended, so lowering the cap drops the youngest: with 100 alive and a cap
    // of 40, the 40 oldest stay.
    if (static_cast<int>(_particles.size()) > _settings.maxParticles)
        _particles.resize(static_cast<size_t>(_settings.maxParticles));
    World::MarkVisualChange();
}

// Searches from each direct child instead of this object, so the caller's own system is not in the
// list. Callers deal with themselves first, then use the forms that do not descend again.
std::vector<ParticleSystem*> ParticleSystem::ChildSystems() const {
    std::vector<ParticleSystem*> out;
    GameObject* go = gameObject();
    if (!go) return out;
    for (size_t i = 0; i < go->childCount(); ++i)
        go->GetChild(i)->GetComponentsInChildren<ParticleSystem>(out, true);
    return out;
}

void ParticleSystem::Play(bool withChildren) {
    PlaySelf();
    if (withChildren)
        for (ParticleSystem* ps : ChildSystems()) ps->PlaySelf();
}

void ParticleSystem::PlaySelf() {
    // Particles on a hidden object would wait for a frame that never comes.
    if (!isActiveAndEnabled() || _emitting) return;
    // A fixed seed is applied at each start, so every play repeats the same sequence. With seed 0
    // the generator is seeded once and later plays carry on from where it stood.
    if (_settings.randomSeed != 0) {
        _random.seed(_settings.randomSeed);
        _seeded = true;
    } else if (!_seeded) {
        _random.seed(static_cast<uint32_t>(Random::Range(0, INT_MAX)));
        _seeded = true;
    }
    _emitting = true;
    _cycleTime = 0;
    _emitDebt = 0;
    // The first burst comes out here, not in the next Update; later ones come from Simulate when a
    // looping cycle wraps.
    Emit(_settings.burstCount);
    World::MarkVisualChange();
    World::RequestFrame();
}

void ParticleSystem::Stop(bool withChildren) {
    _emitting = false;
    _emitDebt = 0;
    if (withChildren)
        for (ParticleSystem* ps : ChildSystems()) ps->Stop(false);
}

void ParticleSystem::Clear(bool withChildren) {
    if (!_particles.empty()) World::MarkVisualChange();
    _particles.clear();
    if (withChildren)
        for (ParticleSystem* ps : ChildSystems()) ps->Clear(false);
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    if (_emitting || !_particles.empty()) return true;
    if (withChildren)
        for (ParticleSystem* ps : ChildSystems())
            if (ps->IsAlive(false)) return true;
    return false;
}

float ParticleSystem::RandomRange(float min, float max) {
    // An empty range returns without drawing from the generator. With a fixed seed, making a range
    // empty or non-empty therefore shifts the random values that follow it.
    if (!(max > min)) return min;
    return std::uniform_real_distribution<float>(min, max)(_random);
}

void ParticleSystem::Emit(int count) {
    // With 80 alive under a cap of 100, a burst of 50 adds only 20; the other 30 are dropped.
    int room = _settings.maxParticles - static_cast<int>(_particles.size());
    count = std::min(count, room);
    if (count <= 0) return;
    constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
    for (int i = 0; i < count; ++i) {
        Particle p;
        float half = _settings.spread * 0.5f;
        // Half the spread falls on each side of the direction: direction 90 and spread 60 give
        // angles from 60 to 120 degrees.
        float angle = (_settings.direction + RandomRange(-half, half)) * kDegToRad;
        float speed = RandomRange(_settings.startSpeedMin, _settings.startSpeedMax);
        p.velocity = Vector2{std::cos(angle), std::sin(angle)} * speed;
        // Lifetime, size and colour are copied into the particle, so new settings change only
        // those emitted later. Gravity and the fade switch are read from the settings as they are
        // used and affect living particles at once.
        p.lifetime = _settings.startLifetime;
        p.size = _settings.startSize;
        p.color = _settings.startColor;
        _particles.push_back(p);
    }
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    // Age and move what is there first, so newly emitted particles start at the origin.
    for (Particle& p : _particles) {
        p.age += dt;
        // Velocity changes before position, so gravity already counts in the same step: from rest,
        // gravity 100 and a dt of 0.1 give a velocity of -10 and a move of -1.
        p.velocity.y -= _settings.gravity * dt;
        p.position = p.position + p.velocity * dt;
    }
    std::erase_if(_particles, [](const Particle& p) { return p.age >= p.lifetime; });

    if (!_emitting) return;
    // The fraction left over is carried to the next step. At 25 a second and a dt of 0.1 the debt
    // is 2.5, so 2 leave and 0.5 stays; the next step reaches 3 and emits 3.
    _emitDebt += _settings.emissionRate * dt;
    float whole = std::floor(_emitDebt);
    _emitDebt -= whole;
    // What does not fit under the cap is not owed later; a long frame (the app came back
    // after hours) must not count past what an int holds.
    Emit(static_cast<int>(std::min(whole, static_cast<float>(_settings.maxParticles))));
    _cycleTime += dt;
    // Checked after the steady emission, so the step that ends a one-shot cycle still emits for
    // its whole dt. For a looping system with duration 1, a cycle time of 2.3 becomes 0.3 and
    // gives one burst. SetSettings keeps the duration above zero, which the remainder needs.
    if (_cycleTime >= _settings.duration) {
        if (_settings.looping) {
            // However many cycles a long frame covered, their bursts would be capped anyway.
            _cycleTime = std::fmod(_cycleTime, _settings.duration);
            Emit(_settings.burstCount);
        } else {
            _emitting = false;
            _emitDebt = 0;
        }
    }
}

void ParticleSystem::Update() {
    // Remembered before the step because the last particle may die in it, and that frame must
    // still be redrawn without it.
    bool hadParticles = !_particles.empty();
    Simulate(Time::deltaTime());
    if (hadParticles || !_particles.empty()) World::MarkVisualChange();
    if (_emitting || !_particles.empty()) World::RequestFrame();
}

// Resets this system alone, whereas Stop and Clear would by default reach the systems on child
// objects as well.
void ParticleSystem::OnDisable() {
    _emitting = false;
    _emitDebt = 0;
    _particles.clear();
    Graphic::OnDisable();
}

void ParticleSystem::Draw(DrawContext& ctx) {
    if (_particles.empty()) return;
    Color tint = drawColor();
    if (tint.a <= 0) return;
    // Applied right to left: the object's local space to world, then world to screen.
    Affine2D toScreen = ctx.worldToScreen * transform().localToWorld();
    std::vector<Vertex> verts;
    std::vector<int> indices;
    verts.reserve(_particles.size() * 4);
    indices.reserve(_particles.size() * 6);
    float largest = 0;
    for (const Particle& p : _particles) {
        float alpha = p.color.a * tint.a;
        // The lifetime test guards the division. At age 0.5 of a lifetime of 2, three quarters of
        // the alpha remain.
        if (_settings.fadeOutOverLife && p.lifetime > 0)
            alpha *= std::clamp(1.0f - p.age / p.lifetime, 0.0f, 1.0f);
        if (alpha <= 0 || p.size <= 0) continue;
        Color c{p.color.r * tint.r, p.color.g * tint.g, p.color.b * tint.b, alpha};
        float h = p.size * 0.5f;
        // Taken from the vertex count, not the particle's index, because skipped particles add no
        // vertices.
        int base = static_cast<int>(verts.size());
        // Local y points up, uv y down: the top-left corner of the picture is (-h, +h).
        verts.push_back({toScreen.Apply(p.position + Vector2{-h, h}), {0, 0}, c});
        verts.push_back({toScreen.Apply(p.position + Vector2{h, h}), {1, 0}, c});
        verts.push_back({toScreen.Apply(p.position + Vector2{h, -h}), {1, 1}, c});
        verts.push_back({toScreen.Apply(p.position + Vector2{-h, -h}), {0, 1}, c});
        // Two triangles share the diagonal from top left to bottom right. The second quad has base
        // 4 and gets 4, 5, 6, 4, 6, 7.
        for (int k : {0, 1, 2, 0, 2, 3}) indices.push_back(base + k);
        largest = std::max(largest, p.size);
    }
    if (indices.empty()) return;
    // One picture size for the whole batch, so a vector picture is rasterized once.
    Vector2 ux = toScreen.ApplyVector({1, 0}), uy = toScreen.ApplyVector({0, 1});
    // The lengths of the transformed unit axes are the scale on screen: a largest size of 32 under
    // a scale of 2 asks for a 64 by 64 picture, even if the object is rotated.
    Vector2 screenSize{largest * ux.magnitude(), largest * uy.magnitude()};
    ctx.renderer.DrawTriangles(_settings.sprite, screenSize, verts, indices);
}

}  // namespace Velqua::Engine
