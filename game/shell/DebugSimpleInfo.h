// A one-line on-screen note with the server, platform, version and user id, for
// development builds. The game never sets the server or the user id; the component only
// shows what it holds.
#pragma once

#include <string>

#include "game/shell/SceneSingleton.h"

namespace Velqua::Engine {
class Text;
}

namespace Velqua {

class DebugSimpleInfo : public SceneSingleton<DebugSimpleInfo> {
public:
    void SetServer(const std::string& strServer_) { _strServer = strServer_; }
    void SetUID(const std::string& strUID_) { _strUID = strUID_; }
    void Reset() { _strUID = ""; }
    void SetActive(bool bActive_) { _bShowDebugGUI = bActive_; }
    // The line as drawn: "{0},{1},{2},{3},uid:{4}" with "", server, "aos", "1.0.3", user id.
    std::string InfoLine() const;

    void VelqAwake() override;

protected:
    void LateUpdate() override;

private:
    std::string _strServer;
    bool _bShowDebugGUI = true;
    std::string _strUID;
    Engine::Text* _label = nullptr;
};

// A component with no behaviour of its own.
class ExceptionHandler : public Engine::Component {};

}  // namespace Velqua
