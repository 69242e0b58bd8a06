/*
 * Checks that a keyed list model turns one list into the next with small change signals instead of
 * a reset, so that persistent indexes keep pointing at their rows. Each list goes through show(),
 * which hands it to follow() with the item's key; repeated keys are told apart by their order of
 * occurrence. One test counts the signals for chosen transitions, another checks the ranges
 * reported for changed values, and the last follows random lists. expectFollowed() holds the
 * shared check on rows and indexes, and works on a model that already has rows as well as on a new
 * one.
 */
#include <gtest/gtest.h>

#include <QPersistentModelIndex>
#include <QSignalSpy>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "KelvoMacApp/shell/components/keyed_list_model.h"

namespace kelvo::app {
namespace {

// The key says which row an item is, and value is the part that can change while the row stays.
// Equality covers both, so comparing lists also catches a stale value.
struct Item {
    std::string key;
    int value = 0;
    bool operator==(const Item&) const = default;
};

class Items : public KeyedListModel<Item> {
public:
    bool show(std::vector<Item> items) {
        return follow(std::move(items), [](const Item& item) { return item.key; });
    }
    QVariant data(const QModelIndex& index, int) const override {
        return QString::fromStdString(row(index.row()).key);
    }
};

// Makes one item for each character, all with the same value: "aba" gives three rows, two of them
// with key a.
std::vector<Item> items(const std::string& keys, int value = 0) {
    std::vector<Item> made;
    for (char key : keys) made.push_back({.key = std::string(1, key), .value = value});
    return made;
}

// Each row's key with how many rows of that key come before it: what a row
// is from one list to the next.
std::vector<std::string> names(const std::vector<Item>& list) {
    std::map<std::string, int> seen;
    std::vector<std::string> named;
    // The count is used and then raised, so "aba" becomes a#0, b#0, a#1.
    for (const Item& item : list) named.push_back(item.key + "#" + std::to_string(seen[item.key]++));
    return named;
}

// Follows `from` to `to` with a persistent index on every row: the model
// holds `to`, an index whose row stays points at it, the others are gone.
void expectFollowed(Items& model, const std::vector<Item>& from, const std::vector<Item>& to) {
    model.show(from);
    std::vector<QPersistentModelIndex> held;
    // Persistent indexes are updated only through the model's own change signals, so they show
    // whether rows were really moved or just replaced.
    for (int at = 0; at < model.rowCount(); ++at) held.emplace_back(model.index(at));
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    model.show(to);
    ASSERT_EQ(model.rows(), to);
    // A reset would make every held index invalid, even those of rows that stay.
    EXPECT_EQ(resets.count(), 0);
    const std::vector<std::string> before = names(from), after = names(to);
    for (std::size_t at = 0; at < held.size(); ++at) {
        auto stays = std::find(after.begin(), after.end(), before[at]);
        if (stays == after.end())
            EXPECT_FALSE(held[at].isValid()) << before[at] << " left";
        else
            EXPECT_EQ(held[at].row(), stays - after.begin()) << before[at];
    }
}

TEST(KeyedListModel, ChangesGoOutAsFewSignalsAndIndexesFollowTheirRows) {
    struct Case {
        const char* what;
        std::string from, to;
        int removals, inserts, moves, layouts;
    };
    // In "abcdef" to "xfdbyz", a, c and e leave as three separate runs, b, d and f are reordered
    // in one layout change, and x and yz come in as two runs. In "aab" to "bab" the second a
    // leaves, b moves up past the first a, and a second b is inserted.
    const std::vector<Case> cases{
        {"the same rows", "abcde", "abcde", 0, 0, 0, 0},
        {"a run in the middle leaves", "abcdef", "abf", 1, 0, 0, 0},
        {"a run comes in between", "abf", "abcdef", 0, 1, 0, 0},
        {"a whole new list", "abc", "xyz", 1, 1, 0, 0},
        {"one row moves up", "abcd", "dabc", 0, 0, 1, 0},
        {"one row moves down", "abcd", "bcda", 0, 0, 0, 1},
        {"a sort the other way", "abcdef", "fedcba", 0, 0, 0, 1},
        {"a reorder with rows going and coming", "abcdef", "xfdbyz", 3, 2, 0, 1},
        {"a repeated key stays two rows", "aba", "aab", 0, 0, 1, 0},
        {"a repeat comes and goes", "aab", "bab", 1, 1, 1, 0},
        {"everything leaves", "abc", "", 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Items model;
        model.show(items(c.from));
        // The spies are attached after the first list is shown, so its insert is not counted.
        QSignalSpy removals(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy moves(&model, &QAbstractItemModel::rowsMoved);
        QSignalSpy layouts(&model, &QAbstractItemModel::layoutChanged);
        bool reshaped = model.show(items(c.to));
        EXPECT_EQ(reshaped, c.from != c.to);
        EXPECT_EQ(removals.count(), c.removals);
        EXPECT_EQ(inserts.count(), c.inserts);
        EXPECT_EQ(moves.count(), c.moves);
        EXPECT_EQ(layouts.count(), c.layouts);
        Items again;
        expectFollowed(again, items(c.from), items(c.to));
    }
}

TEST(KeyedListModel, KeptRowsThatChangedGoOutAsOneDataChangedPerRun) {
    Items model;
    model.show(items("abcde"));
    std::vector<Item> next = items("eabcd");
    // The new order is e, a, b, c, d, so the changed rows are 1, 2 and 4. The unchanged c at row 3
    // splits them into the ranges 1 to 2 and 4 to 4, numbered as in the new list.
    next[1].value = next[2].value = next[4].value = 1;  // a, b and d
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.show(next);
    EXPECT_EQ(model.rows(), next);
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>().row(), 1);
    EXPECT_EQ(changed.at(0).at(1).value<QModelIndex>().row(), 2);
    EXPECT_EQ(changed.at(1).at(0).value<QModelIndex>().row(), 4);
}

// Lists drawn at random from a few keys, so that rows repeat, stay, leave,
// come back and change order in every mix.
TEST(KeyedListModel, AnyListIsFollowedWithItsRowsHeld) {
    // A fixed seed makes each run draw the same lists, so a failing round can be repeated.
    std::mt19937 random(7);
    auto draw = [&] {
        std::string keys;
        // Up to 11 keys from the six letters a to f, so empty lists and repeated keys both occur.
        for (int count = int(random() % 12); count > 0; --count) keys += char('a' + random() % 6);
        return keys;
    };
    // One model serves all the rounds, so showing `from` is itself a change from the last round's
    // list.
    Items model;
    for (int round = 0; round < 400; ++round) {
        std::string from = draw(), to = draw();
        SCOPED_TRACE(from + " -> " + to);
        // In every third round the value goes up as well, so rows that stay also change; in the
        // others only the keys differ.
        expectFollowed(model, items(from, round), items(to, round % 3 ? round : round + 1));
    }
}

}  // namespace
}  // namespace kelvo::app
