// Sits next to a text label and fills it with the text of its string id, in the font its
// kind asks for, each time the label is shown. A label shown before the string table is
// loaded waits for it and fills itself once the tables are there.
#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/tasks/Task.h"
#include "engine/ui/Text.h"

namespace Velqua {

class LocalizationText : public Engine::Component {
public:
    enum class E_FontType {
        LOCALIZATION = 0,           // the current font and the table's text
        LOCALIZATION_FONT_FIX = 1,  // its own font, the table's text
        STATIC = 2,                 // its own font; not refreshed when the font changes
        SYSTEM = 3,                 // the device font
    };

    // How often a label shown before the tables are loaded looks again, in game seconds.
    static constexpr float WAIT_FOR_TABLES_SECONDS = 0.2f;

    // The label's text ("" without a label).
    std::string text();
    // Sets the label's text; refused (and logged) when the text comes from the table.
    void SetText(const std::string& value);
    bool raycastTarget();
    void SetRaycastTarget(bool on);
    Engine::Text* TextComponent();

    // Font and text now when the fonts and the string table are ready, else once they are.
    void LocalizationLanguage();
    void SetFont();
    void SetTextFromID(const std::string& id);
    void SetFontAndText();

    // Whether the text comes from the table: an id that is neither empty nor "0".
    bool HasStringTableID() const { return IsTableId(stringTableID); }

    std::string stringTableID;
    E_FontType eFontType = E_FontType::LOCALIZATION;
    Engine::Handle<Engine::Text> textComponent;

protected:
    void OnCreate() override;
    void OnEnable() override;

private:
    static bool IsTableId(const std::string& id) { return !id.empty() && id != "0"; }
    static bool IsReady();
    Engine::Task WaitForTablesRoutine();
    // The label, looked up on the object when it has not been found yet.
    Engine::Text* Label();

    Engine::TaskHandle _waitTask;
    bool _missingLabelLogged = false;
};

}  // namespace Velqua
