// A clean engine with the UI's input wired into the frame, and helpers that build a canvas
// and feed pointer input the way the window and the headless driver do (design pixels,
// y down from the top-left).
#pragma once

#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiFrame.h"
#include "tests/support/EngineFixture.h"

namespace Velqua::Test {

class UiFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Engine::UiFrame::Reset();
        Engine::UiFrame::Install();
    }
    void TearDown() override {
        Engine::UiFrame::Reset();
        EngineFixture::TearDown();
    }

    static Engine::GameObject* MakeCanvas(const char* name = "Canvas", int layer = 5) {
        return Engine::Canvas::Create(name, layer)->gameObject();
    }
    // A rectangle of the given size whose centre is at the design point (x, y), y down.
    static Engine::GameObject* MakeRectAt(const char* name, Engine::GameObject* parent, float x, float y,
                                          float w, float h) {
        Engine::GameObject* go = Engine::GameObject::CreateRect(name, parent, {w, h});
        go->transform().SetAnchoredPosition({x - 540.0f, 960.0f - y});
        return go;
    }
    // Such a rectangle showing a picture (none: a plain one) in a colour.
    static Engine::Image* MakeImageAt(const char* name, Engine::GameObject* parent, float x, float y, float w,
                                      float h, Engine::Sprite sprite = {},
                                      Engine::Color c = Engine::Color::White()) {
        auto* img = MakeRectAt(name, parent, x, y, w, h)->AddComponent<Engine::Image>();
        img->SetSprite(std::move(sprite));
        img->SetColor(c);
        return img;
    }

    void Tap(float x, float y) {
        Engine::Input::QueuePointer(Engine::PointerAction::Down, {x, y});
        Engine::Input::QueuePointer(Engine::PointerAction::Up, {x, y});
        RunFrames(1);
    }
    // Press at the start, move in steps to the end, release there; one frame per step.
    void Drag(float x1, float y1, float x2, float y2, int steps = 5) {
        Engine::Input::QueuePointer(Engine::PointerAction::Down, {x1, y1});
        RunFrames(1);
        for (int i = 1; i <= steps; ++i) {
            float t = static_cast<float>(i) / static_cast<float>(steps);
            Engine::Input::QueuePointer(Engine::PointerAction::Move,
                                        {x1 + (x2 - x1) * t, y1 + (y2 - y1) * t});
            RunFrames(1);
        }
        Engine::Input::QueuePointer(Engine::PointerAction::Up, {x2, y2});
        RunFrames(1);
    }
};

}  // namespace Velqua::Test
