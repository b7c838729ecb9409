/*
 * Wraps one web request and works out its state from whether Send was called and what the engine
 * request reports, instead of storing it. The order is construction or Clear, then headers, method
 * and body, then Send; the answer or the error text can be read once isDone is true.
 */
#include "game/server/ServerRequest.h"

namespace Velqua {

const char* ServerRequest::StateName(E_State e) {
    switch (e) {
        case E_State::Initial:
            return "Initial";
        case E_State::Queued:
            return "Queued";
        case E_State::Processing:
            return "Processing";
        case E_State::Finished:
            return "Finished";
        case E_State::Error:
            return "Error";
        case E_State::Aborted:
            return "Aborted";
        case E_State::ConnectionTimedOut:
            return "ConnectionTimedOut";
        case E_State::TimedOut:
            return "TimedOut";
    }
    return "Error";
}

void ServerRequest::Clear(std::string uri) {
    _uri = std::move(uri);
    _headers.clear();
    _body.clear();
    _bPost = false;
    _bSent = false;
    // Dropping the old engine request matters for reuse: while it is held, isDone would still
    // report the last answer.
    _request.reset();
}

void ServerRequest::SetHeader(const std::string& name, const std::string& value) {
    std::erase_if(_headers, [&](const auto& h) { return h.first == name; });
    _headers.emplace_back(name, value);
}

void ServerRequest::AddHeader(const std::string& name, const std::string& value) {
    _headers.emplace_back(name, value);
}

void ServerRequest::Send() {
    _bSent = true;
    Engine::WebRequestOptions options;
    // Server answers are small records; anything near this is not one.
    options.maxBytes = 1ull << 20;
    options.timeoutSeconds = 30;
    // Headers and body go out only with a POST; the other branch passes just the address.
    if (_bPost)
        _request = Engine::WebRequest::Post(_uri, {_headers, _body}, options);
    else
        _request = Engine::WebRequest::Get(_uri, options);
}

bool ServerRequest::isDone() const {
    // False before Send, so waiting on an unsent request does not end.
    return _request && _request->isDone();
}

ServerRequest::E_State ServerRequest::state() const {
    if (!_bSent) return E_State::Initial;
    if (!_request) return E_State::Queued;
    if (!_request->isDone()) return E_State::Processing;
    // The failure flags are read only once the request is done; the first that matches names the
    // result, and Error is left for the rest.
    if (_request->isNetworkError()) {
        if (_request->isAborted()) return E_State::Aborted;
        if (_request->isConnectTimedOut()) return E_State::ConnectionTimedOut;
        if (_request->isTimedOut()) return E_State::TimedOut;
        return E_State::Error;
    }
    return E_State::Finished;
}

bool ServerRequest::hasResponse() const {
    return state() == E_State::Finished;
}

std::string ServerRequest::responseText() const {
    if (!hasResponse()) return {};
    const auto& data = _request->data();
    return std::string(data.begin(), data.end());
}

std::string ServerRequest::exception() const {
    return _request && _request->isDone() ? _request->error() : std::string();
}

}  // namespace Velqua
