/*
 * Ids are looked up at the moment of the call and nothing is remembered here, so a label keeps its
 * text until it is set again.
 */
#include "game/ui/LocalText.h"

#include "game/tables/TableManager.h"

namespace Velqua {

std::string LocalText::Get(const std::string& id) {
    return TableManager::LocalString(id).value_or(id);
}

void LocalText::SetWithId(Engine::Text* label, const std::string& id) {
    if (label) label->SetText(Get(id));
}

}  // namespace Velqua
