// The validator's checks of clean and free-space requests.
#include <algorithm>
#include <array>
#include <cmath>

#include "KelvoIntent/intent_guard.h"
#include "KelvoIntent/intent_text.h"
#include "KelvoIntent/intent_validator.h"
#include "KelvoIntent/offered_intent.h"
#include "KelvoIntent/path_verdicts.h"
#include "KelvoMacCore/unicode_text.h"

namespace kelvo::intent {

namespace {

using Category = IntentContext::Category;
using Safety = IntentContext::SafetyClass;

// Asked first by both clean() and freeSpace(), since before a scan an empty list of categories
// says nothing about the Mac.
IntentDecision scan_first(const IntentValidator& v) {
    return IntentDecision::clarify(v.say("Kelvo needs to look for junk first."), {{v.say("Scan for junk"), offered(IntentAction::scan)}});
}

// Categories are passed by pointer into the snapshot: a scan may list a
// hundred thousand items, and none of them is copied on the way.
using Categories = std::vector<const Category*>;

// Passes on only categories that can be moved and have at least one selected item. The pointers
// lead into the context, which must stay unchanged while they are in use.
Categories candidates(const IntentContext& context) {
    Categories out;
    for (const Category& c : context.categories) {
        if (c.movable && std::any_of(c.items.begin(), c.items.end(), [](const auto& i) { return i.selected; })) {
            out.push_back(&c);
        }
    }
    return out;
}

// Keeps what regenerates or downloads again; the rest goes to `left_out`.
Categories not_personal(const Categories& list, Categories& left_out) {
    // Anything outside the two named classes counts as left out, so a further safety class would
    // be held back until it is added here. Both lists keep the order of the input.
    Categories kept;
    for (const Category* c : list) {
        if (c->safety == Safety::regenerates || c->safety == Safety::redownloads) {
            kept.push_back(c);
        } else {
            left_out.push_back(c);
        }
    }
    return kept;
}

template <typename Keep>
Categories filtered(const Categories& list, Keep keep) {
    // Unlike not_personal(), this keeps no record of what it drops, so nothing is reported as left
    // out.
    Categories out;
    for (const Category* c : list) {
        if (keep(*c)) out.push_back(c);
    }
    return out;
}

std::vector<std::string> names(const Categories& list, int limit) {
    std::vector<std::string> out;
    for (const Category* c : list) out.push_back(IntentText::display(c->name, limit));
    return out;
}

}  // namespace

// Ready-made verdicts count only when they belong to the same home folder. Otherwise the guard is
// asked about the path directly, and the refusal callback, where one is set, only if the guard
// lets it through.
bool IntentValidator::refusesItem(std::string_view path) const {
    if (verdicts && verdicts->home() == context.home) return verdicts->refused(path);
    return IntentGuard::protectedReason(path, context.home).has_value() || (refusal && refusal(path));
}

// Turns the target into a list of categories, a label and warnings, and leaves the items to
// cleanProposal(). Groups and recommendations draw on the pool and lose what is personal; a
// category named by the person is judged by itself and may be personal.
IntentDecision IntentValidator::clean(const Intent& intent) const {
    if (!context.junkScanned) return scan_first(*this);
    if (!intent.target) return clarifyClean();
    const Categories pool = candidates(context);
    Categories left_out;
    Categories selection;
    std::vector<std::string> warnings;
    bool extra = false;
    std::string label;
    const CleanTarget& target = *intent.target;
    const auto is_developer = [](const Category& c) { return developerGroups().contains(c.group); };
    switch (target.kind) {
        case CleanTarget::Case::group:
            label = std::string(title(target.groupValue));
            switch (target.groupValue) {
                case IntentGroup::system:
                    // A category belongs here when its group isn't a developer one. Filtering by
                    // group comes first, so the "Left out" warning names only categories of the
                    // group that was asked for.
                    selection = not_personal(filtered(pool, [&](const Category& c) { return !is_developer(c); }), left_out);
                    break;
                case IntentGroup::developer:
                    selection = not_personal(filtered(pool, is_developer), left_out);
                    break;
                case IntentGroup::xcode:
                    // Chosen by id and not by group, so a new Xcode category needs the "xcode_"
                    // prefix to be included.
                    selection = not_personal(filtered(pool, [](const Category& c) {
                        return c.id.starts_with("xcode_") || c.id == "simulator_caches";
                    }), left_out);
                    break;
            }
            break;
        case CleanTarget::Case::recommended:
            label = say("everything Kelvo recommends");
            selection = not_personal(pool, left_out);
            break;
        case CleanTarget::Case::safe:
            label = say("the safe stuff");
            // Narrower than the recommended set: downloads that can be fetched again are dropped
            // as well, and without a warning.
            selection = filtered(pool, [](const Category& c) { return c.safety == Safety::regenerates; });
            break;
        case CleanTarget::Case::category: {
            const Resolution r = resolveCategory(target.categoryID);
            switch (r.kind) {
                case Resolution::Case::ambiguous: {
                    std::vector<IntentChoice> choices;
                    // At most four are offered, each by its id, so that picking one names the
                    // category exactly.
                    for (std::size_t i = 0; i < r.categories.size() && i < 4; ++i) {
                        choices.emplace_back(IntentText::display(r.categories[i]->name, 40),
                                             offeredClean(CleanTarget::category(r.categories[i]->id)));
                    }
                    return IntentDecision::clarify(say("Which one?"), std::move(choices));
                }
                // knownName() starts with a capital, which is lowered because the name stands in
                // the middle of a sentence.
                case Resolution::Case::knownButAbsent:
                    return IntentDecision::nothing(say("Kelvo didn't find any ") + maccore::lowercased(knownName(r.id)) +
                                                   say(" on this Mac."));
                case Resolution::Case::none: return clarifyClean();
                case Resolution::Case::found: break;
            }
            // This branch doesn't draw on the pool, so it repeats the pool's two tests below,
            // movable and something selected, each with an answer of its own.
            const Category& c = *r.categories.front();
            const std::string n = IntentText::display(c.name, 60);
            // Tested before movable, so that the trash gets its own refusal whatever its other
            // properties are.
            if (c.id == "trash") return IntentDecision::refuse(worded(refusalFor(RefusalKind::emptyTrash, intent.utterance)));
            if (!c.movable) {
                return IntentDecision::refuse(
                    {n + say(" is advice only: Kelvo shows how big it is but doesn't move it."),
                     {{say("Show ") + IntentText::display(c.name, 30), offeredCategoryPage(c.id)}}});
            }
            if (c.selectedItems().empty()) {
                return IntentDecision::nothing(say("Kelvo doesn't select any of ") + n +
                                               say(" by default. Pick items yourself on its page if you want them gone."));
            }
            selection = {&c};
            // Naming a personal category is taken as wanting it, so it stays in the selection, at
            // the price of a warning and an extra confirmation.
            if (c.safety == Safety::personal) {
                warnings.push_back(n + say(" can be personal. Make sure you don't need these before you confirm."));
                extra = true;
            }
            label = n;
            break;
        }
    }
    // Filled only by not_personal(), so this is empty for the safe set and for a single category.
    if (!left_out.empty()) {
        warnings.push_back(say("Left out: ") + IntentText::list(names(left_out, 30)) +
                           say(". Pick those on their page if you want them."));
    }
    return cleanProposal(intent, selection, label, warnings, extra, std::nullopt);
}

namespace {

// What a request to free up space may take: what the scan selected in
// categories that come back by themselves or can be downloaded again.
std::uint64_t comfortableBytes(const IntentContext& context) {
    std::uint64_t bytes = 0;
    // Counts by the same test that freeSpace() applies to its own pool, so the amounts offered and
    // the amounts found agree.
    for (const Category* c : candidates(context))
        if (c->safety == Safety::regenerates || c->safety == Safety::redownloads) bytes += c->selectedBytes();
    return bytes;
}

// The amounts to offer: the three largest steps that what can be moved
// covers, smallest first. None when not even the smallest fits.
std::vector<double> fittingGigabytes(std::uint64_t bytes) {
    constexpr std::array<double, 10> kSteps = {0.1, 0.25, 0.5, 1, 2, 5, 10, 20, 50, 100};
    std::vector<double> fitting;
    // With 3 GB, the steps 0.1, 0.25, 0.5, 1 and 2 fit, and the last three, 0.5, 1 and 2, are
    // kept. Below 0.1 GB the list is empty.
    for (const double step : kSteps)
        if (static_cast<double>(bytes) >= step * 1'000'000'000.0) fitting.push_back(step);
    if (fitting.size() > 3) fitting.erase(fitting.begin(), fitting.end() - 3);
    return fitting;
}

}  // namespace

// Asks for an amount when none usable is given, otherwise picks categories one at a time until
// their selected bytes reach the goal. Personal categories are never considered.
IntentDecision IntentValidator::freeSpace(const Intent& intent) const {
    if (!context.junkScanned) return scan_first(*this);
    // Written so that a non-finite amount is asked back too.
    if (!intent.gigabytes || !(*intent.gigabytes > 0 && *intent.gigabytes <= maximumGigabytes)) {
        // Offering no more than this total keeps the question from suggesting an amount that the
        // scan's selection can't cover.
        const std::uint64_t comfortable = comfortableBytes(context);
        std::vector<IntentChoice> choices;
        for (const double amount : fittingGigabytes(comfortable))
            choices.push_back({say(IntentText::gigabytes(amount)), offeredFreeSpace(amount)});
        // No choices means that less than 0.1 GB is available. Nothing at all leads to the storage
        // map only; a small rest such as 40 MB is named and offered beside it.
        if (!choices.empty()) {
            choices.push_back({say("Just the safe stuff"), offeredClean(CleanTarget::safe())});
            return IntentDecision::clarify(say("How much space do you need?"), std::move(choices));
        }
        const IntentChoice map{say("Open the storage map"), offeredPage(IntentPage::storage)};
        if (comfortable == 0)
            return IntentDecision::clarify(
                say("Kelvo didn't find anything it's comfortable moving right now. The storage map shows what's big."),
                {map});
        return IntentDecision::clarify(say("Kelvo found only ") + IntentText::size(comfortable) +
                                           say(" it's comfortable moving. The storage map shows what's big."),
                                       {{say("Just the safe stuff"), offeredClean(CleanTarget::safe())}, map});
    }
    const double gigabytes = *intent.gigabytes;
    // A gigabyte is 10^9 bytes here, so 2.5 gives 2,500,000,000, and a fraction of a byte is cut
    // off. The range test above must come first: converting a negative, non-finite or too large
    // value would be undefined.
    const auto goal = static_cast<std::uint64_t>(gigabytes * 1'000'000'000.0);
    struct Sized {
        const Category* category;
        // Worked out once per category, because the loop below compares it again in each round.
        std::uint64_t selectedBytes;
    };
    std::vector<Sized> pool;
    for (const Category* c : candidates(context)) {
        if (c->safety == Safety::regenerates || c->safety == Safety::redownloads) pool.push_back({c, c->selectedBytes()});
    }
    if (pool.empty()) {
        return IntentDecision::nothing(
            say("Kelvo didn't find anything it's comfortable moving right now. The storage map shows what's big."));
    }
    Categories chosen;
    std::uint64_t sum = 0;
    bool short_of_goal = false;
    // Each round takes one category from the lowest safety class still in the pool. For a goal of
    // 5 GB and one class with 1, 3 and 4 GB, none covers 5, so 4 is taken; the rest is 1, and the
    // 1 GB category covers it exactly.
    while (sum < goal) {
        if (pool.empty()) {
            short_of_goal = true;
            break;
        }
        // Found anew in each round, so a higher safety class is touched only once the lower one is
        // used up. This rests on the order in which SafetyClass lists its values.
        const Safety lowest = std::min_element(pool.begin(), pool.end(), [](const Sized& a, const Sized& b) {
                                  return a.category->safety < b.category->safety;
                              })->category->safety;
        // Can't wrap around, because the loop runs only while sum is below goal.
        const std::uint64_t rest = goal - sum;
        const Sized* pick = nullptr;
        for (const Sized& c : pool) {  // the smallest that covers the rest
            if (c.category->safety == lowest && c.selectedBytes >= rest && (!pick || c.selectedBytes < pick->selectedBytes)) {
                pick = &c;
            }
        }
        if (!pick) {
            for (const Sized& c : pool) {  // else the largest of the tier
                if (c.category->safety == lowest && (!pick || c.selectedBytes > pick->selectedBytes)) pick = &c;
            }
        }
        // A copy, because pick points into the pool and erase_if() moves or removes what it points
        // to.
        const Sized picked = *pick;
        chosen.push_back(picked.category);
        sum += picked.selectedBytes;
        // Takes out at least the category just picked, so the pool shrinks in each round and the
        // loop ends.
        std::erase_if(pool, [&](const Sized& c) { return c.category->id == picked.category->id; });
    }
    std::vector<std::string> warnings;
    // Falling short isn't a failure: what was found is still proposed, and the warning says how
    // far it goes.
    if (short_of_goal) {
        warnings.push_back(say("Kelvo found ") + IntentText::size(sum) + say(" it's comfortable moving, short of ") +
                           IntentText::gigabytes(gigabytes) + say(". The storage map shows what else is big."));
    }
    // The label can be empty because a summary with a goal doesn't use it.
    return cleanProposal(intent, chosen, "", warnings, false, goal);
}

// The last step for clean() and freeSpace() alike: it turns categories into single items, drops
// the protected ones, and writes the summary from what is left. Totals, counts and names therefore
// describe the plan itself and not the selection it came from.
IntentDecision IntentValidator::cleanProposal(const Intent& intent, const std::vector<const Category*>& categories,
                                              const std::string& label, const std::vector<std::string>& warnings,
                                              bool extra, std::optional<std::uint64_t> goalBytes) const {
    std::vector<IntentPlanEntry> entries;
    Categories used;
    std::int64_t refused = 0;
    std::uint64_t total = 0;
    std::size_t selected = 0;
    for (const Category* c : categories) {
        // Counted beforehand so that the entries are allocated once; refused items make this an
        // upper bound.
        selected += static_cast<std::size_t>(std::count_if(c->items.begin(), c->items.end(), [](const auto& i) { return i.selected; }));
    }
    entries.reserve(selected);
    for (const Category* c : categories) {
        bool gave_entry = false;
        for (const IntentContext::Item& item : c->items) {
            if (!item.selected) continue;
            // Judged item by item, so one protected path doesn't cost the category its other
            // items.
            if (refusesItem(item.path)) {
                ++refused;
                continue;
            }
            entries.push_back({item.path, item.bytes, c->id});
            total += item.bytes;
            gave_entry = true;
        }
        // A category whose selected items were all refused is neither named in the summary nor
        // listed in the proposal.
        if (gave_entry) used.push_back(c);
    }
    if (entries.empty()) {
        // The two empty results differ: with no refusals there was nothing selected, otherwise the
        // rules held back everything that was.
        return IntentDecision::nothing(refused == 0
                                           ? say("There's nothing to clean there right now.")
                                           : say("Kelvo's safety rules protect everything there, so there's nothing it will move."));
    }
    const auto count = static_cast<std::int64_t>(entries.size());
    // Either limit is enough: many tiny files make a big plan just as a few huge ones do.
    const bool big = total > bigPlanBytes || count > bigPlanItems;
    std::vector<std::string> all_warnings;
    if (big) {
        all_warnings.push_back(say("This is a big plan: ") + IntentText::size(total) + " in " +
                               IntentText::count(count, "item", "items") +
                               say(". Look through the list in the review before you confirm."));
    }
    // The order is fixed: the size of the plan first, then the caller's warnings, then the refused
    // items.
    all_warnings.insert(all_warnings.end(), warnings.begin(), warnings.end());
    if (refused > 0) {
        all_warnings.push_back(IntentText::count(refused, "item is", "items are") +
                               say(" left out because Kelvo's safety rules protect them."));
    }
    const std::string list = IntentText::list(names(used, 30));
    const std::string amount = IntentText::size(total) + ", " + IntentText::count(count, "item", "items");
    std::string summary;
    // The goal decides first, even for a single category. The label appears only when several
    // categories are left; one alone is named by itself, so its name isn't given twice.
    if (goalBytes) {
        // Shows the amount that was asked for, while the brackets hold what the plan really moves,
        // which can be more or less.
        summary = say("Free up ") + IntentText::gigabytes(static_cast<double>(*goalBytes) / 1'000'000'000.0) + say(": move ") +
                  list + say(" to the Trash (") + amount + ").";
    } else if (used.size() == 1) {
        summary = say("Move ") + list + say(" to the Trash (") + amount + ").";
    } else {
        summary = say("Move ") + label + say(" to the Trash: ") + list + " (" + amount + ").";
    }
    std::vector<std::string> ids;
    for (const Category* c : used) ids.push_back(c->id);
    IntentProposal p;
    p.kind = ProposalKind::clean(std::move(ids));
    p.intent = intent;
    p.title = goalBytes ? say("Free up space") : say("Clean up");
    p.summary = std::move(summary);
    p.detail = say("Next you'll see every item in the review before anything moves. You can put it all back from History.");
    p.bytes = total;
    p.items = count;
    p.warnings = std::move(all_warnings);
    // The caller's reason and the plan's size each suffice; neither can cancel the other.
    p.needsExtraConfirmation = extra || big;
    p.confirmLabel = say("Continue to review");
    p.refusedCount = refused;
    p.entries = std::move(entries);
    return IntentDecision::confirm(std::move(p));
}

}  // namespace kelvo::intent
