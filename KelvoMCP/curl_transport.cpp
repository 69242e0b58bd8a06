/*
 * Runs one blocking HTTP exchange per call and turns curl's outcome into a response or an error.
 * While curl_easy_perform runs, it calls append_body to fill the response through Body and
 * check_cancel to poll the caller's flag. Both work on objects that curl only points to, so these
 * must live until perform returns. Afterwards the size limit is judged first, then curl's result,
 * and only then is the status read.
 */
#include "KelvoMCP/curl_transport.h"

#include "KelvoMCP/open_ai_chat.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace kelvo::mcp {
namespace {

// Refers to the response's own string, so nothing is copied at the end; tooLarge tells this stop
// from other write errors.
struct Body {
    std::string& text;
    std::size_t limit;
    bool tooLarge = false;
};

// Answering fewer bytes than given makes curl give up with CURLE_WRITE_ERROR.
std::size_t append_body(char* data, std::size_t size, std::size_t count, void* target) {
    auto& body = *static_cast<Body*>(target);
    const std::size_t bytes = size * count;
    // Subtracting can't wrap, since text never grows past limit, whereas adding the sizes could.
    // With limit 10 and 8 held, 2 more bytes fit and 3 stop the transfer.
    if (bytes > body.limit - body.text.size()) {
        body.tooLarge = true;
        return 0;
    }
    body.text.append(data, bytes);
    return bytes;
}

// Called often while data moves and about once a second while waiting; a
// non-zero answer makes curl give up with CURLE_ABORTED_BY_CALLBACK.
int check_cancel(void* flag, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // Relaxed order is enough: the flag alone is read, and no other data depends on it.
    return static_cast<const std::atomic<bool>*>(flag)->load(std::memory_order_relaxed) ? 1 : 0;
}

}  // namespace

// Stops the build if the chat client's constant and curl's number ever differ.
static_assert(OpenAIChat::Failure::kCouldNotConnect == CURLE_COULDNT_CONNECT);

CurlTransport::CurlTransport() {
    static std::once_flag initialised;
    // Global set-up must happen once per process, even when several threads construct transports
    // together.
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::expected<ChatHTTPResponse, ChatTransportError> CurlTransport::send(const ChatHTTPRequest& request) const {
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) return std::unexpected(ChatTransportError{.message = "Couldn't start a network request."});
    // A request cancelled beforehand opens no connection and reports the same code as one
    // cancelled midway.
    if (request.cancel != nullptr && request.cancel->load())
        return std::unexpected(ChatTransportError{.message = curl_easy_strerror(CURLE_ABORTED_BY_CALLBACK),
                                                  .code = CURLE_ABORTED_BY_CALLBACK,
                                                  .cancelled = true});
    curl_slist* headerList = nullptr;
    for (const auto& [name, value] : request.headers) {
        // curl copies the string, so the temporary may go at once.
        headerList = curl_slist_append(headerList, (name + ": " + value).c_str());
    }
    // An empty Expect keeps curl from waiting for "100 Continue" on large bodies.
    headerList = curl_slist_append(headerList, "Expect:");
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(headerList, &curl_slist_free_all);

    ChatHTTPResponse response;
    Body body{.text = response.body, .limit = request.bodyLimit};
    curl_easy_setopt(curl.get(), CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers.get());
    // Covers the whole exchange, not just connecting; curl takes 0 as no limit.
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, static_cast<long>(request.timeout.count()));
    // Keeps curl from using signals for time-outs, which is unsuitable in a program with threads.
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, append_body);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &body);
    if (request.cancel != nullptr) {
        curl_easy_setopt(curl.get(), CURLOPT_XFERINFOFUNCTION, check_cancel);
        curl_easy_setopt(curl.get(), CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(request.cancel));
        // Progress calls are off by default; without this check_cancel would not run.
        curl_easy_setopt(curl.get(), CURLOPT_NOPROGRESS, 0L);
    }
    if (request.method == "POST") {
        curl_easy_setopt(curl.get(), CURLOPT_POST, 1L);
        // curl keeps only the pointer, so request.body must stay unchanged during the exchange.
        // The explicit size lets the body contain zero bytes.
        curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    }
    const CURLcode result = curl_easy_perform(curl.get());
    // Comes before the general check, which would report this stop as a mere write error.
    if (body.tooLarge)
        return std::unexpected(ChatTransportError{.message = "The response passed " + std::to_string(request.bodyLimit) +
                                                             " bytes.",
                                                  .code = result,
                                                  .tooLarge = true});
    if (result != CURLE_OK)
        return std::unexpected(ChatTransportError{.message = curl_easy_strerror(result),
                                                  .code = result,
                                                  .cancelled = result == CURLE_ABORTED_BY_CALLBACK});
    // curl writes a long here, so an int would not do. A status such as 404 still counts as a
    // response, not a transport error.
    long status = 0;
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
    response.status = static_cast<int>(status);
    return response;
}

}  // namespace kelvo::mcp
