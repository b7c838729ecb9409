// What the player has been given for each store order, kept beside the player record
// (PurchaseLedger.json in the same folder) so a purchase is granted exactly once across
// kills. An order is "owed" from its delivery until its goods are applied, "applying"
// (with the hash of the record bytes that hold the goods) while the record is being
// written, and "granted" once they are on disk. The file is replaced whole on every change.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Velqua {

class PurchaseLedger {
public:
    enum class E_State { OWED, APPLYING, GRANTED };
    struct Entry {
        std::string orderId;
        std::string productId;
        E_State state = E_State::OWED;
        std::string recordHash;  // while applying
    };
    static constexpr const char* FILE_NAME = "PurchaseLedger.json";

    static PurchaseLedger& Instance();

    // The file in the current user's record folder; empty before the user id is set.
    static std::string Path();

    const Entry* Find(const std::string& orderId);
    // The oldest order of that product that is still owed.
    std::optional<std::string> FirstOwed(const std::string& productId);
    std::vector<Entry> entries();

    // Each returns false when the file could not be written; the change is then undone.
    bool AddOwed(const std::string& orderId, const std::string& productId);
    bool SetApplying(const std::string& orderId, const std::string& recordHash);
    bool SetState(const std::string& orderId, E_State state);

    // Forgets what was read, so the next use reads the file again (a new start).
    void Reload() { _loadedPath.clear(); }

private:
    void EnsureLoaded();
    bool Save();
    Entry* FindEntry(const std::string& orderId);

    std::vector<Entry> _entries;
    std::string _loadedPath;
};

}  // namespace Velqua
