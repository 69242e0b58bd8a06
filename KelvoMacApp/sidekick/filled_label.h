#pragma once
// A plain-text label on a rounded fill: the person's bubble, a step's capsule,
// a suggestion, the expired card's lines. Its contents margins are the inset.

#include "KelvoMacApp/shell/components/themed_label.h"

namespace kelvo::app {

class FilledLabel : public ThemedLabel {
public:
    // `radius` < 0 rounds the ends fully (a capsule).
    FilledLabel(const ThemeStore& theme, FontRole font, Token colour, Token fill, double radius, QMargins inset,
                const QString& text = {}, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const ThemeStore& theme_;
    Token fill_;
    double radius_;
};

}  // namespace kelvo::app
