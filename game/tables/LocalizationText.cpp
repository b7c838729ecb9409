/*
 * Fills the text label on the same object from the string table. Enabling the component asks for a
 * refresh, which runs at once when fonts and tables are ready and otherwise leaves one task
 * polling until they are. Both ways end in SetFontAndText. The label is reached through Label,
 * which caches it, so the methods do nothing or return an empty result when the object has none.
 */
#include "game/tables/LocalizationText.h"

#include "game/shell/Debug.h"
#include "game/shell/YieldInstructionCache.h"
#include "game/tables/FontManager.h"
#include "game/tables/TableManager.h"

namespace Velqua {

void LocalizationText::OnCreate() {
    textComponent = gameObject()->GetComponent<Engine::Text>();
}

void LocalizationText::OnEnable() {
    LocalizationLanguage();
}

Engine::Text* LocalizationText::Label() {
    // Looked up again while the handle is empty, so calls made before OnCreate, or before the
    // label was added, still work.
    if (!textComponent) textComponent = gameObject()->GetComponent<Engine::Text>();
    Engine::Text* label = textComponent.Get();
    // The flag limits the error to one line per component, because Label runs on nearly every
    // call.
    if (!label && !_missingLabelLogged) {
        _missingLabelLogged = true;
        Debug::LogError("LocalizationText: no text label on " + gameObject()->name());
    }
    return label;
}

Engine::Text* LocalizationText::TextComponent() {
    return Label();
}

std::string LocalizationText::text() {
    Engine::Text* label = Label();
    return label ? label->text() : std::string();
}

void LocalizationText::SetText(const std::string& value) {
    // A label with a table id is filled from the table again at its next enabling, so a text set
    // here would not last.
    if (HasStringTableID()) {
        Debug::LogError(gameObject()->name() + " set stringTableId");
        return;
    }
    if (Engine::Text* label = Label()) label->SetText(value);
}

bool LocalizationText::raycastTarget() {
    Engine::Text* label = Label();
    return label && label->raycastTarget();
}

void LocalizationText::SetRaycastTarget(bool on) {
    if (Engine::Text* label = Label()) label->SetRaycastTarget(on);
}

bool LocalizationText::IsReady() {
    const TableManager* tables = TableManager::InstanceIfExists();
    // The string table object is created before its rows are read, so its presence alone is not
    // enough; isLoadComplete covers the rows.
    return FontManager::Exists() && tables && tables->isLoadComplete() && tables->Getstringtable();
}

void LocalizationText::LocalizationLanguage() {
    if (IsReady()) {
        SetFontAndText();
        return;
    }
    // One waiting task is enough however often the label is asked.
    if (_waitTask.isRunning() || !isActiveAndEnabled()) return;
    // Kept so that a later request can see that the wait is still running.
    _waitTask = StartCoroutine(WaitForTablesRoutine());
}

Engine::Task LocalizationText::WaitForTablesRoutine() {
    while (!IsReady()) co_await YieldInstructionCache::WaitForSeconds(WAIT_FOR_TABLES_SECONDS);
    // The id and font kind are read now, not when the wait began, so changes made meanwhile count.
    SetFontAndText();
}

void LocalizationText::SetFont() {
    FontManager* fonts = FontManager::InstanceIfExists();
    if (!fonts) return;
    switch (eFontType) {
        case E_FontType::SYSTEM:
            if (Engine::Text* label = Label()) label->SetFont(fonts->systemFont());
            break;
        case E_FontType::LOCALIZATION:
            // Left alone when there is no current font or the label already has it.
            if (Engine::Text* label = Label();
                label && fonts->currentFont && !(label->font() == *fonts->currentFont))
                label->SetFont(*fonts->currentFont);
            break;
        case E_FontType::LOCALIZATION_FONT_FIX:
        case E_FontType::STATIC:
            break;
    }
}

void LocalizationText::SetTextFromID(const std::string& id) {
    // Stops "" and "0" here. An empty id passed on to GetstringtableRow would be logged and could
    // raise an alert.
    if (!IsTableId(id)) return;
    const TableManager* tables = TableManager::InstanceIfExists();
    const Table_stringtableRow* row = tables ? tables->GetstringtableRow(id) : nullptr;
    if (!row) {
        // The label keeps what it showed; the log says which id the table lacks.
        Debug::LogWarning("LocalizationText: no string row " + id + " for " + gameObject()->name());
        return;
    }
    if (Engine::Text* label = Label()) label->SetText(row->GetLocalString());
}

void LocalizationText::SetFontAndText() {
    // The two fixed-font kinds pass through SetFont unchanged but still take their text from the
    // table below.
    SetFont();
    SetTextFromID(stringTableID);
}

}  // namespace Velqua
