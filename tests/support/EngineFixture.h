// A clean engine for each test: no scenes, no objects, time at zero, and the game's object
// templates (popups, the fruit) in the resource manager's built-in list, as at start-up.
// Frames are run by hand at a fixed rate.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/scene/Component.h"
#include "engine/scene/World.h"
#include "engine/tasks/Scheduler.h"
#include "game/startup/GameScenes.h"

namespace Velqua::Test {

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::World::Reset();
        GameScenes::RegisterTemplates();
    }
    void TearDown() override { Engine::World::Reset(); }

    // Runs frames of 1/60 s until the given seconds of game time have passed.
    void RunFor(double seconds, double frame = 1.0 / 60.0) {
        double end = Engine::Time::time() + seconds - 1e-9;
        while (Engine::Time::time() < end) Engine::World::Step(frame);
    }
    void RunFrames(int n, double frame = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) Engine::World::Step(frame);
    }
};

}  // namespace Velqua::Test
