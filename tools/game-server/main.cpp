// The game's server: answers the configuration request and issues access tokens (JSON Web
// Tokens signed with HS256) on POST config and POST auth/verify. Every answer is a JSON
// record with an "error" field: 0 when the request was taken, 1 or more when it was refused
// (the code says why). The signing secret comes from the environment and nowhere else.
//
// Usage: velqua-game-server [--host ADDRESS] [--port PORT] [--token-lifetime SECONDS]
//   VELQUA_GAME_SERVER_SECRET  the signing secret (required)
// Prints "listening on http://ADDRESS:PORT/" on standard output once it takes requests
// (--port 0 takes a free port), and one line per request on standard error.
#include <httplib.h>
#include <jwt.h>
#include <signal.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <thread>

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

constexpr const char* SECRET_VARIABLE = "VELQUA_GAME_SERVER_SECRET";
// Requests are a few short texts; anything larger is refused unread.
constexpr size_t MAX_BODY_BYTES = 16 * 1024;
constexpr size_t MAX_HEADER_COUNT = 32;
constexpr size_t MAX_FIELD_BYTES = 128;
constexpr long MAX_TOKEN_LIFETIME = 30L * 24 * 3600;

// The codes of refused requests.
enum Error : int {
    OK = 0,
    FIELDS = 1,        // a field is missing, empty, too long or not a text
    NOT_JSON = 2,      // the body is not a JSON object
    TOO_LARGE = 3,     // the body is over MAX_BODY_BYTES
    NOT_FOUND = 4,     // no such path, or not POST
    HEADERS = 5,       // too many headers
    CONTENT_TYPE = 6,  // not application/json
    INTERNAL = 7,      // the token could not be made
};

struct Settings {
    std::string host = "127.0.0.1";
    int port = 8080;
    long tokenLifetime = 3600;
    std::string secret;
};

void Usage(std::FILE* out) {
    std::fprintf(out,
                 "usage: velqua-game-server [--host ADDRESS] [--port PORT] [--token-lifetime SECONDS]\n"
                 "  --host ADDRESS            address to listen on (default 127.0.0.1)\n"
                 "  --port PORT               port to listen on, 0 for any free one (default 8080)\n"
                 "  --token-lifetime SECONDS  how long an access token is valid, 1 to %ld (default 3600)\n"
                 "  --help                    this text\n"
                 "The signing secret of the tokens is read from %s; without it the server does not start.\n",
                 MAX_TOKEN_LIFETIME, SECRET_VARIABLE);
}

std::optional<long> ParseNumber(const std::string& text, long lo, long hi) {
    if (text.empty() || text.size() > 12) return std::nullopt;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    long v = std::stol(text);
    if (v < lo || v > hi) return std::nullopt;
    return v;
}

// Line breaks and other control bytes of a request never reach the log as they came.
std::string ForLog(const std::string& text) {
    std::string out;
    for (char c : text.substr(0, 200)) {
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", u);
            out += buf;
        } else {
            out += c;
        }
    }
    if (text.size() > 200) out += "...";
    return out;
}

