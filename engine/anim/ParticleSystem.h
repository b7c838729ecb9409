// A small sprite particle emitter for effects: particles leave the object's origin in a
// spread of directions, fall with gravity, fade out and die after their lifetime. A cycle
// of `duration` seconds emits a burst at its start and a steady rate through it; a looping
// system starts the next cycle, a one-shot one stops emitting and lives until its last
// particle died. Particles move in the object's local space and are drawn as sprite quads.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace Velqua::Engine {

class ParticleSystem : public Graphic {
public:
    struct Settings {
        float duration = 1.0f;  // seconds of one emission cycle
        bool looping = false;
        float startLifetime = 1.0f;                      // seconds
        float startSpeedMin = 100, startSpeedMax = 100;  // design pixels a second
        float startSize = 32;                            // design pixels, the quad's side
        Color startColor = Color::White();
        float gravity = 0;       // design pixels a second squared, downwards (negative lifts)
        float direction = 90;    // degrees counter-clockwise from +x: the centre of the spread
        float spread = 360;      // degrees around the direction that particles leave in
        float emissionRate = 0;  // particles a second while emitting
        int burstCount = 0;      // particles at the start of each cycle
        int maxParticles = 100;
        Sprite sprite;  // empty: plain squares of the colour
        bool fadeOutOverLife = true;
        // Fixed seed for a repeatable effect; 0 draws one from the engine's random numbers.
        uint32_t randomSeed = 0;
    };

    struct Particle {
        Vector2 position;  // local space
        Vector2 velocity;
        float age = 0;
        float lifetime = 1;
        float size = 0;
        Color color;
    };

    ParticleSystem();

    const Settings& settings() const { return _settings; }
    // Takes the settings, bringing values that cannot work into range (logged).
    void SetSettings(Settings settings);

    // Starts a cycle unless it is already emitting; particles still alive are kept.
    // A system whose object is inactive does not play. withChildren: systems on child objects too.
    void Play(bool withChildren = true);
    // Stops emitting; the particles alive live out their lives.
    void Stop(bool withChildren = true);
    // Removes every particle at once.
    void Clear(bool withChildren = true);
    // Emitting, or any particle still alive, here or (withChildren) on child objects.
    bool IsAlive(bool withChildren = true) const;
    bool isEmitting() const { return _emitting; }
    int particleCount() const { return static_cast<int>(_particles.size()); }
    const std::vector<Particle>& particles() const { return _particles; }

    void Draw(DrawContext& ctx) override;
    // Particles never take the pointer.
    bool Raycast(Vector2, const Affine2D&) const override { return false; }

protected:
    void Update() override;
    // A hidden system stops and forgets its particles, so nothing waits on an effect that
    // cannot finish while it is hidden.
    void OnDisable() override;

private:
    std::vector<ParticleSystem*> ChildSystems() const;
    void PlaySelf();
    void Emit(int count);
    void Simulate(float dt);
    float RandomRange(float min, float max);

    Settings _settings;
    std::vector<Particle> _particles;
    bool _emitting = false;
    float _cycleTime = 0;
    float _emitDebt = 0;  // fraction of a particle owed by the emission rate
    std::mt19937 _random;
    bool _seeded = false;
};

}  // namespace Velqua::Engine
