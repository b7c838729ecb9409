#include "engine/platform/Application.h"

#include <algorithm>

#include "engine/prefs/Preferences.h"

namespace Velqua::Engine {

std::vector<Application::Entry>& Application::Entries() {
    static std::vector<Entry> e;
    return e;
}

int Application::AddFocusListener(FocusListener l) {
    Entries().push_back({_nextId, std::move(l), nullptr, nullptr});
    return _nextId++;
}

int Application::AddPauseListener(PauseListener l) {
    Entries().push_back({_nextId, nullptr, std::move(l), nullptr});
    return _nextId++;
}

int Application::AddQuitListener(QuitListener l) {
    Entries().push_back({_nextId, nullptr, nullptr, std::move(l)});
    return _nextId++;
}

void Application::RemoveListener(int id) {
    std::erase_if(Entries(), [id](const Entry& e) { return e.id == id; });
}

void Application::OnFocus(bool hasFocus) {
    auto entries = Entries();  // a listener may remove itself
    for (auto& e : entries)
        if (e.focus) e.focus(hasFocus);
}

void Application::OnPause(bool paused) {
    auto entries = Entries();
    for (auto& e : entries)
        if (e.pause) e.pause(paused);
}

void Application::OnQuit() {
    if (_quitRaised) return;
    _quitRaised = true;
    auto entries = Entries();
    for (auto& e : entries)
        if (e.quit) e.quit();
}

bool Application::OnCloseRequested() {
    OnQuit();
    // The stored preferences' last write is finished, and a failure told, before the guard
    // decides (a full disk keeps the game open to write them again).
    Preferences::Flush();
    Preferences::DeliverWriteResults();
    if (!_closeGuard) return true;
    CloseGuard guard = _closeGuard;  // the guard may replace itself
    if (guard()) return true;
    _quitRequested = false;
    return false;
}

void Application::Quit() {
    _quitRequested = true;
}

void Application::Reset() {
    Entries().clear();
    _closeGuard = nullptr;
    _quitRequested = false;
    _quitRaised = false;
}

}  // namespace Velqua::Engine
