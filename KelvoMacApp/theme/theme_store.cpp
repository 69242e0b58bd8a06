/*
 * Keeps the current theme, its built colours and the appearance together behind one mutex, and
 * notifies observers after a change. Reads of these three register access to "theme" first, then
 * return copies taken under the lock. Selecting a theme looks in the cache by id, builds the
 * colours if needed, and swaps theme and colours in one locked step, so the two always match.
 */
#include "KelvoMacApp/theme/theme_store.h"

#include "KelvoDesignTokens/color_themes.h"

namespace kelvo::app {

ThemeStore::ThemeStore(const platform::Defaults& defaults)
    : theme_(color_themes::theme(defaults.string("colorTheme"))),
      colors_(std::make_shared<const ThemeColors>(theme_)) {
    // Seeding the cache lets a later return to the starting theme reuse this set.
    cache_[theme_.id] = colors_;
    builds_ = 1;
}

ColorTheme ThemeStore::theme() const {
    registrar_.access("theme");
    std::lock_guard guard(lock_);
    return theme_;
}

ThemeColors ThemeStore::colors() const {
    registrar_.access("theme");
    std::lock_guard guard(lock_);
    return *colors_;
}

Appearance ThemeStore::appearance() const {
    registrar_.access("theme");
    std::lock_guard guard(lock_);
    return appearance_;
}

QColor ThemeStore::color(Token token) const {
    registrar_.access("theme");
    std::lock_guard guard(lock_);
    return (*colors_)[token].resolved(appearance_);
}

QColor ThemeStore::cost(int step) const {
    switch (step) {
    case 1: return color(Token::cost1);
    case 2: return color(Token::cost2);
    case 3: return color(Token::cost3);
    default: return color(Token::cost4);
    }
}

QColor ThemeStore::onCost(int step) const {
    switch (step) {
    case 1: return color(Token::onCost1);
    case 2: return color(Token::onCost2);
    case 3: return color(Token::onCost3);
    default: return color(Token::onCost4);
    }
}

void ThemeStore::select(const ColorTheme& theme) {
    std::shared_ptr<const ThemeColors> cached;
    {
        std::lock_guard guard(lock_);
        if (theme_.id == theme.id) return;
        if (auto found = cache_.find(theme.id); found != cache_.end()) cached = found->second;
    }
    // Building derives the tokens twice: done outside the lock.
    if (!cached) cached = std::make_shared<const ThemeColors>(theme);
    {
        std::lock_guard guard(lock_);
        // Tested again because another thread may have cached this id while the lock was free; the
        // count rises only for a new id.
        if (!cache_.contains(theme.id)) ++builds_;
        cache_[theme.id] = cached;
        theme_ = theme;
        colors_ = cached;
    }
    // Sent after the lock is released: an observer reading the store straight back would otherwise
    // block on this non-recursive mutex.
    registrar_.changed("theme");
}

void ThemeStore::setAppearance(Appearance appearance) {
    {
        std::lock_guard guard(lock_);
        if (appearance_ == appearance) return;
        appearance_ = appearance;
    }
    registrar_.changed("theme");
}

int ThemeStore::builds() const {
    std::lock_guard guard(lock_);
    return builds_;
}

}  // namespace kelvo::app
