#pragma once
// Every theme of the catalogue as a card in a grid of as many columns as fit
// (each at least 148 wide, 10 between columns and rows). The card whose theme
// id is the bound selection is selected; clicking a card writes its id into
// the binding, also when it is already selected. Knows nothing of storing or
// applying: the caller's binding does that.

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "KelvoMacApp/foundation/observer.h"
#include "KelvoMacApp/settings/theme_option.h"

namespace kelvo::app {

// How many columns of at least 148 with gaps of 10 fit in `width` (at least one).
int themePickerColumns(int width);

class ThemePicker : public QWidget {
public:
    // `selection` is read inside an observed refresh, so a tracked source
    // (the theme settings' id) reselects the cards when it changes.
    ThemePicker(const ThemeStore& store, std::function<std::string()> selection,
                std::function<void(const std::string&)> choose, QWidget* parent = nullptr);

    const std::vector<ThemeOption*>& options() const { return options_; }
    int columns() const { return columns_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void refresh();
    void layoutCards();

    std::function<std::string()> selection_;
    std::vector<ThemeOption*> options_;
    int columns_ = 1;
    Observer observer_;
};

}  // namespace kelvo::app
