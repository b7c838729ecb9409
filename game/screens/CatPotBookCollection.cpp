/*
 * Refreshes the page's items, skipping null ones; the group argument is ignored.
 */
#include "game/screens/CatPotBookCollection.h"

namespace Velqua {

void CatPotBookCollection::SetData(int) {
    for (CatPotBookCollectionItem* item : _items)
        if (item) item->SetData();
}

}  // namespace Velqua
