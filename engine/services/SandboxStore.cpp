/*
 * Plays the part of an app store: it offers products from a catalogue, signs receipts and keeps
 * paid purchases in a file until the game finishes them. Initialize builds the product list and
 * posts the report to the listener, which gets a SandboxController for its calls back. A purchase
 * goes from StartPurchase to AskPlayer, then through Pay and Deliver, and ends in Finish. _mutex
 * guards the product list, the listener and the file, and is released before the listener is
 * called.
 */
#include "engine/services/SandboxStore.h"

#include <openssl/rand.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/crypto/ReceiptSignature.h"
#include "engine/platform/Application.h"
#include "engine/platform/DeviceLanguage.h"
#include "engine/time/Clock.h"
#include "engine/util/AtomicFile.h"

namespace Velqua::Engine {

namespace {

using nlohmann::json;

void Warn(const std::string& text) {
    PlatformLog::Write(LogLevel::Warning, "Store: " + text);
}

// Gives two digits per byte, so 16 bytes make 32 characters; the byte 0xA7 becomes "a7".
std::string RandomHex(size_t bytes) {
    std::vector<unsigned char> raw(bytes);
    // Ids must differ across runs even when the game's own generator is seeded.
    if (RAND_bytes(raw.data(), static_cast<int>(raw.size())) != 1)
        PlatformLog::Write(LogLevel::Error, "Store: no random bytes");
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : raw) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Far above any real price, and small enough that the price in cents fits the formatter.
constexpr double kMaxPrice = 1e12;

// Adding 0.5 before the cast rounds to nearest, which holds only for prices of zero or more;
// ParseCatalogue lets no others through. With "$" and two decimals, 1234.5 scales to 123450 and
// comes out as "$1,234.50".
std::string FormatPrice(double price, const std::string& symbol, int decimals) {
    long long scaled = static_cast<long long>(price * (decimals == 2 ? 100 : 1) + 0.5);
    long long whole = decimals == 2 ? scaled / 100 : scaled;
    std::string digits = std::to_string(whole), grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever the digits left are a multiple of three: in "12500" that is at
        // index 2, giving "12,500".
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    if (decimals == 2) {
        // Writing the two digits separately keeps the leading zero, as in ".05".
        int cents = static_cast<int>(scaled % 100);
        grouped += '.';
        grouped += static_cast<char>('0' + cents / 10);
        grouped += static_cast<char>('0' + cents % 10);
    }
    return symbol + grouped;
}

// What the game holds after initialization. It refers to the store weakly, so once the store is
// gone the list is empty and purchase calls do nothing.
class SandboxController final : public StoreController {
public:
    explicit SandboxController(std::weak_ptr<SandboxStore> store) : _store(std::move(store)) {}
    std::vector<Product> all() const override {
        auto s = _store.lock();
        return s ? s->Products() : std::vector<Product>{};
    }
    std::optional<Product> WithID(const std::string& id) const override {
        for (Product& p : all())
            if (p.definitionId == id) return p;
        return std::nullopt;
    }
    void InitiatePurchase(const std::string& productId) override {
        if (auto s = _store.lock()) s->StartPurchase(productId);
    }
    void ConfirmPendingPurchase(const Product& product) override {
        if (auto s = _store.lock()) s->Confirm(product);
    }

private:
    std::weak_ptr<SandboxStore> _store;
};

// ReadUnfinished skips entries lacking any of these three strings, so the two must change
// together. Title and price are not saved; they are looked up again on reading.
json ToJson(const Product& p) {
    return {{"productId", p.definitionId}, {"transactionId", p.transactionID}, {"receipt", p.receipt}};
}

}  // namespace

std::vector<CatalogueEntry> SandboxStore::ParseCatalogue(const std::string& text, bool korean) {
    std::vector<CatalogueEntry> out;
    // The last argument turns exceptions off, so malformed text gives a discarded value, which is
    // checked next.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("products") || !doc["products"].is_array()) {
        Warn("the catalogue is not readable");
        return out;
    }
    const std::string currency = korean ? "KRW" : "USD";
    // The default covers only a missing key. A value of another type is returned as it is, hence
    // the is_object check that follows; prices and titles below work the same way.
    const json& currencies = doc.value("currencies", json::object());
    const json cur =
        currencies.is_object() && currencies.contains(currency) ? currencies[currency] : json::object();
    // A symbol or a number of decimals of the wrong type is warned about and the plain
    // currency code (whole units) is used instead.
    std::string symbol = currency + " ";
    int decimals = 0;
    if (cur.is_object() && cur.contains("symbol")) {
        if (cur["symbol"].is_string())
            symbol = cur["symbol"].get<std::string>();
        else
            Warn("the " + currency + " symbol is not a text; the currency code is shown");
    }
    if (cur.is_object() && cur.contains("decimals")) {
        const json& d = cur["decimals"];
        // Anything but a number becomes -1 and ends in the warning. A missing entry skips this
        // block and leaves whole units without one.
        const double places = d.is_number() ? d.get<double>() : -1;
        if (places == 2)
            decimals = 2;
        else if (places != 0)
            Warn("the " + currency + " decimals are neither 0 nor 2; prices are shown in whole units");
    }
    for (const json& p : doc["products"]) {
        if (!p.is_object() || !p.contains("id") || !p["id"].is_string()) {
            Warn("a catalogue entry without an id is left out");
            continue;
        }
        CatalogueEntry e;
        e.id = p["id"].get<std::string>();
        const json& prices = p.value("prices", json::object());
        if (!prices.is_object() || !prices.contains(currency) || !prices[currency].is_number()) {
            Warn("no " + currency + " price for " + e.id + "; it is not offered");
            continue;
        }
        e.price = prices[currency].get<double>();
        // Written as a negated range so that NaN would be refused too. The upper limit keeps the
        // scaled price at 1e14 or less, well inside a long long. A price of zero is allowed.
        if (!(e.price >= 0 && e.price <= kMaxPrice)) {
            Warn("the " + currency + " price of " + e.id + " is out of range; it is not offered");
            continue;
        }
        e.currency = currency;
        e.priceString = FormatPrice(e.price, symbol, decimals);
        // Unlike a missing price, a missing title does not drop the product; its id is shown
        // instead.
        const json& titles = p.value("title", json::object());
        const char* lang = korean ? "ko" : "en";
        if (titles.is_object() && titles.contains(lang) && titles[lang].is_string())
            e.title = titles[lang].get<std::string>();
        else
            e.title = e.id;
        out.push_back(std::move(e));
    }
    return out;
}

