// One request object of the server layer: pointed at an address, given headers, a method
// and a body, then sent; it can be cleared and pointed somewhere else for the next request,
// so the layer keeps finished ones for reuse. Its final state names how it ended; the error
// popup shows that name.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/net/WebRequest.h"

namespace Velqua {

class ServerRequest {
public:
    enum class E_State {
        Initial,
        Queued,
        Processing,
        Finished,
        Error,
        Aborted,
        ConnectionTimedOut,
        TimedOut
    };
    static const char* StateName(E_State e);

    explicit ServerRequest(std::string uri) : _uri(std::move(uri)) {}

    // Forgets the headers, the body and the last response, and points the object at uri.
    void Clear(std::string uri);
    const std::string& uri() const { return _uri; }

    // Replaces every header of that name (or adds it).
    void SetHeader(const std::string& name, const std::string& value);
    void AddHeader(const std::string& name, const std::string& value);
    const std::vector<std::pair<std::string, std::string>>& headers() const { return _headers; }
    // Always POST: the only method the layer uses.
    void SetMethodPost() { _bPost = true; }
    void SetRawData(std::string body) { _body = std::move(body); }
    void Send();

    E_State state() const;
    bool isDone() const;
    // True for the states a request ends in.
    bool isFinalState() const { return isDone(); }
    // The response body as text; empty until finished or when nothing came back.
    std::string responseText() const;
    bool hasResponse() const;
    std::string exception() const;

private:
    std::string _uri;
    std::vector<std::pair<std::string, std::string>> _headers;
    std::string _body;
    bool _bPost = false;
    bool _bSent = false;
    std::shared_ptr<Engine::WebRequest> _request;
};

}  // namespace Velqua
