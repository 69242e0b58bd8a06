/*
 * Keeps the assistant panel's mode and the model's page in step, and saves mode, reopen mode and
 * width as text in the preferences. The constructor restores them; after that, toggle, open and
 * pageChanged all go through setMode, which stores the mode and then moves the page when full-page
 * mode begins or ends. setMode and pageChanged can each follow from the other, so both compare the
 * current state first and stop when it already fits.
 */
#include "KelvoMacApp/model/sidekick.h"

#include <array>
#include <charconv>
#include <string>

#include "KelvoMacApp/foundation/enum_names.h"
#include "KelvoMacApp/model/app_model.h"

namespace kelvo::app {

namespace {
constexpr EnumNames<Sidekick::Mode, 4> kModes{{
    {Sidekick::Mode::closed, "closed"},
    {Sidekick::Mode::floating, "floating"},
    {Sidekick::Mode::docked, "docked"},
    {Sidekick::Mode::full, "full"},
}};

Sidekick::Mode restoredMode(const platform::Defaults& defaults) {
    // This key is read first and wins over the one setMode writes. A text that names no mode falls
    // through to the PanelOpen flag, which can only give docked or closed.
    std::optional<std::string> text = defaults.string("KelvoSidekickMode");
    if (!text) text = defaults.string("Kelvo.Sidekick.Mode");
    if (text)
        if (auto mode = Sidekick::modeFromRaw(*text)) return *mode;
    auto open = defaults.string("Kelvo.Sidekick.PanelOpen");
    return open && (*open == "true" || *open == "1") ? Sidekick::Mode::docked : Sidekick::Mode::closed;
}

double restoredWidth(const platform::Defaults& defaults) {
    double width = 0;
    if (auto text = defaults.string("Kelvo.Sidekick.PanelWidth")) {
        auto result = std::from_chars(text->data(), text->data() + text->size(), width);
        // Unreadable text, zero and negative widths all end as 0 or less here and so become 380.
        if (result.ec != std::errc{}) width = 0;
    }
    return width > 0 ? width : 380;
}
}  // namespace

std::string_view Sidekick::rawValue(Mode mode) { return enumName(kModes, mode); }

std::optional<Sidekick::Mode> Sidekick::modeFromRaw(std::string_view raw) { return enumFromName(kModes, raw); }

Sidekick::Sidekick(platform::Defaults& defaults)
    : defaults_(defaults),
      mode_(registrar_, "mode", restoredMode(defaults)),
      panelWidth_(registrar_, "panelWidth", restoredWidth(defaults)) {
    auto last = defaults.string("Kelvo.Sidekick.LastOpen");
    auto lastMode = last ? modeFromRaw(*last) : std::nullopt;
    // Only floating and docked are modes to reopen in. Without a usable stored value the restored
    // mode decides: docked stays docked, while closed and full give floating.
    if (lastMode == Mode::floating || lastMode == Mode::docked)
        lastOpen_ = *lastMode;
    else
        lastOpen_ = mode_.peek() == Mode::docked ? Mode::docked : Mode::floating;
}

void Sidekick::setLastOpen(Mode mode) {
    lastOpen_ = mode;
    defaults_.setString("Kelvo.Sidekick.LastOpen", rawValue(mode));
}

void Sidekick::setPanelWidth(double width) {
    panelWidth_.set(width);
    defaults_.setString("Kelvo.Sidekick.PanelWidth", std::to_string(width));
}

void Sidekick::setMode(Mode mode) {
    Mode old = mode_.peek();
    if (mode == old) return;
    // The mode is set before the page moves, so a pageChanged that follows from setPage finds the
    // new mode and does nothing.
    mode_.set(mode);
    defaults_.setString("Kelvo.Sidekick.Mode", rawValue(mode));
    if (mode == Mode::floating || mode == Mode::docked) setLastOpen(mode);
    if (!model_) return;
    // The page to return to is noted only when the page really changes here; when pageChanged led
    // to this call, the page is already the sidekick's and pageChanged has noted it.
    if (mode == Mode::full && model_->page() != Page::sidekick) {
        returnPage_ = model_->page();
        model_->setPage(Page::sidekick);
    } else if (old == Mode::full && model_->page() == Page::sidekick) {
        model_->setPage(returnPage_.value_or(Page::overview));
    }
}

void Sidekick::pageChanged(Page from, Page to) {
    if (to == Page::sidekick) {
        if (mode_.peek() == Mode::full) return;
        returnPage_ = from;
        setMode(Mode::full);
    } else if (from == Page::sidekick && mode_.peek() == Mode::full) {
        setMode(Mode::docked);
    }
}

void Sidekick::toggle() { setMode(mode_.peek() == Mode::closed ? lastOpen_ : Mode::closed); }

void Sidekick::send(const std::string& text, bool /*routed*/) {
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) return;
    auto texts = pendingTexts_.peek();
    texts.push_back(text);
    pendingTexts_.set(std::move(texts));
}

void Sidekick::open() {
    if (mode_.peek() == Mode::closed) setMode(lastOpen_);
}

}  // namespace kelvo::app