std::vector<CatalogueEntry> SandboxStore::LoadPackagedCatalogue() {
    std::string text;
    std::string path = Application::packagedDataPath() + "/" + CATALOGUE_FILE;
    if (Application::packagedDataPath().empty() || !AtomicFile::Read(path, text, 1u << 20)) {
        Warn("no catalogue at " + path);
        return {};
    }
    // A Korean device gets won prices and Korean titles; other languages get dollars and English.
    return ParseCatalogue(text, DeviceLanguage::Get() == SystemLanguage::Korean);
}

void SandboxStore::Initialize(std::vector<ProductDefinition> definitions,
                              std::shared_ptr<StoreListener> listener) {
    // A catalogue already set on the store wins over the packaged one, and the fallback is built
    // from the definitions only when both are empty.
    std::vector<CatalogueEntry> catalogue = _catalogue.empty() ? LoadPackagedCatalogue() : _catalogue;
    if (catalogue.empty()) catalogue = FallbackCatalogue(definitions);
    uint64_t session;
    {
        std::lock_guard lock(_mutex);
        // Raising the number makes events posted by an earlier Initialize stale: one carrying 1 is
        // dropped once the session is 2.
        session = ++_session;
        _listener = listener;
        _products.clear();
        for (const ProductDefinition& d : definitions) {
            Product p;
            p.definitionId = d.id;
            p.type = d.type;
            // The first catalogue entry with the id wins. A definition without an entry stays in
            // the list but is not marked as available.
            auto it = std::find_if(catalogue.begin(), catalogue.end(),
                                   [&](const CatalogueEntry& e) { return e.id == d.id; });
            if (it != catalogue.end()) {
                p.availableToPurchase = true;
                p.title = it->title;
                p.localizedPriceString = it->priceString;
                p.localizedPrice = it->price;
                p.isoCurrencyCode = it->currency;
            }
            _products.push_back(std::move(p));
        }
    }
    std::weak_ptr<SandboxStore> weak = weak_from_this();
    // Posted after the lock is released: the event locks _mutex again through Products, and a Post
    // that waits for its event, like the desktop store's, would otherwise hang.
    Post(0.1, [weak, session, listener] {
        auto self = weak.lock();
        if (!self || self->session() != session || !listener) return;
        if (auto failure = self->InitializationFailure()) {
            listener->OnInitializeFailed(*failure);
            return;
        }
        std::vector<Product> products = self->Products();
        // Also true for an empty list, so initializing without definitions fails here as well.
        if (std::none_of(products.begin(), products.end(),
                         [](const Product& p) { return p.availableToPurchase; })) {
            listener->OnInitializeFailed(InitializationFailureReason::NoProductsAvailable);
            return;
        }
        // What was paid for and never finished is delivered again, ahead of the report that
        // the store is ready, so a game waiting for that report has the goods by then.
        for (const Product& paid : self->unfinished()) self->Deliver(paid);
        listener->OnInitialized(std::make_shared<SandboxController>(weak),
                                std::make_shared<StoreExtensions>());
    });
}

