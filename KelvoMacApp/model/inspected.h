/*
 * Names one inspected thing by its kind and identifier, without a copy of its data, so whoever
 * shows it has to look the subject up again and may find it gone. Each kind is its own struct in
 * one variant.
 */
#pragma once
// What the inspector panel shows: a junk category or item, a map node, a
// security finding, an installed app or a network row.

#include <cstdint>
#include <string>
#include <variant>

namespace kelvo::app {

struct Inspected {
    struct Category {
        std::string id;
        bool operator==(const Category&) const = default;
    };
    struct Item {
        std::string category;
        std::string path;
        bool operator==(const Item&) const = default;
    };
    // A position in the walked tree, which means something else after the next walk;
    // `applyMapScan` therefore drops it.
    struct Node {
        std::uint32_t id;
        bool operator==(const Node&) const = default;
    };
    struct Finding {
        std::string id;
        bool operator==(const Finding&) const = default;
    };
    struct App {
        std::string bundlePath;
        bool operator==(const App&) const = default;
    };
    struct Network {
        std::string id;
        bool operator==(const Network&) const = default;
    };

    // Two values are equal only if the kind matches too: category "a" and finding "a" differ.
    std::variant<Category, Item, Node, Finding, App, Network> value;

    static Inspected category(std::string id) { return {.value = Category{.id = std::move(id)}}; }
    static Inspected item(std::string category, std::string path) {
        return {.value = Item{.category = std::move(category), .path = std::move(path)}};
    }
    static Inspected node(std::uint32_t id) { return {.value = Node{.id = id}}; }
    static Inspected finding(std::string id) { return {.value = Finding{.id = std::move(id)}}; }

    bool operator==(const Inspected&) const = default;
};

}  // namespace kelvo::app
