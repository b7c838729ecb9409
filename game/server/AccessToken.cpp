/*
 * Holds the bearer token with its two times, and parks requests until a token fetch ends. SetData
 * runs DecodePayload and stores the times with the moment of storing; IsExpire and state() work
 * from those fields on each call. SavePacketAndRequestAccesToken starts one Verify for the whole
 * waiting list. Its answer arrives through OnSuccess or OnFail, which both reset the waiting state
 * through OnCommon before calling out.
 */
#include "game/server/AccessToken.h"

#include <fmt/format.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/Time.h"
#include "engine/crypto/ReceiptSignature.h"
#include "game/shell/Debug.h"

namespace Velqua {

namespace {

// A whole number of seconds that fits the fields.
std::optional<int> ReadSeconds(const nlohmann::json& payload, const char* key) {
    // The JSON library counts an unsigned number as an integer too, so the unsigned test comes
    // first. The range is checked before narrowing to int: 2147483647 passes, while 2147483648,
    // -1, 3600.5 and a quoted number give none.
    auto it = payload.find(key);
    if (it == payload.end()) return std::nullopt;
    if (it->is_number_unsigned()) {
        uint64_t v = it->get<uint64_t>();
        if (v <= static_cast<uint64_t>(INT32_MAX)) return static_cast<int>(v);
    } else if (it->is_number_integer()) {
        int64_t v = it->get<int64_t>();
        if (v >= 0 && v <= INT32_MAX) return static_cast<int>(v);
    }
    return std::nullopt;
}

}  // namespace

bool AccessToken::IsAccessTokenPacket(NetworkManager::E_Packet ePacket_) {
    return ePacket_ == NetworkManager::E_Packet::VERIFY || ePacket_ == NetworkManager::E_Packet::CONFIG;
}

bool AccessToken::IsExpire() const {
    if (_strToken.empty() || !_bReadable) return true;
    double elapsed = Engine::Time::realtimeSinceStartup() - _nTokenSaveSeconds;
    // With iat 1000 and exp 4600 the token lasts 3600 seconds from storing; at exactly 3600 it is
    // still valid, since the comparison is strict.
    return static_cast<double>(iat) + elapsed > static_cast<double>(exp);
}

std::optional<AccessToken::Times> AccessToken::DecodePayload(const std::string& token, std::string& reason) {
    if (token.empty()) {
        reason = "empty token";
        return std::nullopt;
    }
    if (token.size() > MAX_TOKEN_LENGTH) {
        reason = fmt::format("token of {} bytes is longer than {}", token.size(), MAX_TOKEN_LENGTH);
        return std::nullopt;
    }
    if (std::count(token.begin(), token.end(), '.') != 2) {
        reason = "not three parts separated by '.'";
        return std::nullopt;
    }
    size_t first = token.find('.');
    size_t second = token.find('.', first + 1);
    std::string part = token.substr(first + 1, second - first - 1);
    // Tokens are written in the address-safe alphabet without padding; the plain alphabet
    // is taken too.
    for (char& c : part) {
        if (c == '-')
            c = '+';
        else if (c == '_')
            c = '/';
        else if (c == '=') {
            reason = "padding inside the payload";
            return std::nullopt;
        }
    }
    // Base64 packs 3 bytes into 4 characters, so a single leftover character cannot hold a whole
    // byte. Other remainders are padded: 10 characters gain two equals signs, 11 gain one.
    if (part.size() % 4 == 1) {
        reason = "payload length is not base64";
        return std::nullopt;
    }
    while (part.size() % 4 != 0) part += '=';
    std::optional<std::string> bytes = Engine::ReceiptSignature::Base64Decode(part);
    if (!bytes) {
        reason = "payload is not base64";
        return std::nullopt;
    }
    // With exceptions switched off, malformed text gives a discarded value, tested below, instead
    // of a throw.
    nlohmann::json payload = nlohmann::json::parse(*bytes, nullptr, false);
    if (payload.is_discarded() || !payload.is_object()) {
        reason = "payload is not a JSON object";
        return std::nullopt;
    }
    std::optional<int> nIat = ReadSeconds(payload, "iat");
    std::optional<int> nExp = ReadSeconds(payload, "exp");
    if (!nIat || !nExp) {
        reason = "iat or exp missing or not a whole number of seconds in range";
        return std::nullopt;
    }
    if (*nExp <= *nIat) {
        reason = "exp is not after iat";
        return std::nullopt;
    }
    return Times{*nIat, *nExp};
}

bool AccessToken::SetData(const std::string& str_) {
    std::string reason;
    std::optional<Times> times = DecodePayload(str_, reason);
    // The token is a credential: the log names only why it was not taken.
    if (!times) Debug::LogError("access token unreadable: " + reason);
    iat = times ? times->iat : 0;
    exp = times ? times->exp : 0;
    _bReadable = times.has_value();
    // The prefix goes on even when the token is unreadable, so _strToken is then non-empty and
    // state() gives EXPIRED, not NONE.
    _strToken = fmt::format("Bearer {0}", str_);
    _nTokenSaveSeconds = Engine::Time::realtimeSinceStartup();
    return _bReadable;
}

void AccessToken::SavePacketAndRequestAccesToken(const std::string& strData_,
                                                 NetworkManager::E_Packet ePacket_,
                                                 NetworkManager::DelegateOnReceive onReceive_,
                                                 NetworkManager::DelegateOnSuccess onSuccess_,
                                                 NetworkManager::DelegateOnFail onFail_) {
    _listWaitPacketItem.push_back(
        {strData_, ePacket_, std::move(onReceive_), std::move(onSuccess_), std::move(onFail_)});
    // Three requests parked during one fetch call Verify once. The flag goes up before Verify, so
    // a request parked within that call only joins the list.
    if (_bLoading) return;
    _bLoading = true;
    // This instance answers even when a reconnect has put a new one in its place.
    NetworkManager::Instance().Verify([this] { OnSuccess(); }, [this] { OnFail(); });
}

void AccessToken::OnSuccess() {
    std::optional<WaitPacketItem> last;
    if (!_listWaitPacketItem.empty()) last = std::move(_listWaitPacketItem.back());
    // The item is moved out before OnCommon empties the list. OnCommon also lowers _bLoading, so a
    // request parked again during the re-send can start a new fetch.
    OnCommon();
    // The list is cleared first: the re-sent request may be parked again in this call.
    if (last && last->onReceive)
        NetworkManager::Instance().SendAndWaitPacket(last->data, last->ePacket, std::move(last->onReceive),
                                                     std::move(last->onSuccess), std::move(last->onFail));
}

void AccessToken::OnFail() {
    NetworkManager::DelegateOnFail onFail;
    if (!_listWaitPacketItem.empty()) onFail = std::move(_listWaitPacketItem.front().onFail);
    // The callback is held in a local and runs after the reset, so a request it parks enters a
    // fresh list instead of being cleared with the old one.
    OnCommon();
    if (onFail) onFail();
}

void AccessToken::OnCommon() {
    _bLoading = false;
    _listWaitPacketItem.clear();
}

AccessToken::E_State AccessToken::state() const {
    if (_strToken.empty()) return E_State::NONE;
    return IsExpire() ? E_State::EXPIRED : E_State::VALID;
}

const char* AccessToken::StateName(E_State e) {
    switch (e) {
        case E_State::NONE:
            return "none";
        case E_State::VALID:
            return "valid";
        case E_State::EXPIRED:
            return "expired";
    }
    return "none";
}

}  // namespace Velqua
