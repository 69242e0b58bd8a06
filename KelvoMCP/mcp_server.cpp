/*
 * Answers JSON-RPC messages posted over HTTP by running the tools given at construction. start
 * picks a port, installs the two HTTP callbacks and publishes port and token in the discovery
 * file; stop undoes this. A request passes refusal on its head, then serve, which answers on the
 * loop thread or hands the work to tasks_. Both ways lead through answer, which splits batches,
 * and written to handleOne and callTool. The tool table and its listing are fixed after
 * construction, so several threads read them without a lock.
 */
#include "KelvoMCP/mcp_server.h"

#include "KelvoMCP/characters.h"
#include "KelvoMCP/mcp_discovery.h"
#include "KelvoMCP/tool_error.h"

#include <malloc.h>
#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <cmath>
#include <exception>

namespace kelvo::mcp {
namespace {

// Given when the client names no protocol version or one outside supportedVersions, so it has to
// stay in that list. A client asking for an unlisted version is offered this one rather than
// refused.
constexpr std::string_view kFallbackVersion = "2025-06-18";
constexpr std::size_t kTrimAfterBytes = 1'048'576;
// Bodies up to this size are read on the loop thread, and answered there
// when they call no tool: a ping costs no hop to another thread and back.
constexpr std::size_t kReadOnLoopBytes = 65'536;

// A Host header naming this machine's loopback interface, with or without a
// port. Any other name is a web page that had its name point here.
bool is_loopback_host(std::string_view host) {
    // Both branches leave in host either nothing or the part from the port's colon on. This
    // literal has 5 characters, so "[::1]:47320" leaves ":47320".
    if (host.starts_with("[::1]")) {
        host.remove_prefix(5);
    } else {
        // The last colon splits name and port: "LocalHost:47320" gives the name "localhost" and
        // leaves ":47320". Without a colon the whole text is the name and nothing is left. A
        // second colon stays in the name and fails the comparison.
        const auto colon = host.rfind(':');
        std::string name(host.substr(0, colon));
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (name != "127.0.0.1" && name != "localhost") return false;
        host.remove_prefix(colon == std::string_view::npos ? host.size() : colon);
    }
    if (host.empty()) return true;
    return host.size() > 1 && host[0] == ':' &&
           host.substr(1).find_first_not_of("0123456789") == std::string_view::npos;
}

// Compares in time that depends on the lengths only, so the token can't be
// guessed byte by byte from response times.
bool same_secret(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

// Whether the message, or one of a batch, runs a tool's handler.
bool calls_tool(const JSON& message) {
    const auto calls = [](const JSON& one) {
        const JSON* method = one["method"];
        return method && method->string() && *method->string() == "tools/call";
    };
    // One tools/call is enough to send a whole batch to a task thread, pings included, because a
    // batch gets a single reply.
    if (const JSON::Array* batch = message.array()) return std::ranges::any_of(*batch, calls);
    return calls(message);
}

// The text of a result whose value is already written: the members in the
// order JSON::data gives them.
std::string result_text(const JSON& id, std::string_view value) {
    // The value is spliced in unescaped, so it must already be valid JSON. An id of 7 and the
    // value {} give {"id":7,"jsonrpc":"2.0","result":{}}.
    const std::string idText = id.data();
    std::string out;
    out.reserve(32 + idText.size() + value.size());
    out.append(R"({"id":)").append(idText).append(R"(,"jsonrpc":"2.0","result":)").append(value).append("}");
    return out;
}

// Non-finite numbers become null, so one NaN costs one member, not the reply.
JSON finite_only(const JSON& value) {
    // A result of {"a":NaN,"b":[1,NaN]} comes out as {"a":null,"b":[1,null]}: containers are
    // rebuilt member by member, keeping keys and positions, and other values are returned as they
    // are.
    if (const auto n = value.number()) return std::isfinite(*n) ? value : JSON();
    if (const JSON::Array* elements = value.array()) {
        JSON::Array out;
        out.reserve(elements->size());
        for (const JSON& e : *elements) out.push_back(finite_only(e));
        return JSON(std::move(out));
    }
    if (const JSON::Object* members = value.object()) {
        JSON::Object out;
        for (const auto& [key, member] : *members) out.emplace(key, finite_only(member));
        return JSON(std::move(out));
    }
    return value;
}

}  // namespace

MCPServer::MCPServer(std::string name, std::string title, std::string version, std::string instructions,
                     std::vector<MCPTool> tools, MCPServerOptions options)
    : name_(std::move(name)),
      title_(std::move(title)),
      version_(std::move(version)),
      instructions_(std::move(instructions)),
      options_(std::move(options)) {
    JSON::Array listings;
    for (MCPTool& tool : tools) {
        // The listing is taken before the tool is moved into the map. Of two tools with one name
        // both would be listed, but emplace keeps only the first handler, hence the demand for
        // unique names.
        listings.push_back(tool.listing());
        tools_.emplace(tool.name, std::move(tool));
    }
    // The tools never change while the server lives: their list is made and
    // written once.
    toolsList_ = JSON::pairs({{"tools", JSON(std::move(listings))}});
    toolsListText_ = toolsList_.data();
}

MCPServer::~MCPServer() {
    stop();
}

const std::vector<std::string>& MCPServer::supportedVersions() {
    static const std::vector<std::string> versions{"2026-07-28", "2025-11-25", "2025-06-18", "2025-03-26",
                                                   "2024-11-05"};
    return versions;
}

std::expected<std::string, std::string> MCPServer::randomToken() {
    unsigned char bytes[32];
    std::size_t filled = 0;
    while (filled < sizeof bytes) {
        const ssize_t n = getrandom(bytes + filled, sizeof bytes - filled, 0);
        // getrandom may be interrupted or return fewer bytes than asked, so the loop goes on until
        // all 32 are there.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return std::unexpected(std::string("Couldn't make a token: ") + std::strerror(errno));
        filled += static_cast<std::size_t>(n);
    }
    std::string token;
    for (unsigned char b : bytes) {
        // High half first: 0xA7 becomes "a7", and 32 bytes make 64 digits.
        token += "0123456789abcdef"[b >> 4];
        token += "0123456789abcdef"[b & 0xF];
    }
    return token;
}

std::expected<std::uint16_t, MCPServerError> MCPServer::start(const std::filesystem::path& discoveryURL) {
    // Has to come before the new token is made: stop compares the old discovery file with token_
    // and would no longer recognise it as its own.
    stop();
    auto token = randomToken();
    if (!token) return std::unexpected(MCPServerError{MCPServerError::Kind::tokenFailed, token.error()});
    token_ = *token;
    authorization_ = "Bearer " + token_;

    std::optional<MCPServerError> lastError;
    // The range first, so agents find the usual ports; when every one of them
    // is taken (another user may hold them all), a port the system picks: the
    // discovery file carries whichever it is.
    std::vector<unsigned> ports;
    // Counted as unsigned, not std::uint16_t, so that a lastPort of 65535 ends the loop instead of
    // wrapping to 0. The default range gives 20 ports, then 0 as the twenty-first try.
    for (unsigned port = options_.firstPort; port <= options_.lastPort; ++port) ports.push_back(port);
    if (options_.fallback == PortFallback::systemPicks && options_.firstPort != 0) ports.push_back(0);
    for (const unsigned port : ports) {
        auto http = std::make_unique<HTTPServer>(static_cast<std::uint16_t>(port), kMaxBodyBytes, options_.http);
        // Both callbacks are set before http->start, since a request may arrive as soon as the
        // port listens; authorization_ is ready by then for refusal. They hold a plain this, which
        // is why the destructor stops the listener first.
        http->requestHandler = [this](HTTPRequest request, const std::shared_ptr<HTTPConnection>& connection) {
            serve(std::move(request), connection);
        };
        http->headCheck = [this](const HTTPRequest& head) { return refusal(head); };
        if (auto started = http->start(); !started) {
            lastError = started.error();
            continue;
        }
        // The bound port, not the one tried: after a try with 0 only the listener knows the
        // number.
        port_ = http->boundPort();
        http_ = std::move(http);
        break;
    }
    if (!http_) return std::unexpected(lastError.value_or(MCPServerError::listenFailed("no port to try")));

    const auto failed = [this](std::string reason) {
        stop();  // a failed start leaves no listener open
        return std::unexpected(MCPServerError{MCPServerError::Kind::fileFailed, std::move(reason)});
    };
    std::error_code folderError;
    std::filesystem::create_directories(discoveryURL.parent_path(), folderError);
    if (folderError) {
        return failed("Couldn't create " + discoveryURL.parent_path().string() + ": " + folderError.message());
    }
    const MCPDiscovery record{*port_, token_, static_cast<std::int32_t>(::getpid()), version_};
    if (auto written = record.write(discoveryURL); !written) return failed(written.error());
    // Set only once the file is written, so that after an earlier failure stop leaves whatever
    // file is there untouched.
    discoveryURL_ = discoveryURL;
    return *port_;
}

void MCPServer::stop() {
    if (http_) {
        http_->stop();
        http_.reset();
    }
    port_.reset();
    if (discoveryURL_) {
        const auto record = MCPDiscovery::read(*discoveryURL_);
        // Another server may have replaced the file since; its record has another token and is
        // left in place.
        if (record && record->token == token_) {
            std::error_code ignored;
            std::filesystem::remove(*discoveryURL_, ignored);
        }
    }
    discoveryURL_.reset();
}

std::optional<HTTPResponse> MCPServer::refusal(const HTTPRequest& head) const {
    // The checks run from path to token and the first that fails decides the status, so a wrong
    // path gives 404 even without a token. A missing Host, and a missing, empty or "null" Origin,
    // go on to the next check; every other Origin is refused, even one of this machine.
    if (head.path() != "/mcp") return HTTPResponse::error(404, "Not found");
    if (const std::string* host = head.header("host"); host && !is_loopback_host(*host)) {
        return HTTPResponse::error(403, "Host not allowed");
    }
    if (const std::string* origin = head.header("origin"); origin && !origin->empty() && *origin != "null") {
        return HTTPResponse::error(403, "Origin not allowed");
    }
    const std::string* authorization = head.header("authorization");
    // The whole header value is compared, so the scheme must be spelled exactly "Bearer" with one
    // space before the token.
    if (!authorization || !same_secret(*authorization, authorization_)) {
        return HTTPResponse::error(401, "Missing or wrong token");
    }
    return std::nullopt;
}

void MCPServer::serve(HTTPRequest request, const std::shared_ptr<HTTPConnection>& connection) {
    // Path, host, origin and token were checked on the head (refusal).
    if (request.method != "POST") {
        connection->write(connection, HTTPResponse{405, {{"Allow", "POST"}}, {}});
        return;
    }
    const std::string* header = request.header("x-mcp-client");
    std::string client = header && !header->empty() ? firstCharacters(*header, kClientNameCharacters) : "An agent";
    std::optional<JSON> message;
    // A larger body is not parsed here, since that would hold up the loop thread; message then
    // stays empty.
    if (request.body.size() <= kReadOnLoopBytes) {
        message = JSON::parse(request.body);
        if (!message || !calls_tool(*message)) {
            const auto reply = answer(message, client);
            connection->write(connection, reply ? HTTPResponse::json(*reply) : HTTPResponse::accepted());
            return;
        }
    }
    // An empty message here means a body too large for the loop: a small one that didn't parse was
    // answered above. The task holds its own share of connection, which keeps it alive until the
    // reply is handed over.
    tasks_.post([this, body = std::move(request.body), message = std::move(message), client = std::move(client),
                 connection]() mutable {
        const auto reply = answer(message ? std::move(message) : JSON::parse(body), client);
        // Measured before the body is given up. Swapping with an empty string frees the buffer,
        // which clear() would keep.
        const bool large = body.size() + (reply ? reply->size() : 0) >= kTrimAfterBytes;
        std::string().swap(body);
        connection->respond(reply ? HTTPResponse::json(*reply) : HTTPResponse::accepted());
        // The allocator keeps freed memory of this thread's arena otherwise.
        if (large) malloc_trim(0);
    });
}

std::optional<std::string> MCPServer::handle(std::string_view body, const std::string& client) {
    return answer(JSON::parse(body), client);
}

std::optional<std::string> MCPServer::answer(const std::optional<JSON>& message, const std::string& client) {
    if (!message) return error(JSON(), -32700, "Parse error").data();
    if (const JSON::Array* batch = message->array()) {
        // An empty batch is no request at all; a long one would make a reply
        // many times the size of the body.
        if (batch->empty() || batch->size() > kMaxBatchLength) return invalidRequest(JSON()).data();
        std::string replies;
        for (const JSON& element : *batch) {
            // Messages without a reply are skipped, and the first reply brings the opening
            // bracket: two replies make [a,b]. A batch of notifications alone leaves the text
            // empty and gets no reply, not [].
            if (auto reply = written(element, client)) replies.append(replies.empty() ? "[" : ",").append(*reply);
        }
        if (replies.empty()) return std::nullopt;
        return replies + "]";
    }
    return written(*message, client);
}

std::optional<std::string> MCPServer::written(const JSON& message, const std::string& client) {
    // Fixed results are spliced in as the text they were written to once.
    const JSON* id = message["id"];
    const JSON* method = message["method"];
    // A shortcut past handleOne, whose ping and tools/list branches must keep giving the same
    // results. Without an id the message is a notification and takes the long way to no reply.
    if (id && method && method->string()) {
        if (*method->string() == "ping") return result_text(*id, "{}");
        if (*method->string() == "tools/list") return result_text(*id, toolsListText_);
    }
    const auto reply = handleOne(message, client);
    if (!reply) return std::nullopt;
    return reply->data();
}

JSON MCPServer::invalidRequest(const JSON& id) {
    return error(id, -32600, "Invalid Request");
}

std::optional<JSON> MCPServer::handleOne(const JSON& message, const std::string& client) {
    const JSON* id = message["id"];
    const JSON* methodValue = message["method"];
    if (!methodValue || !methodValue->string()) {
        // A client's answer (a result or an error, no method) wants no reply;
        // anything else is a broken request, answered so its sender doesn't wait.
        if (message.object() && !methodValue && (message["result"] || message["error"])) return std::nullopt;
        return invalidRequest(id ? *id : JSON());
    }
    if (!id) return std::nullopt;  // a notification
    const std::string& method = *methodValue->string();
    const JSON* given = message["params"];
    const JSON params = given ? *given : JSON(JSON::Object{});

    if (method == "initialize" || method == "server/discover") {
        std::string version(kFallbackVersion);
        if (const JSON* asked = params["protocolVersion"]; asked && asked->string()) {
            for (const std::string& supported : supportedVersions()) {
                if (supported == *asked->string()) version = supported;
            }
        }
        return result(*id, JSON::pairs({
                               {"protocolVersion", JSON(version)},
                               {"capabilities", JSON::pairs({{"tools", JSON::pairs({{"listChanged", false}})}})},
                               {"serverInfo", JSON::pairs({{"name", JSON(name_)},
                                                           {"title", JSON(title_)},
                                                           {"version", JSON(version_)}})},
                               {"instructions", JSON(instructions_)},
                           }));
    }
    if (method == "ping") return result(*id, JSON(JSON::Object{}));
    if (method == "tools/list") return result(*id, toolsList_);
    if (method == "tools/call") return callTool(*id, params, client);
    return error(*id, -32601, "Method not found: " + method);
}

JSON MCPServer::callTool(const JSON& id, const JSON& params, const std::string& client) {
    const JSON* nameValue = params["name"];
    const std::string* toolName = nameValue ? nameValue->string() : nullptr;
    const auto tool = toolName ? tools_.find(*toolName) : tools_.end();
    // An unknown name or params that are no object give a protocol error, whereas a handler that
    // fails gives a normal result marked isError, which lets the agent read the reason.
    if (!params.object() || tool == tools_.end()) {
        return error(id, -32602, "Unknown tool: " + (toolName ? *toolName : std::string()));
    }
    const JSON* given = params["arguments"];
    const JSON arguments = given ? *given : JSON(JSON::Object{});
    const auto failure = [&](std::string_view text) {
        return result(id, toolResult(JSON::pairs({{"error", JSON(text)}}), true));
    };
    try {
        // Cleaning and wrapping the value happen inside the try, so their exceptions are caught as
        // well as the handler's. ToolError is caught first so that its own message is used.
        return result(id, toolResult(finite_only(tool->second.handler(arguments, client)), false));
    } catch (const ToolError& refused) {
        return failure(refused.message);
    } catch (const std::exception& failed) {
        return failure(failed.what());
    } catch (...) {
        return failure("The tool failed.");
    }
}

JSON MCPServer::result(const JSON& id, JSON value) {
    return JSON::pairs({{"jsonrpc", JSON("2.0")}, {"id", id}, {"result", std::move(value)}});
}

JSON MCPServer::error(const JSON& id, int code, std::string_view message) {
    return JSON::pairs({{"jsonrpc", JSON("2.0")},
                        {"id", id},
                        {"error", JSON::pairs({{"code", JSON(code)}, {"message", JSON(message)}})}});
}

JSON MCPServer::toolResult(const JSON& value, bool isError) {
    JSON::Object members{
        {"content", JSON::list({JSON::pairs({{"type", JSON("text")}, {"text", JSON(value.text(true))}})})},
        {"isError", JSON(isError)},
    };
    // Only an object is repeated as structured content; a list or a number is found in the text
    // alone. The {"error": ...} of a failed call is an object and so appears in both.
    if (value.object()) members.emplace("structuredContent", value);
    return JSON(std::move(members));
}

}  // namespace kelvo::mcp
