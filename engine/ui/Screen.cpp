#include "engine/ui/Screen.h"

#include <algorithm>

namespace Velqua::Engine {

void Screen::SetOutputSize(int w, int h) {
    if (w == _outputWidth && h == _outputHeight) return;
    _outputWidth = w;
    _outputHeight = h;
    // A listener may add or remove listeners (a component destroyed by another's refit):
    // call the ones present now that are still registered when their turn comes.
    std::vector<int> ids;
    ids.reserve(_listeners.size());
    for (auto& [id, fn] : _listeners) ids.push_back(id);
    for (int id : ids) {
        auto it =
            std::find_if(_listeners.begin(), _listeners.end(), [id](const auto& l) { return l.first == id; });
        if (it == _listeners.end()) continue;
        Listener fn = it->second;
        fn();
    }
}

int Screen::AddChangeListener(Listener listener) {
    int id = ++_nextListener;
    _listeners.emplace_back(id, std::move(listener));
    return id;
}

void Screen::RemoveChangeListener(int id) {
    std::erase_if(_listeners, [id](const auto& l) { return l.first == id; });
}

void Screen::Reset() {
    _requested.reset();
    _outputWidth = kDesignWidth;
    _outputHeight = kDesignHeight;
    _visible = VisibleRect{};
}

}  // namespace Velqua::Engine
