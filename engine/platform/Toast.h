// The platform's short notice at the bottom of the screen (a toast). A backend may provide
// its own; without one the game draws it in its window. The recording toast keeps every
// text for tests and the headless driver.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Velqua::Engine {

class Toast {
public:
    virtual ~Toast() = default;
    // Shows the text briefly; a toast still showing is replaced.
    virtual void Show(const std::string& text) = 0;

    // The backend's toast, or nullptr when the game should draw its own.
    static Toast* Current();
    static void SetCurrent(std::shared_ptr<Toast> toast);
};

class RecordingToast final : public Toast {
public:
    void Show(const std::string& text) override { _shown.push_back(text); }
    const std::vector<std::string>& shown() const { return _shown; }

private:
    std::vector<std::string> _shown;
};

}  // namespace Velqua::Engine