void Answer(httplib::Response& res, int status, const ordered_json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

void Refuse(httplib::Response& res, int status, Error error) {
    Answer(res, status, ordered_json{{"error", static_cast<int>(error)}});
}

bool IsJsonContent(const httplib::Request& req) {
    std::string type = req.get_header_value("Content-Type");
    for (char& c : type) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return type == "application/json" || type.starts_with("application/json;");
}

// The request's JSON object, or none with the refusal already written.
std::optional<json> ReadBody(const httplib::Request& req, httplib::Response& res) {
    if (!IsJsonContent(req)) {
        Refuse(res, 415, CONTENT_TYPE);
        return std::nullopt;
    }
    json body = json::parse(req.body, nullptr, false);
    if (body.is_discarded() || !body.is_object()) {
        Refuse(res, 400, NOT_JSON);
        return std::nullopt;
    }
    return body;
}

// A text field of at most MAX_FIELD_BYTES; required ones must not be empty.
std::optional<std::string> Field(const json& body, const char* key, bool required) {
    auto it = body.find(key);
    if (it == body.end()) {
        if (required) return std::nullopt;
        return std::string();
    }
    if (!it->is_string()) return std::nullopt;
    std::string v = it->get<std::string>();
    if (v.size() > MAX_FIELD_BYTES || (required && v.empty())) return std::nullopt;
    return v;
}

std::string RandomId() {
    std::random_device rd;
    std::string out;
    for (int i = 0; i < 4; ++i) {
        char buf[9];
        std::snprintf(buf, sizeof buf, "%08x", static_cast<unsigned>(rd()));
        out += buf;
    }
    return out;
}

struct JwtDeleter {
    void operator()(jwt_t* j) const { jwt_free(j); }
};
using Jwt = std::unique_ptr<jwt_t, JwtDeleter>;

std::optional<std::string> IssueToken(const Settings& s, const std::string& subject) {
    jwt_t* raw = nullptr;
    if (jwt_new(&raw) != 0) return std::nullopt;
    Jwt token(raw);
    long now = static_cast<long>(std::time(nullptr));
    if (jwt_add_grant_int(token.get(), "iat", now) != 0 ||
        jwt_add_grant_int(token.get(), "exp", now + s.tokenLifetime) != 0 ||
        jwt_add_grant(token.get(), "sub", subject.c_str()) != 0 ||
        jwt_add_grant(token.get(), "jti", RandomId().c_str()) != 0 ||
        jwt_set_alg(token.get(), JWT_ALG_HS256, reinterpret_cast<const unsigned char*>(s.secret.data()),
                    static_cast<int>(s.secret.size())) != 0)
        return std::nullopt;
    char* text = jwt_encode_str(token.get());
    if (!text) return std::nullopt;
    std::string out(text);
    std::free(text);
    return out;
}

// "none", "valid" or "invalid": whether the request carried a bearer token this server
// signed and that has not expired. The token itself is never logged.
const char* BearerState(const Settings& s, const httplib::Request& req) {
    if (!req.has_header("Authorization")) return "none";
    std::string value = req.get_header_value("Authorization");
    constexpr std::string_view prefix = "Bearer ";
    if (!value.starts_with(prefix) || value.size() > 8192) return "invalid";
    std::string token = value.substr(prefix.size());
    jwt_t* raw = nullptr;
    if (jwt_decode(&raw, token.c_str(), reinterpret_cast<const unsigned char*>(s.secret.data()),
                   static_cast<int>(s.secret.size())) != 0 ||
        !raw)
        return "invalid";
    Jwt decoded(raw);
    if (jwt_get_alg(decoded.get()) != JWT_ALG_HS256) return "invalid";
    long exp = jwt_get_grant_int(decoded.get(), "exp");
    if (exp <= static_cast<long>(std::time(nullptr))) return "expired";
    return "valid";
}

void OnConfig(const httplib::Request& req, httplib::Response& res) {
    std::optional<json> body = ReadBody(req, res);
    if (!body) return;
    std::optional<std::string> device = Field(*body, "device", true);
    std::optional<std::string> deviceId = Field(*body, "device_id", false);
    if (!device || !deviceId || !Field(*body, "verify_type", false) || !Field(*body, "verify_id", false)) {
        Refuse(res, 400, FIELDS);
        return;
    }
    ordered_json config = {{"device", *device}, {"device_id", *deviceId}, {"version", 1}, {"force_update", 0},
                           {"title", ""},       {"message", ""},          {"link", ""}};
    Answer(res, 200, ordered_json{{"error", 0}, {"config", config}});
}

void OnVerify(const Settings& s, const httplib::Request& req, httplib::Response& res) {
    std::optional<json> body = ReadBody(req, res);
    if (!body) return;
    std::optional<std::string> device = Field(*body, "device", true);
    std::optional<std::string> deviceId = Field(*body, "device_id", true);
    if (!device || !deviceId || !Field(*body, "verify_id", true) || !Field(*body, "verify_type", true)) {
        Refuse(res, 400, FIELDS);
        return;
    }
    std::optional<std::string> token = IssueToken(s, *deviceId);
    if (!token) {
        Refuse(res, 500, INTERNAL);
        return;
    }
    Answer(res, 200, ordered_json{{"error", 0}, {"access_token", *token}});
}

}  // namespace

