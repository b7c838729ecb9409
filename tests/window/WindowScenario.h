// A scenario played inside the real window's own frame loop: the body runs as a task of a
// component in the window's world, and a guard fails the test and closes the window when the
// body has not finished within thirty seconds of real time.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "engine/platform/Application.h"
#include "engine/scene/Component.h"
#include "engine/tasks/Task.h"

namespace Velqua::Test {

class WindowScenario : public Engine::Component {
public:
    explicit WindowScenario(std::function<Engine::Task()> body) : _body(std::move(body)) {}

protected:
    void OnCreate() override {
        StartCoroutine(_body());
        StartCoroutine(Guard());
    }

private:
    std::function<Engine::Task()> _body;

    static Engine::Task Guard() {
        co_await Engine::WaitForSecondsRealtime(30);
        ADD_FAILURE() << "the window scenario did not finish";
        Engine::Application::Quit();
    }
};

inline Engine::Task WindowFrames(int n) {
    for (int i = 0; i < n; ++i) co_await Engine::NextFrame{};
}

}  // namespace Velqua::Test
