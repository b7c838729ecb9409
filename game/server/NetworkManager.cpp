/*
 * Sends JSON packets to the game server and handles the answers. A packet goes out through a
 * pooled request object; a routine waits for it, lifts the cover, returns the object to the pool
 * and passes the text to the receive handler, whose result picks the success or fail callback. An
 * object sits in the in-use list from sending until Release, then in the available list until a
 * later send takes it. Stored packets are sent the same way but have their own routine, without
 * cover, popup or callbacks.
 */
#include "game/server/NetworkManager.h"

#include <fmt/format.h>

#include <algorithm>

#include "game/save/LocalPacketManager.h"
#include "game/server/AccessToken.h"
#include "game/shell/Debug.h"
#include "game/shell/GameConfig.h"
#include "game/shell/VelqSDK.h"
#include "game/ui/CoverManager.h"
#include "game/ui/LocalText.h"
#include "game/ui/PopupCommon.h"
#include "game/ui/PopupManager.h"

namespace Velqua {

std::string NetworkManager::ServerUrl() {
    return _serverOverride ? *_serverOverride : std::string(GameConfig::GAME_SERVER_URL);
}

std::string NetworkManager::GetURI(E_Packet ePacket_) {
    switch (ePacket_) {
        case E_Packet::CONFIG:
            return "config";
        case E_Packet::VERIFY:
            return fmt::format("{0}/verify", CATEGORY_AUTH);
        case E_Packet::NONE:
            break;
    }
    return "";
}

// PacketFromPath compares stored file names with these texts, so changing one leaves packets
// already saved under the old name unrecognised.
const char* NetworkManager::PacketName(E_Packet ePacket_) {
    switch (ePacket_) {
        case E_Packet::NONE:
            return "NONE";
        case E_Packet::VERIFY:
            return "VERIFY";
        case E_Packet::CONFIG:
            return "CONFIG";
    }
    return "NONE";
}

std::optional<NetworkManager::E_Packet> NetworkManager::PacketFromPath(const std::string& strPath_) {
    size_t slash = strPath_.find_last_of('/');
    // "a/b/VERIFY.1.json" first becomes "VERIFY.1.json" and then, cut at its first dot, "VERIFY".
    // Without a slash the whole path is used, and without a dot the name stays as it is.
    std::string name = slash == std::string::npos ? strPath_ : strPath_.substr(slash + 1);
    name = name.substr(0, name.find('.'));
    for (E_Packet e : {E_Packet::NONE, E_Packet::VERIFY, E_Packet::CONFIG})
        if (name == PacketName(e)) return e;
    return std::nullopt;
}

void NetworkManager::SendAndWaitPacket(const std::string& strData_, E_Packet ePacket_,
                                       DelegateOnReceive onReceive_, DelegateOnSuccess onSuccess_,
                                       DelegateOnFail onFail_) {
    // With an expired token the packet and its callbacks go to AccessToken, before anything is
    // sent or covered here. The packets that fetch the token have to skip this check, or they
    // would wait for the very token they bring.
    if (!AccessToken::IsAccessTokenPacket(ePacket_) && AccessToken::Instance().IsExpire()) {
        AccessToken::Instance().SavePacketAndRequestAccesToken(strData_, ePacket_, std::move(onReceive_),
                                                               std::move(onSuccess_), std::move(onFail_));
        return;
    }
    // A refusal reaches the fail callback twice (the popup's button and the receive
    // handler's false); the caller hears it once.
    if (onFail_) {
        // Copies of the function share the flag through the shared_ptr, so the popup's copy and
        // the routine's copy see the same value. It is set before inner runs, so a call back into
        // the wrapper from there does nothing.
        onFail_ = [inner = std::move(onFail_), fired = std::make_shared<bool>(false)] {
            if (*fired) return;
            *fired = true;
            inner();
        };
    }
    std::shared_ptr<ServerRequest> request = SendPacketToServer(strData_, GetURI(ePacket_), ePacket_);
    // The key is taken before the counter moves on, so the first request holds the cover under
    // INT32_MIN and the second under INT32_MIN + 1. The routine gets the same key and lifts only
    // its own hold when requests overlap.
    auto eNetwork = static_cast<E_Network>(_nNetworkLoading);
    CoverManager::Instance()->ShowDelay(eNetwork, true, 0.5f);
    // The keys run from MIN upward; past MAX they start again at MIN instead of overflowing.
    _nNetworkLoading = _nNetworkLoading == INT32_MAX ? INT32_MIN : _nNetworkLoading + 1;
    VelqSDK::Instance()->StartRoutine(WaitForResponseRoutine(std::move(request), ePacket_, eNetwork,
                                                             std::move(onReceive_), std::move(onSuccess_),
                                                             std::move(onFail_)));
}

std::shared_ptr<ServerRequest> NetworkManager::GetHttpRequest(const std::string& strURL_) {
    if (!_listAvailableRequest.empty()) {
        // The object is taken off the list before use, so two sends cannot share it, and Clear
        // wipes the headers, body and answer of its last use.
        std::shared_ptr<ServerRequest> request = _listAvailableRequest.front();
        _listAvailableRequest.erase(_listAvailableRequest.begin());
        request->Clear(strURL_);
        return request;
    }
    return std::make_shared<ServerRequest>(strURL_);
}

std::shared_ptr<ServerRequest> NetworkManager::SendPacketToServer(const std::string& strData_,
                                                                  const std::string& strURI_,
                                                                  E_Packet ePacket_) {
    std::shared_ptr<ServerRequest> request = GetHttpRequest(fmt::format("{0}{1}", ServerUrl(), strURI_));
    _listUseRequest.push_back(request);
    request->SetHeader("Content-Type", "application/json");
    if (!AccessToken::IsAccessTokenPacket(ePacket_))
        request->AddHeader("Authorization", AccessToken::Instance().GetToken());
    request->SetMethodPost();
    request->SetRawData(strData_);
    request->Send();
    _lastRequest = request;
    return request;
}

// Objects are matched by pointer. A second release finds nothing in use and returns, and the check
// on the available list keeps an object from standing there twice and going to two sends.
void NetworkManager::Release(std::shared_ptr<ServerRequest> request_) {
    auto it = std::find(_listUseRequest.begin(), _listUseRequest.end(), request_);
    if (it == _listUseRequest.end()) return;
    _listUseRequest.erase(it);
    if (std::find(_listAvailableRequest.begin(), _listAvailableRequest.end(), request_) ==
        _listAvailableRequest.end())
        _listAvailableRequest.push_back(request_);
}

// The parameters are values because the routine goes on after its caller has returned; references
// would dangle at the first suspension.
Engine::Task NetworkManager::WaitForResponseRoutine(std::shared_ptr<ServerRequest> request_,
                                                    E_Packet ePacket_, E_Network eNetwork_,
                                                    DelegateOnReceive onReceive_,
                                                    DelegateOnSuccess onSuccess_, DelegateOnFail onFail_) {
    // The frame keeps the request alive; the predicate only looks at it (an owning copy in
    // a temporary of the co_await lost a reference under GCC 12).
    const ServerRequest* watched = request_.get();
    co_await Engine::WaitUntil([watched] { return watched->isDone(); });
    if (CoverManager* cover = CoverManager::InstanceIfExists()) cover->Hide(eNetwork_);
    // From here on the pool may hand the object out again, so its state and text are read before a
    // handler gets the chance to send another packet and clear it.
    Release(request_);
    if (!request_->hasResponse()) {
        Debug::LogWarning(fmt::format("server request {} ended {}: {}", PacketName(ePacket_),
                                      ServerRequest::StateName(request_->state()), request_->exception()));
        ExecuteError(ePacket_, -1, request_.get(), std::move(onFail_));
        co_return;
    }
    std::string text = request_->responseText();
    // A finished request with an empty body counts as a failure too; for packets other than CONFIG
    // the popup then shows "Finished" as the state.
    if (text.empty()) {
        ExecuteError(ePacket_, -1, request_.get(), std::move(onFail_));
        co_return;
    }
    if (!onReceive_) co_return;
    // onFail_ goes along so that CheckError can give a copy to the popup; a false result still
    // runs it here at once, without waiting for the button.
    if (onReceive_(text, ePacket_, onFail_)) {
        if (onSuccess_) onSuccess_();
    } else if (onFail_) {
        onFail_();
    }
}

// Both callbacks are null, and ExecuteError is silent for CONFIG, so a failed configuration
// request shows the player nothing.
void NetworkManager::Config() {
    ConfigReq req;
    req.device = "android";
    SendAndWaitPacket(
        req, E_Packet::CONFIG,
        [this](const std::string& s, E_Packet e, const DelegateOnFail& f) { return OnConfig(s, e, f); },
        nullptr, nullptr);
}

bool NetworkManager::OnConfig(const std::string& strData_, E_Packet ePacket_, const DelegateOnFail& onFail_) {
    ConfigRes res;
    if (!TryGetPacketFromString(strData_, res)) return false;
    if (CheckError(res.error, ePacket_, onFail_)) return false;
    return true;
}

void NetworkManager::Verify(DelegateOnSuccess onSuccess_, DelegateOnFail onFail_) {
    VerifyReq req;
    req.device = "android";
    req.device_id = "device_id";
    req.verify_id = "verify_id";
    req.verify_type = "verify_type";
    SendAndWaitPacket(
        req, E_Packet::VERIFY,
        [this](const std::string& s, E_Packet e, const DelegateOnFail& f) { return OnVerify(s, e, f); },
        std::move(onSuccess_), std::move(onFail_));
}

// Text that cannot be read fails without a popup, while a server error shows one; in both cases
// the false result makes the waiting routine run the fail callback.
bool NetworkManager::OnVerify(const std::string& strData_, E_Packet ePacket_, const DelegateOnFail& onFail_) {
    VerifyRes res;
    if (!TryGetPacketFromString(strData_, res)) return false;
    if (CheckError(res.error, ePacket_, onFail_)) return false;
    // A token whose times cannot be read would only expire at once and be asked for again.
    return AccessToken::Instance().SetData(res.access_token);
}

void NetworkManager::ExecuteError(E_Packet ePacket_, int nErrorCode_, const ServerRequest* request_,
                                  DelegateOnFail onFail_) {
    if (ePacket_ == E_Packet::CONFIG) return;
    // A refusal in the server's answer has no request state to name; its code stands there.
    std::string first =
        request_ ? ServerRequest::StateName(request_->state()) : fmt::format("error {}", nErrorCode_);
    std::string text = fmt::format("{0}\n{1}", first, LocalText::Get("130000"));
    if (PopupCommon* popup = PopupManager::Instance()->Show<PopupCommon>()) {
        popup->OneButton(text, [onFail_ = std::move(onFail_)] {
            if (onFail_) onFail_();
        });
    }
}

bool NetworkManager::CheckError(int nErrorCode_, E_Packet ePacket_, DelegateOnFail onFail_) {
    if (nErrorCode_ <= 0) return false;
    ExecuteError(ePacket_, nErrorCode_, nullptr, std::move(onFail_));
    return true;
}

void NetworkManager::SendLocalPacket(const std::string& strPath_, const nlohmann::ordered_json& objData_) {
    std::optional<E_Packet> ePacket = PacketFromPath(strPath_);
    // A file whose name is no packet kind is left alone, neither sent nor deleted.
    if (!ePacket) return;
    SendLocalPacket(strPath_, objData_.dump(), *ePacket);
}

void NetworkManager::SendLocalPacket(const std::string& strPath_, const std::string& strData_,
                                     E_Packet ePacket_) {
    // Without a valid token the packet stays stored for a later attempt.
    if (!AccessToken::IsAccessTokenPacket(ePacket_) && AccessToken::Instance().IsExpire()) return;
    std::shared_ptr<ServerRequest> request = SendPacketToServer(strData_, GetURI(ePacket_), ePacket_);
    VelqSDK::Instance()->StartRoutine(WaitLocalPacketRoutine(std::move(request), strPath_));
}

Engine::Task NetworkManager::WaitLocalPacketRoutine(std::shared_ptr<ServerRequest> request_,
                                                    std::string strPath_) {
    // The frame keeps the request alive; the predicate only looks at it (an owning copy in
    // a temporary of the co_await lost a reference under GCC 12).
    const ServerRequest* watched = request_.get();
    co_await Engine::WaitUntil([watched] { return watched->isDone(); });
    Release(request_);
    // Whatever the server answered, it has the packet.
    if (request_->state() == ServerRequest::E_State::Finished)
        LocalPacketManager::Instance().Delete(strPath_);
}

}  // namespace Velqua