int main(int argc, char** argv) {
    Settings s;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
        if (a == "--help" || a == "-h") {
            Usage(stdout);
            return 0;
        } else if (a == "--host") {
            s.host = value();
            if (s.host.empty()) {
                std::fprintf(stderr, "velqua-game-server: --host needs an address\n");
                return 2;
            }
        } else if (a == "--port") {
            std::optional<long> port = ParseNumber(value(), 0, 65535);
            if (!port) {
                std::fprintf(stderr, "velqua-game-server: --port needs a number from 0 to 65535\n");
                return 2;
            }
            s.port = static_cast<int>(*port);
        } else if (a == "--token-lifetime") {
            std::optional<long> seconds = ParseNumber(value(), 1, MAX_TOKEN_LIFETIME);
            if (!seconds) {
                std::fprintf(stderr, "velqua-game-server: --token-lifetime needs seconds from 1 to %ld\n",
                             MAX_TOKEN_LIFETIME);
                return 2;
            }
            s.tokenLifetime = *seconds;
        } else {
            std::fprintf(stderr, "velqua-game-server: unknown argument %s\n", ForLog(a).c_str());
            Usage(stderr);
            return 2;
        }
    }
    const char* secret = std::getenv(SECRET_VARIABLE);
    if (!secret || !*secret) {
        std::fprintf(stderr,
                     "velqua-game-server: %s is not set; refusing to start without a signing secret\n",
                     SECRET_VARIABLE);
        return 2;
    }
    s.secret = secret;

    // Termination signals are taken by one thread that stops the server cleanly.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    httplib::Server server;
    server.set_payload_max_length(MAX_BODY_BYTES);
    server.set_read_timeout(5, 0);
    server.set_write_timeout(5, 0);
    server.set_keep_alive_max_count(100);
    server.set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
        if (req.headers.size() > MAX_HEADER_COUNT) {
            Refuse(res, 431, HEADERS);
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    server.Post("/config", [](const httplib::Request& req, httplib::Response& res) { OnConfig(req, res); });
    server.Post("/auth/verify",
                [&s](const httplib::Request& req, httplib::Response& res) { OnVerify(s, req, res); });
    // Every other answer that carries no record of its own (unknown paths, other methods,
    // bodies over the limit) gets one with a code.
    server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (!res.body.empty()) return;
        Error e = res.status == 413 ? TOO_LARGE : res.status == 400 ? NOT_JSON : NOT_FOUND;
        res.set_content(ordered_json{{"error", static_cast<int>(e)}}.dump(), "application/json");
    });
    server.set_logger([&s](const httplib::Request& req, const httplib::Response& res) {
        std::fprintf(stderr, "%s %s -> %d (%zu bytes in, token: %s)\n", ForLog(req.method).c_str(),
                     ForLog(req.path).c_str(), res.status, req.body.size(), BearerState(s, req));
        std::fflush(stderr);
    });

    int port = s.port;
    if (s.port == 0) {
        port = server.bind_to_any_port(s.host);
    } else if (!server.bind_to_port(s.host, s.port)) {
        port = -1;
    }
    if (port <= 0) {
        std::fprintf(stderr, "velqua-game-server: cannot listen on %s:%d\n", ForLog(s.host).c_str(), s.port);
        return 1;
    }
    std::thread stopper([&server, signals] {
        int sig = 0;
        sigwait(&signals, &sig);
        server.stop();
    });
    std::printf("listening on http://%s:%d/\n", s.host.c_str(), port);
    std::fflush(stdout);
    server.listen_after_bind();
    // Wakes the signal thread when the server ended on its own.
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    return 0;
}