std::string SandboxStore::FilePath() const {
    std::string folder = _dataFolder.empty() ? Application::persistentDataPath() : _dataFolder;
    return folder + "/" + UNFINISHED_FILE;
}

// The caller must hold _mutex, since both the file and, through Find, the product list are read. A
// file that cannot be read gives an empty list without a warning, as is normal before the first
// purchase.
std::vector<Product> SandboxStore::ReadUnfinished() const {
    std::vector<Product> out;
    std::string text;
    if (!AtomicFile::Read(FilePath(), text, 4u << 20)) return out;
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_array()) {
        Warn("the file of unfinished purchases is not readable: " + FilePath());
        return out;
    }
    for (const json& e : doc) {
        if (!e.is_object() || !e.contains("productId") || !e["productId"].is_string() ||
            !e.contains("transactionId") || !e["transactionId"].is_string() || !e.contains("receipt") ||
            !e["receipt"].is_string())
            continue;
        // Fills in title and price from the current list. A product no longer defined still comes
        // back with its id, transaction and receipt, so it can be delivered.
        Product p = Find(e["productId"].get<std::string>());
        p.definitionId = e["productId"].get<std::string>();
        p.transactionID = e["transactionId"].get<std::string>();
        p.receipt = e["receipt"].get<std::string>();
        out.push_back(std::move(p));
    }
    return out;
}

// Replaces the whole file with the given list. Call it with _mutex held across the read before it
// as well, as Pay and Finish do, or a purchase added in between would be lost.
void SandboxStore::WriteUnfinished(const std::vector<Product>& list) const {
    json doc = json::array();
    for (const Product& p : list) doc.push_back(ToJson(p));
    std::string path = FilePath();
    std::error_code ec;
    // The error code keeps this from throwing; a folder that could not be made shows up as a
    // failed write below.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::string error;
    if (!AtomicFile::Write(path, doc.dump(1), &error))
        PlatformLog::Write(LogLevel::Error,
                           "Store: unfinished purchases not written (" + error + "): " + path);
}

// The returned copy outlives the lock, so Initialize can loop over it while Deliver leads to
// Finish, which takes the lock and rewrites the file.
std::vector<Product> SandboxStore::unfinished() const {
    std::lock_guard lock(_mutex);
    return ReadUnfinished();
}

// Does not lock, so the caller must hold _mutex. An unknown id gives a product carrying just that
// id, which StartPurchase then treats as unavailable.
Product SandboxStore::Find(const std::string& productId) const {
    for (const Product& p : _products)
        if (p.definitionId == productId) return p;
    Product none;
    none.definitionId = productId;
    return none;
}

std::vector<Product> SandboxStore::Products() const {
    std::lock_guard lock(_mutex);
    // Receipts are added to the copy alone, so they vanish from the next call once the purchase is
    // finished. With two unfinished purchases of one product, the one earlier in the file is
    // shown.
    std::vector<Product> out = _products;
    // A product with a purchase still unfinished shows its receipt, as store packages do.
    for (const Product& paid : ReadUnfinished())
        for (Product& p : out)
            if (p.definitionId == paid.definitionId && p.receipt.empty()) {
                p.receipt = paid.receipt;
                p.transactionID = paid.transactionID;
            }
    return out;
}

