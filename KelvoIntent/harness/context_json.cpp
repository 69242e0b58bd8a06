#include "KelvoIntent/harness/context_json.h"

namespace kelvo::intent::harness {

namespace {

using nlohmann::json;

template <typename T>
T field(const json& object, const char* key, T fallback) {
    auto it = object.find(key);
    return it == object.end() || it->is_null() ? fallback : it->get<T>();
}

const json& list(const json& object, const char* key) {
    static const json empty = json::array();
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return empty;
    if (!it->is_array()) throw std::runtime_error(std::string("\"") + key + "\" is not an array");
    return *it;
}

IntentContext::SafetyClass safety(const json& category) {
    const std::string raw = field<std::string>(category, "safety", "regenerates");
    if (auto s = safetyClassFromRaw(raw)) return *s;
    throw std::runtime_error("\"" + raw + "\" is not a safety class");
}

}  // namespace

std::expected<IntentContext, std::string> contextFromJson(const json& value, const std::string& home) {
    if (!value.is_object()) return std::unexpected("the context is not a JSON object");
    try {
        IntentContext c;
        c.home = field<std::string>(value, "home", home);
        for (const json& k : list(value, "categories")) {
            IntentContext::Category category{field<std::string>(k, "id", ""), field<std::string>(k, "name", ""),
                                             field<std::string>(k, "group", "system"), safety(k),
                                             field<bool>(k, "movable", true), {}};
            for (const json& i : list(k, "items")) {
                category.items.push_back({field<std::string>(i, "path", ""), field<std::string>(i, "name", ""),
                                          field<std::uint64_t>(i, "bytes", 0), field<bool>(i, "selected", false)});
            }
            c.categories.push_back(std::move(category));
        }
        c.junkScanned = field<bool>(value, "junkScanned", !c.categories.empty());
        for (const json& a : list(value, "apps")) {
            c.apps.push_back({field<std::string>(a, "name", ""), field<std::string>(a, "path", ""),
                              field<std::uint64_t>(a, "bytes", 0)});
        }
        c.appsLoaded = field<bool>(value, "appsLoaded", !c.apps.empty());
        for (const json& f : list(value, "findings")) {
            c.findings.push_back({field<std::string>(f, "item", ""), field<std::string>(f, "rule", "")});
        }
        c.malwareScanned = field<bool>(value, "malwareScanned", !c.findings.empty());
        for (const json& b : list(value, "batches")) {
            c.batches.push_back({field<std::string>(b, "id", ""), field<std::int64_t>(b, "date", 0),
                                 field<std::int64_t>(b, "items", 0), field<std::uint64_t>(b, "bytes", 0),
                                 field<std::int64_t>(b, "restorable", 0)});
        }
        return c;
    } catch (const std::exception& e) {
        return std::unexpected(e.what());
    }
}

}  // namespace kelvo::intent::harness
