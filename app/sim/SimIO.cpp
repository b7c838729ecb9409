#include "app/sim/SimIO.h"

#include <memory>

#include "backends/headless/HeadlessDisplay.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFrame.h"

namespace Velqua {

// The driver draws with the software renderer at the design size; pictures and fonts are
// read from the packaged folder the host sets at launch. The display exists before the
// game does, so pictures built at launch already know their sizes.
SimIO MakeHeadlessSimIO(int width, int height, bool drawEveryFrame, bool redrawChangesOnly) {
    auto display = std::make_shared<Engine::Backend::HeadlessDisplay>(width, height);
    SimIO io;
    if (!display->ok()) return io;
    // Between shots the driver holds no pictures; a run drawing every frame keeps them.
    display->SetHoldPicturesBetweenFrames(drawEveryFrame);
    display->renderer().SetRedrawChangesOnly(redrawChangesOnly);
    display->renderer().InstallAsActive();
    io.onLaunch = [display, drawEveryFrame] {
        // A launch starts a fresh world: hook the UI's input into its frames again.
        Engine::UiFrame::Reset();
        display->Install(drawEveryFrame);
        display->Invalidate();
    };
    io.pointerDown = [](float x, float y) {
        Engine::Input::QueuePointer(Engine::PointerAction::Down, {x, y});
    };
    io.pointerMove = [](float x, float y) {
        Engine::Input::QueuePointer(Engine::PointerAction::Move, {x, y});
    };
    io.pointerUp = [](float x, float y) { Engine::Input::QueuePointer(Engine::PointerAction::Up, {x, y}); };
    io.savePng = [display](const std::string& path, std::string& error) {
        if (display->SavePNG(path)) return true;
        error = "shot: cannot write " + path;
        return false;
    };
    io.describe = [](Engine::GameObject& go, nlohmann::json& node) {
        if (auto* t = go.GetComponent<Engine::Text>(); t && t->isActiveAndEnabled()) {
            node["text"] = Engine::StripRichText(t->text());
            // Colours given in the text itself (a requirement red or green).
            if (t->supportRichText() && t->text() != node["text"].get<std::string>())
                node["richText"] = t->text();
        }
        // Which picture an image shows, so a script can tell which cat a fruit or an entry is.
        if (auto* img = go.GetComponent<Engine::Image>(); img && img->isActiveAndEnabled() && img->sprite())
            node["sprite"] = img->sprite().name();
        if (auto* b = go.GetComponent<Engine::Button>())
            node["interactable"] = b->interactable() && b->isActiveAndEnabled();
    };
    return io;
}

}  // namespace Velqua
