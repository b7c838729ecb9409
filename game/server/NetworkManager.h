// The game's layer for JSON requests to its game server: posts a body to a path under the
// server's base address (a build setting), holds the input cover while it waits, hands the
// answer to the request's receive handler and shows a one-button notice when the request
// fails. Requests other than the token and configuration requests carry the bearer token
// of AccessToken, which fetches a new one first when it has expired. Stored packets go
// through the same layer and are deleted once the server has taken them.
#pragma once

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/tasks/Task.h"
#include "game/server/ServerPackets.h"
#include "game/server/ServerRequest.h"
#include "game/shell/Singleton.h"

namespace Velqua {

class NetworkManager : public Singleton<NetworkManager> {
public:
    enum class E_Packet { NONE = 0, VERIFY = 1, CONFIG = 2 };
    // The cover keys of requests: each request holds the cover under a value of its own.
    enum class E_Network : int32_t { MIN = INT32_MIN, MAX = INT32_MAX };

    using DelegateOnSuccess = std::function<void()>;
    using DelegateOnFail = std::function<void()>;
    // True when the answer was good.
    using DelegateOnReceive =
        std::function<bool(const std::string& strData_, E_Packet ePacket_, const DelegateOnFail& onFail_)>;

    static constexpr const char* CATEGORY_AUTH = "auth";

    template <class T>
    void SendAndWaitPacket(const T& data_, E_Packet ePacket_, DelegateOnReceive onReceive_,
                           DelegateOnSuccess onSuccess_, DelegateOnFail onFail_) {
        SendAndWaitPacket(nlohmann::ordered_json(data_).dump(), ePacket_, std::move(onReceive_),
                          std::move(onSuccess_), std::move(onFail_));
    }
    void SendAndWaitPacket(const std::string& strData_, E_Packet ePacket_, DelegateOnReceive onReceive_,
                           DelegateOnSuccess onSuccess_, DelegateOnFail onFail_);
    std::shared_ptr<ServerRequest> SendPacketToServer(const std::string& strData_, const std::string& strURI_,
                                                      E_Packet ePacket_);

    void Config();
    bool OnConfig(const std::string& strData_, E_Packet ePacket_, const DelegateOnFail& onFail_);
    void Verify(DelegateOnSuccess onSuccess_, DelegateOnFail onFail_);
    bool OnVerify(const std::string& strData_, E_Packet ePacket_, const DelegateOnFail& onFail_);

    // The failure notice: nothing for CONFIG, else the one-button popup whose button runs
    // onFail_. request_ is none for a refusal the server reported in its answer.
    void ExecuteError(E_Packet ePacket_, int nErrorCode_, const ServerRequest* request_,
                      DelegateOnFail onFail_);
    // True (and the notice shown) for a server error code of 1 or more.
    bool CheckError(int nErrorCode_, E_Packet ePacket_, DelegateOnFail onFail_);

    // Parses the text into the record; on failure the record is back at its defaults.
    template <class T>
    static bool TryGetPacketFromString(const std::string& strData_, T& packet_) {
        nlohmann::json document = nlohmann::json::parse(strData_, nullptr, false);
        if (!document.is_discarded()) {
            try {
                T parsed;
                from_json(document, parsed);
                packet_ = std::move(parsed);
                return true;
            } catch (const nlohmann::json::exception&) {
            }
        }
        packet_ = T{};
        return false;
    }

    // Sends a stored packet; its kind is its file name. Deleted once the server took it.
    void SendLocalPacket(const std::string& strPath_, const nlohmann::ordered_json& objData_);
    void SendLocalPacket(const std::string& strPath_, const std::string& strData_, E_Packet ePacket_);

    static std::string GetURI(E_Packet ePacket_);
    // The kind a stored packet's path names: the file name up to its first ".".
    static std::optional<E_Packet> PacketFromPath(const std::string& strPath_);
    static const char* PacketName(E_Packet ePacket_);

    // The server's base address: the build setting, or what a test set.
    static std::string ServerUrl();
    static void SetServerUrlForTest(std::optional<std::string> url) { _serverOverride = std::move(url); }

    // For tests and dumps.
    size_t availableRequestCount() const { return _listAvailableRequest.size(); }
    size_t useRequestCount() const { return _listUseRequest.size(); }
    int32_t nextCoverKey() const { return _nNetworkLoading; }
    // The last request sent (tests read the headers it went with).
    const std::shared_ptr<ServerRequest>& lastRequest() const { return _lastRequest; }

private:
    std::shared_ptr<ServerRequest> GetHttpRequest(const std::string& strURL_);
    void Release(std::shared_ptr<ServerRequest> request_);
    Engine::Task WaitForResponseRoutine(std::shared_ptr<ServerRequest> request_, E_Packet ePacket_,
                                        E_Network eNetwork_, DelegateOnReceive onReceive_,
                                        DelegateOnSuccess onSuccess_, DelegateOnFail onFail_);
    Engine::Task WaitLocalPacketRoutine(std::shared_ptr<ServerRequest> request_, std::string strPath_);

    std::vector<std::shared_ptr<ServerRequest>> _listAvailableRequest;
    std::vector<std::shared_ptr<ServerRequest>> _listUseRequest;
    int32_t _nNetworkLoading = static_cast<int32_t>(E_Network::MIN);
    std::shared_ptr<ServerRequest> _lastRequest;
    static inline std::optional<std::string> _serverOverride;
};

}  // namespace Velqua