Product SandboxStore::MakeDelivery(const std::string& productId) const {
    Product p;
    {
        std::lock_guard lock(_mutex);
        p = Find(productId);
    }
    // Finish finds the purchase in the file by this id, so it has to be unique to the purchase.
    p.transactionID = RandomHex(16);
    std::string order = "GPA." + RandomHex(2) + "-" + RandomHex(2) + "-" + RandomHex(2) + "-" + RandomHex(3);
    // Ticks since 1970 divided down to Unix seconds. Below, the value is clamped to 32 bits: a
    // clock set before 1970 gives 0, and one past early 2038 stays at INT32_MAX.
    auto seconds =
        (DeviceClock::UtcNow().Ticks() - DateTime(1970, 1, 1, 0, 0, 0, DateTimeKind::Utc).Ticks()) /
        TimeSpan::TicksPerSecond;
    json data = {{"orderId", order},
                 {"packageName", PACKAGE_NAME},
                 {"productId", productId},
                 {"purchaseTime", static_cast<int32_t>(std::clamp<int64_t>(seconds, 0, INT32_MAX))},
                 {"purchaseState", 0},
                 {"purchaseToken", RandomHex(24)}};
    // The signature covers this exact string, so it is embedded as text. Nesting it as an object
    // would let a reader's own formatting change the bytes and break the check.
    std::string text = data.dump();
    json payload = {{"json", text}, {"signature", ReceiptSignature::Sign(text)}};
    // The payload is itself JSON inside a string, so a reader parses three times: the receipt, its
    // Payload, then the "json" text.
    p.receipt =
        json{{"Store", STORE_NAME}, {"TransactionID", p.transactionID}, {"Payload", payload.dump()}}.dump();
    return p;
}

Product SandboxStore::Pay(const std::string& productId) {
    // Done before locking, because MakeDelivery takes _mutex itself.
    Product p = MakeDelivery(productId);
    std::lock_guard lock(_mutex);
    std::vector<Product> list = ReadUnfinished();
    // Appending keeps the order of payment, which is also the order of redelivery.
    list.push_back(p);
    WriteUnfinished(list);
    return p;
}

void SandboxStore::Deliver(const Product& paid) {
    std::shared_ptr<StoreListener> listener;
    {
        std::lock_guard lock(_mutex);
        listener = _listener;
    }
    // Without a listener the purchase simply stays in the file, and the next Initialize delivers
    // it.
    if (!listener) return;
    std::weak_ptr<SandboxStore> weak = weak_from_this();
    std::string tx = paid.transactionID;
    // Called without the lock, since the game may answer at once and Finish needs it. The answer
    // may also come later, as the callback keeps only the id and a weak reference. Any result but
    // Complete leaves the purchase on file until Confirm.
    listener->ProcessPurchase(paid, [weak, tx](PurchaseProcessingResult result) {
        if (result != PurchaseProcessingResult::Complete) return;
        if (auto self = weak.lock()) self->Finish(tx);
    });
}

void SandboxStore::Fail(const std::string& productId, PurchaseFailureReason reason) {
    std::shared_ptr<StoreListener> listener;
    Product p;
    {
        std::lock_guard lock(_mutex);
        listener = _listener;
        p = Find(productId);
    }
    if (listener) listener->OnPurchaseFailed(p, reason);
}

void SandboxStore::Finish(const std::string& transactionId) {
    std::lock_guard lock(_mutex);
    std::vector<Product> list = ReadUnfinished();
    auto end = std::remove_if(list.begin(), list.end(),
                              [&](const Product& p) { return p.transactionID == transactionId; });
    // An id that is unknown or already finished changes nothing, so finishing twice does no harm
    // and the file is not rewritten.
    if (end == list.end()) return;
    list.erase(end, list.end());
    WriteUnfinished(list);
}

void SandboxStore::StartPurchase(const std::string& productId) {
    Product p;
    {
        std::lock_guard lock(_mutex);
        p = Find(productId);
    }
    if (!p.availableToPurchase) {
        std::weak_ptr<SandboxStore> weak = weak_from_this();
        uint64_t s = session();
        // The failure goes through Post like a store's own callback, and is dropped if Initialize
        // has run again meanwhile.
        Post(0.1, [weak, s, productId] {
            if (auto self = weak.lock(); self && self->session() == s)
                self->Fail(productId, PurchaseFailureReason::ProductUnavailable);
        });
        return;
    }
    // Called with the lock released, because the answer leads to Pay, Deliver or Fail, which take
    // it.
    AskPlayer(p);
}

void SandboxStore::Confirm(const Product& product) {
    // A product without a transaction has nothing paid to finish. Those from the controller carry
    // the id of their unfinished purchase, added in Products.
    if (!product.transactionID.empty()) Finish(product.transactionID);
}

}  // namespace Velqua::Engine
