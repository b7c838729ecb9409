// Texts shown by string id: the string table's text in the player's language, or the id
// itself while the table is not loaded or lacks the row, so a missing text is visible
// instead of blank.
#pragma once

#include <string>

#include "engine/ui/Text.h"

namespace Velqua {

class LocalText {
public:
    static std::string Get(const std::string& id);
    // Sets the label's text from the id; an empty label is ignored.
    static void SetWithId(Engine::Text* label, const std::string& id);
};

}  // namespace Velqua
