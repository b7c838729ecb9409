/*
 * Puts a one-line text label on a canvas of its own when the component wakes, then in each late
 * update copies the stored visibility flag and text to it, so the setters only need to change
 * fields.
 */
#include "game/shell/DebugSimpleInfo.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/shell/GameConfig.h"
#include "game/shell/Utility.h"

namespace Velqua {

std::string DebugSimpleInfo::InfoLine() const {
    // The first argument is empty, so the line starts with a comma: server "s1" and user "7" give
    // ",s1,aos,1.0.3,uid:7".
    return Utility::UseStringBuilder("{0},{1},{2},{3},uid:{4}", "", _strServer, "aos",
                                     GameConfig::BUNDLE_VERSION, _strUID);
}

void DebugSimpleInfo::VelqAwake() {
    // Its own canvas above the game's, one line as wide as the screen at the top.
    Engine::Canvas* canvas = Engine::Canvas::Create("DebugSimpleInfoCanvas", 5, gameObject());
    canvas->SetSortingOrder(1000);
    Engine::GameObject* line = Engine::GameObject::CreateRect("label", canvas->gameObject(), {0, 40});
    line->transform().SetAnchors({0, 1}, {1, 1});
    line->transform().SetPivot({0.5f, 1});
    _label = line->AddComponent<Engine::Text>();
    _label->SetFontSize(28);
    _label->SetRaycastTarget(false);
}

void DebugSimpleInfo::LateUpdate() {
    if (!_label) return;
    _label->gameObject()->SetActive(_bShowDebugGUI);
    if (_bShowDebugGUI) {
        std::string text = InfoLine();
        // Comparing first means the label is touched only when the line has changed.
        if (_label->text() != text) _label->SetText(text);
    }
}

}  // namespace Velqua
