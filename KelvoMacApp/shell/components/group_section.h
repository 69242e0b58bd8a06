#pragma once
// A titled card: an optional header (eyebrow title, trailing caption) over a
// rounded surface with a hairline outline holding the rows.

#include <QVBoxLayout>
#include <QWidget>

#include <optional>

#include "KelvoMacApp/shell/components/themed_label.h"

namespace kelvo::app {

class GroupSection : public QWidget {
public:
    GroupSection(const ThemeStore& theme, const std::optional<QString>& title, const std::optional<QString>& trailing,
                 QWidget* parent = nullptr);
    // The card's column; rows added here stretch to the card's width.
    QVBoxLayout* content() { return content_; }
    void setTrailing(const std::optional<QString>& trailing);

private:
    QWidget* header_;
    ThemedLabel* trailing_;
    QVBoxLayout* content_;
};

}  // namespace kelvo::app
