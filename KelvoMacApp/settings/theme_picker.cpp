/*
 * Lays out one card per catalogue theme in a grid and mirrors an outside selection onto the cards.
 * A click only calls the choose callback; the marks move when refresh reads the selection again.
 * Sizing and placement share one column calculation, so the height reported for a width matches
 * the grid laid out at that width. The accessible wrappers expose the cards as selectable buttons
 * inside a group.
 */
#include "KelvoMacApp/settings/theme_picker.h"

#include <QAccessibleWidget>

#include <algorithm>

#include "KelvoDesignTokens/color_themes.h"
#include "KelvoMacApp/shell/shown.h"

namespace kelvo::app {

namespace {
constexpr int kMinimumColumn = 148;
constexpr int kGap = 10;

// Division rounded up, so a partly filled row counts: 7 cards in 3 columns give (7 + 2) / 3 = 3
// rows. The column count must not be zero.
int rowsFor(std::size_t cards, int columns) { return int((cards + std::size_t(columns) - 1) / std::size_t(columns)); }

class ThemeOptionAccessible : public QAccessibleWidget {
public:
    explicit ThemeOptionAccessible(ThemeOption* option) : QAccessibleWidget(option, QAccessible::Button) {}
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        state.selected = static_cast<ThemeOption*>(widget())->selected();
        return state;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        if (name == pressAction()) static_cast<ThemeOption*>(widget())->click();
    }
};

// The picker is one group holding the cards.
QAccessibleInterface* pickerFactory(const QString&, QObject* object) {
    if (auto* option = dynamic_cast<ThemeOption*>(object)) return new ThemeOptionAccessible(option);
    if (auto* picker = dynamic_cast<ThemePicker*>(object)) return new QAccessibleWidget(picker, QAccessible::Grouping);
    // Null means this factory does not handle the object, leaving Qt to try its other factories.
    return nullptr;
}

void installPickerAccessibility() {
    // The factory is global to the application, so the flag keeps a second picker from installing
    // it again.
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(pickerFactory);
}
}  // namespace

// The last column needs no gap after it, hence the extra gap added to the width: 464 gives 474 /
// 158 = 3 columns, while 463 gives 2.
int themePickerColumns(int width) { return std::max(1, (width + kGap) / (kMinimumColumn + kGap)); }

ThemePicker::ThemePicker(const ThemeStore& store, std::function<std::string()> selection,
                         std::function<void(const std::string&)> choose, QWidget* parent)
    : QWidget(parent), selection_(std::move(selection)), observer_([this] { refresh(); }, this) {
    installPickerAccessibility();
    setAccessibleName(shown("Theme"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    for (const ColorTheme& theme : color_themes::all()) {
        auto* option = new ThemeOption(store, theme, this);
        connect(option, &QAbstractButton::clicked, this, [choose, id = theme.id] { choose(id); });
        options_.push_back(option);
    }
    refresh();
}

void ThemePicker::refresh() {
    observer_.track([&] {
        // The selection must be read inside the tracked call, or a later change to its source
        // would not bring refresh back.
        std::string chosen = selection_();
        for (ThemeOption* option : options_) option->setSelected(option->theme().id == chosen);
    });
}

int ThemePicker::heightForWidth(int width) const {
    int rows = rowsFor(options_.size(), themePickerColumns(width));
    // The first card's height stands for them all, which holds as long as sizeHint depends on
    // fonts and constants rather than on the theme shown.
    int card = options_.empty() ? 0 : options_.front()->sizeHint().height();
    return rows * card + std::max(0, rows - 1) * kGap;
}

QSize ThemePicker::sizeHint() const { return {3 * kMinimumColumn + 2 * kGap, heightForWidth(3 * kMinimumColumn + 2 * kGap)}; }

QSize ThemePicker::minimumSizeHint() const { return {kMinimumColumn, heightForWidth(kMinimumColumn)}; }

void ThemePicker::resizeEvent(QResizeEvent*) { layoutCards(); }

void ThemePicker::layoutCards() {
    columns_ = themePickerColumns(width());
    // Columns share the width left after the gaps.
    double column = double(width() - (columns_ - 1) * kGap) / columns_;
    for (std::size_t index = 0; index < options_.size(); ++index) {
        int row = int(index) / columns_, place = int(index) % columns_;
        int height = options_[index]->sizeHint().height();
        int left = int(place * (column + kGap));
        // Both edges are cut to whole pixels from the exact position, so rounding does not add up
        // across a row. A width of 331 gives two columns of 160.5, placed at 0 to 160 and 170 to
        // 331.
        int right = int((place + 1) * (column + kGap) - kGap);
        options_[index]->setGeometry(left, row * (height + kGap), right - left, height);
    }
}

}  // namespace kelvo::app
