/*
 * Passes the error texts of the LoadJson template on to Debug, which the header therefore need not
 * include.
 */
#include "game/tables/JsonManager.h"

#include "game/shell/Debug.h"

namespace Velqua {

void JsonManager::LogError(const std::string& text) {
    Debug::LogError(text);
}

}  // namespace Velqua
