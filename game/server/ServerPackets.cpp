/*
 * Writes the packet records as JSON objects and reads them back. Each reader first checks that it
 * has an object and then goes through the keys one by one; a nested record is read by its own
 * overload. An error can be thrown halfway, with earlier fields already filled, so a caller needs
 * to read into a fresh record, as TryGetPacketFromString does.
 */
#include "game/server/ServerPackets.h"

#include <limits>

namespace Velqua {

namespace {

using nlohmann::json;

// A missing key leaves out untouched, but a key holding null is present and not a string, so it
// throws.
void ReadField(const json& j, const char* key, std::string& out) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (!it->is_string()) throw json::type_error::create(302, std::string(key) + " is not a string", &j);
    out = it->get<std::string>();
}

// Only whole numbers in the int range: a cast of anything else would be undefined.
void ReadField(const json& j, const char* key, int& out) {
    auto it = j.find(key);
    if (it == j.end()) return;
    // Integers parsed without a minus sign are stored as unsigned, and is_number_integer is true
    // for them as well, so this case is tested first. 2147483647 is taken, while 2147483648 and
    // the floating-point 1.0 reach the throw below.
    if (it->is_number_unsigned()) {
        if (it->get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max())) {
            out = static_cast<int>(it->get<uint64_t>());
            return;
        }
    } else if (it->is_number_integer()) {
        int64_t v = it->get<int64_t>();
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
            out = static_cast<int>(v);
            return;
        }
    }
    throw json::type_error::create(302, std::string(key) + " is not an int", &j);
}

// find on a JSON array or number gives end, so without this check such a text would pass as a
// record with all defaults.
void RequireObject(const json& j) {
    if (!j.is_object()) throw json::type_error::create(302, "not an object", &j);
}

}  // namespace

void to_json(nlohmann::ordered_json& j, const ConfigReq& r) {
    // ordered_json keeps the keys in the order they are listed here, where plain json would sort
    // them.
    j = {{"device", r.device},
         {"device_id", r.device_id},
         {"verify_type", r.verify_type},
         {"verify_id", r.verify_id}};
}
void to_json(nlohmann::ordered_json& j, const ConfigResData& r) {
    j = {{"device", r.device},   {"device_id", r.device_id},
         {"version", r.version}, {"force_update", r.force_update},
         {"title", r.title},     {"message", r.message},
         {"link", r.link}};
}
void to_json(nlohmann::ordered_json& j, const ConfigRes& r) {
    j = {{"error", r.error}, {"config", r.config}};
}
void to_json(nlohmann::ordered_json& j, const VerifyReq& r) {
    j = {{"device", r.device},
         {"device_id", r.device_id},
         {"verify_id", r.verify_id},
         {"verify_type", r.verify_type}};
}
void to_json(nlohmann::ordered_json& j, const VerifyRes& r) {
    j = {{"error", r.error}, {"access_token", r.access_token}};
}

void from_json(const nlohmann::json& j, ConfigReq& r) {
    RequireObject(j);
    ReadField(j, "device", r.device);
    ReadField(j, "device_id", r.device_id);
    ReadField(j, "verify_type", r.verify_type);
    ReadField(j, "verify_id", r.verify_id);
}
void from_json(const nlohmann::json& j, ConfigResData& r) {
    RequireObject(j);
    ReadField(j, "device", r.device);
    ReadField(j, "device_id", r.device_id);
    ReadField(j, "version", r.version);
    ReadField(j, "force_update", r.force_update);
    ReadField(j, "title", r.title);
    ReadField(j, "message", r.message);
    ReadField(j, "link", r.link);
}
void from_json(const nlohmann::json& j, ConfigRes& r) {
    RequireObject(j);
    ReadField(j, "error", r.error);
    // Without "config" the nested record keeps its defaults; a null there throws, being no object.
    if (auto it = j.find("config"); it != j.end()) from_json(*it, r.config);
}
void from_json(const nlohmann::json& j, VerifyReq& r) {
    RequireObject(j);
    ReadField(j, "device", r.device);
    ReadField(j, "device_id", r.device_id);
    ReadField(j, "verify_id", r.verify_id);
    ReadField(j, "verify_type", r.verify_type);
}
void from_json(const nlohmann::json& j, VerifyRes& r) {
    RequireObject(j);
    ReadField(j, "error", r.error);
    ReadField(j, "access_token", r.access_token);
}

}  // namespace Velqua
