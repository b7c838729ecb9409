/*
 * Keeps a list of purchase orders and how far each has got, stored as one JSON file in the current
 * user's data folder. Queries and changes first go through EnsureLoaded, which reads the file when
 * the user folder differs from the one last loaded. A change is made in memory, the whole list is
 * saved, and the change is taken back if saving fails, so callers may rely on true meaning that
 * the file holds it.
 */
#include "game/save/PurchaseLedger.h"

#include <nlohmann/json.hpp>

#include "engine/util/AtomicFile.h"
#include "game/save/LocalDataManager.h"
#include "game/shell/Debug.h"

namespace Velqua {

namespace {

using nlohmann::json;

// These words are the file format and must match StateOf, or entries already written would be
// skipped on loading.
const char* StateName(PurchaseLedger::E_State s) {
    switch (s) {
        case PurchaseLedger::E_State::OWED:
            return "owed";
        case PurchaseLedger::E_State::APPLYING:
            return "applying";
        case PurchaseLedger::E_State::GRANTED:
            return "granted";
    }
    return "owed";
}

std::optional<PurchaseLedger::E_State> StateOf(const std::string& name) {
    if (name == "owed") return PurchaseLedger::E_State::OWED;
    if (name == "applying") return PurchaseLedger::E_State::APPLYING;
    if (name == "granted") return PurchaseLedger::E_State::GRANTED;
    return std::nullopt;
}

// A text member of an entry; one of another kind (a damaged file) reads as missing.
std::string TextOf(const json& entry, const char* key) {
    auto it = entry.find(key);
    // A missing member is normal and gives no warning: recordHash is written only for orders in
    // the applying state.
    if (it == entry.end()) return {};
    if (it->is_string()) return it->get<std::string>();
    Debug::LogWarning(std::string("PurchaseLedger: an entry's ") + key + " is not a text; read as missing");
    return {};
}

}  // namespace

PurchaseLedger& PurchaseLedger::Instance() {
    static PurchaseLedger ledger;
    return ledger;
}

std::string PurchaseLedger::Path() {
    LocalDataManager& store = LocalDataManager::Instance();
    if (!store.isReady()) return {};
    return store.folderPath() + "/" + FILE_NAME;
}

// Compares paths, so repeated calls for the same user cost no file read, and a change of user
// drops the old entries before reading the new ones. Edits made to the file by others meanwhile
// are not noticed.
void PurchaseLedger::EnsureLoaded() {
    std::string path = Path();
    if (path == _loadedPath) return;
    // Set before reading, so a file that is absent or unreadable counts as loaded with an empty
    // list and is not tried again on each call.
    _loadedPath = path;
    _entries.clear();
    if (path.empty()) return;
    std::string text;
    if (!Engine::AtomicFile::Read(path, text, 4u << 20)) return;  // none yet
    // With false as the last argument a syntax error throws nothing and gives a discarded value,
    // which the next check catches.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("orders") || !doc["orders"].is_array()) {
        Debug::LogError("PurchaseLedger: not readable, kept aside: " + path);
        Engine::AtomicFile::Write(path + ".unreadable", text);
        return;
    }
    for (const json& e : doc["orders"]) {
        if (!e.is_object()) continue;
        Entry entry;
        entry.orderId = TextOf(e, "orderId");
        entry.productId = TextOf(e, "productId");
        auto state = StateOf(TextOf(e, "state"));
        entry.recordHash = TextOf(e, "recordHash");
        if (entry.orderId.empty() || !state) {
            Debug::LogWarning("PurchaseLedger: an entry without order or state is skipped");
            continue;
        }
        entry.state = *state;
        _entries.push_back(std::move(entry));
    }
}

// Writes to the path the entries were loaded from and not to a fresh Path(), so one user's list
// cannot land in another's folder. EnsureLoaded must have run before.
bool PurchaseLedger::Save() {
    if (_loadedPath.empty()) {
        Debug::LogError("PurchaseLedger: no user folder to write to");
        return false;
    }
    json orders = json::array();
    for (const Entry& e : _entries) {
        json j = {{"orderId", e.orderId}, {"productId", e.productId}, {"state", StateName(e.state)}};
        if (e.state == E_State::APPLYING) j["recordHash"] = e.recordHash;
        orders.push_back(std::move(j));
    }
    LocalDataManager::Instance().CreateDirectory();
    std::string error;
    if (!Engine::AtomicFile::Write(_loadedPath, json{{"orders", orders}}.dump(1), &error)) {
        Debug::LogError("PurchaseLedger: not written (" + error + "): " + _loadedPath);
        return false;
    }
    return true;
}

// The pointer leads into _entries and is good only until the list grows or is reloaded.
PurchaseLedger::Entry* PurchaseLedger::FindEntry(const std::string& orderId) {
    EnsureLoaded();
    for (Entry& e : _entries)
        if (e.orderId == orderId) return &e;
    return nullptr;
}

const PurchaseLedger::Entry* PurchaseLedger::Find(const std::string& orderId) {
    return FindEntry(orderId);
}

// Entries keep the order they were added in, so with several owed orders for one product the
// earliest is returned.
std::optional<std::string> PurchaseLedger::FirstOwed(const std::string& productId) {
    EnsureLoaded();
    for (const Entry& e : _entries)
        if (e.productId == productId && e.state == E_State::OWED) return e.orderId;
    return std::nullopt;
}

std::vector<PurchaseLedger::Entry> PurchaseLedger::entries() {
    EnsureLoaded();
    return _entries;
}

// An order already listed counts as success in any state and is left as it is: adding a granted
// order again does not make it owed.
bool PurchaseLedger::AddOwed(const std::string& orderId, const std::string& productId) {
    if (FindEntry(orderId)) return true;
    _entries.push_back(Entry{orderId, productId, E_State::OWED, {}});
    if (Save()) return true;
    _entries.pop_back();
    return false;
}

bool PurchaseLedger::SetApplying(const std::string& orderId, const std::string& recordHash) {
    Entry* e = FindEntry(orderId);
    if (!e) return false;
    // The copy holds the old state and hash together, so a failed save restores both.
    Entry before = *e;
    e->state = E_State::APPLYING;
    e->recordHash = recordHash;
    if (Save()) return true;
    *FindEntry(orderId) = before;
    return false;
}

bool PurchaseLedger::SetState(const std::string& orderId, E_State state) {
    Entry* e = FindEntry(orderId);
    if (!e) return false;
    Entry before = *e;
    e->state = state;
    // The hash belongs to the applying state only; moving to owed or granted drops it.
    if (state != E_State::APPLYING) e->recordHash.clear();
    if (Save()) return true;
    *FindEntry(orderId) = before;
    return false;
}

}  // namespace Velqua
