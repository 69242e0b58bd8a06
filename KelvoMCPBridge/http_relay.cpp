#include "KelvoMCPBridge/http_relay.h"

#include <curl/curl.h>

#include <memory>

namespace kelvo::bridge {
namespace {

constexpr long kTimeoutSeconds = 600;

std::size_t append_body(char* data, std::size_t size, std::size_t count, void* target) {
    // The data is not null-terminated, so the length is passed on. Returning less than was offered
    // would make libcurl abort the transfer.
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

}  // namespace

RelayOutcome postToServer(const RelayRequest& request) {
    RelayOutcome outcome;
    // One handle for the bridge's life: its connection stays open between
    // messages, as a URL session's would. The bridge relays on one thread.
    static const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    // Reset drops the options, including pointers to the last call's freed headers and body, but
    // keeps open connections.
    if (curl) curl_easy_reset(curl.get());
    if (!curl) {
        outcome.failure = "couldn't start a request";
        return outcome;
    }
    curl_slist* list = nullptr;
    // The bare "Expect:" stops libcurl from adding "Expect: 100-continue", which could delay a
    // large body.
    for (const std::string& header :
         {std::string("Content-Type: application/json"), std::string("Accept: application/json, text/event-stream"),
          "Authorization: Bearer " + request.token, "X-MCP-Client: " + request.client, std::string("Expect:")}) {
        list = curl_slist_append(list, header.c_str());
    }
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(list, &curl_slist_free_all);
    const std::string url = "http://127.0.0.1:" + std::to_string(request.port) + "/mcp";
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(curl.get(), CURLOPT_POST, 1L);
    // libcurl does not copy this body; the caller's request keeps it alive until the transfer
    // ends.
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, kTimeoutSeconds);
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_NOPROXY, "*");  // loopback only, whatever the environment says
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, append_body);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &outcome.body);
    const CURLcode result = curl_easy_perform(curl.get());
    long status = 0;
    // Read even after an error: a transfer cut off mid-body can yield both a status and a failure.
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
    outcome.status = static_cast<int>(status);
    if (result != CURLE_OK) outcome.failure = curl_easy_strerror(result);
    return outcome;
}

}  // namespace kelvo::bridge
