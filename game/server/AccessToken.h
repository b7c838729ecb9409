// The bearer token every request carries but the token and configuration requests. It
// expires by the token's own times: its issue time plus the real time passed since it was
// stored, against its expiry, so a wrong device clock changes nothing. Requests made while
// there is no valid token wait here while one is fetched; only the latest is sent then.
// The token comes from outside: a payload that cannot be read counts as expired.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/server/NetworkManager.h"
#include "game/shell/Singleton.h"

namespace Velqua {

struct WaitPacketItem {
    std::string data;
    NetworkManager::E_Packet ePacket = NetworkManager::E_Packet::NONE;
    NetworkManager::DelegateOnReceive onReceive;
    NetworkManager::DelegateOnSuccess onSuccess;
    NetworkManager::DelegateOnFail onFail;
};

class AccessToken : public Singleton<AccessToken> {
public:
    enum class E_State { NONE, VALID, EXPIRED };
    // The longest token taken; real ones are a few hundred bytes.
    static constexpr size_t MAX_TOKEN_LENGTH = 8192;

    int iat = 0;
    int exp = 0;

    static bool IsAccessTokenPacket(NetworkManager::E_Packet ePacket_);
    bool IsExpire() const;
    const std::string& GetToken() const { return _strToken; }
    // Stores the token; false (and logged) when its payload gives no usable times, and the
    // token then counts as expired.
    bool SetData(const std::string& str_);
    void SavePacketAndRequestAccesToken(const std::string& strData_, NetworkManager::E_Packet ePacket_,
                                        NetworkManager::DelegateOnReceive onReceive_,
                                        NetworkManager::DelegateOnSuccess onSuccess_,
                                        NetworkManager::DelegateOnFail onFail_);
    void OnSuccess();
    void OnFail();
    void OnCommon();

    E_State state() const;
    static const char* StateName(E_State e);
    bool isLoading() const { return _bLoading; }
    size_t waitCount() const { return _listWaitPacketItem.size(); }

    struct Times {
        int iat;
        int exp;
    };
    // The issue and expiry times of a token's payload, or none with the reason.
    static std::optional<Times> DecodePayload(const std::string& token, std::string& reason);

private:
    std::string _strToken;
    bool _bReadable = false;
    double _nTokenSaveSeconds = 0;
    std::vector<WaitPacketItem> _listWaitPacketItem;
    bool _bLoading = false;
};

}  // namespace Velqua
