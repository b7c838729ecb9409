// The records the game and its server exchange as JSON objects. Writing lists the fields
// in declaration order under their own names; reading takes the fields that are there and
// keeps the defaults of the missing ones, and a field of the wrong kind (a text for a
// number, a number out of the int range) makes the whole text unreadable.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace Velqua {

struct ConfigReq {
    std::string device;
    std::string device_id;
    std::string verify_type;
    std::string verify_id;
};

struct ConfigResData {
    std::string device;
    std::string device_id;
    int version = 0;
    int force_update = 0;
    std::string title;
    std::string message;
    std::string link;
};

struct ConfigRes {
    int error = 0;
    ConfigResData config;
};

// The same identity as ConfigReq, with the last two fields the other way round.
struct VerifyReq {
    std::string device;
    std::string device_id;
    std::string verify_id;
    std::string verify_type;
};

struct VerifyRes {
    int error = 0;
    std::string access_token;  // a JSON Web Token
};

void to_json(nlohmann::ordered_json& j, const ConfigReq& r);
void to_json(nlohmann::ordered_json& j, const ConfigResData& r);
void to_json(nlohmann::ordered_json& j, const ConfigRes& r);
void to_json(nlohmann::ordered_json& j, const VerifyReq& r);
void to_json(nlohmann::ordered_json& j, const VerifyRes& r);
// Throw nlohmann::json::type_error on a field of the wrong kind.
void from_json(const nlohmann::json& j, ConfigReq& r);
void from_json(const nlohmann::json& j, ConfigResData& r);
void from_json(const nlohmann::json& j, ConfigRes& r);
void from_json(const nlohmann::json& j, VerifyReq& r);
void from_json(const nlohmann::json& j, VerifyRes& r);

}  // namespace Velqua
