// The network page's verbs of the security store: the refresh with its
// signature cache, and the host names.
#include <QPointer>

#include <set>

#include "KelvoMacApp/foundation/background.h"
#include "KelvoMacApp/model/app_model.h"
#include "KelvoMacApp/model/security_store.h"
#include "KelvoSecurity/network_monitor.h"

namespace kelvo::app {

namespace {
constexpr std::string_view kShowHostNames = "Kelvo.Network.ShowHostNames";
// One resolveHosts call looks up at most this many new hosts and leaves the rest to later calls.
// With 100 unknown hosts, three calls take 40, 40 and 20.
constexpr std::size_t kLookupsPerCall = 40;

using SignatureCache = std::map<std::string, security::SignatureKind>;

struct SignedSnapshot {
    std::vector<security::AppNetwork> entries;
    SignatureCache cache;
};

// Background work is set up outside coroutine bodies (see README). Each
// refresh works on its own copy of the cache and inspects only what it lacks.
QFuture<SignedSnapshot> takeSignedSnapshot(QThreadPool& pool, security::SecurityEnvironment environment,
                                           SignatureCache cache) {
    return offMain(pool, [environment = std::move(environment), cache = std::move(cache)]() mutable {
        SignedSnapshot result{security::NetworkMonitor::snapshot(environment), std::move(cache)};
        // The programs not yet inspected, told first: looked up together.
        std::vector<std::string> unseen;
        for (const security::AppNetwork& entry : result.entries) {
            const std::optional<std::string>& path = entry.file();
            // Entries without a file are skipped in both loops. Two entries of one uninspected
            // program put its path here twice, since the cache is filled only in the second loop.
            if (path && !result.cache.contains(*path)) unseen.push_back(*path);
        }
        if (!unseen.empty()) environment.signatures->willInspect(unseen);
        for (security::AppNetwork& entry : result.entries) {
            const std::optional<std::string>& path = entry.file();
            if (!path) continue;
            auto held = result.cache.find(*path);
            // A path is inspected once: the result goes into the cache right away, so a later
            // entry with the same file finds it.
            if (held == result.cache.end()) held = result.cache.emplace(*path, environment.signatures->inspect(*path)).first;
            entry.signature = held->second;
        }
        return result;
    });
}

// The job owns its copies of the lookup function and the host, so it doesn't read the store's
// members from the worker thread.
QFuture<std::optional<std::string>> lookUp(QThreadPool& pool, HostLookup lookup, std::string host) {
    return offMain(pool, [lookup = std::move(lookup), host = std::move(host)] { return lookup(host); });
}
}  // namespace

// Off unless the stored text is exactly "true"; a missing value counts as off.
bool SecurityStore::showsHostNames() const {
    return defaults_.string(kShowHostNames) == "true";
}

void SecurityStore::setShowsHostNames(bool shows) {
    defaults_.setString(kShowHostNames, shows ? "true" : "false");
}

const std::string& SecurityStore::ownBundlePath() const { return ownBundlePath_; }

QCoro::Task<> SecurityStore::refreshNetwork() {
    QPointer<AppModel> self(&model_);
    QFuture<SignedSnapshot> taking = takeSignedSnapshot(model_.pool(), environment_, signatureCache_);
    SignedSnapshot snapshot = co_await taking;
    // The model may be gone after the wait, so no member is touched before this check.
    if (!self) co_return;
    networkApps_.set(std::move(snapshot.entries));
    signatureCache_ = std::move(snapshot.cache);
    networkUpdated_.set(model_.clock().now());
    // Comes after the entries are set, because resolveHosts takes its hosts from networkApps_.
    if (showsHostNames()) co_await resolveHosts();
}

QCoro::Task<> SecurityStore::resolveHosts() {
    std::vector<std::string> hosts;
    std::set<std::string> seen;
    // The list is complete before the first wait, so a refresh that replaces networkApps_
    // meanwhile can't disturb the loop below. Hosts already named and repeats don't count towards
    // the limit.
    for (const security::AppNetwork& entry : networkApps_.peek())
        for (std::string& host : entry.remoteHosts())
            if (hosts.size() < kLookupsPerCall && !hostNames_.peek().contains(host) && seen.insert(host).second)
                hosts.push_back(std::move(host));
    QPointer<AppModel> self(&model_);
    for (std::string& host : hosts) {
        QFuture<std::optional<std::string>> asking = lookUp(model_.pool(), lookUpHost_, host);
        std::optional<std::string> name = co_await asking;
        if (!self) co_return;
        // A host without a name is stored as its own name, which also keeps later calls from
        // asking for it again. Lookups run one after another, and each answer is stored as it
        // comes.
        hostNames_.edit([&](std::map<std::string, std::string>& names) { names[host] = name.value_or(host); });
    }
}

}  // namespace kelvo::app
