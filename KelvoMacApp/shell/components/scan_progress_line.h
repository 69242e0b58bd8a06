#pragma once
// A small spinner and a live progress text.

#include <QWidget>

#include "KelvoMacApp/theme/theme_store.h"

namespace kelvo::app {

class ThemedLabel;

class ScanProgressLine : public QWidget {
public:
    ScanProgressLine(const ThemeStore& theme, const QString& text, QWidget* parent = nullptr);
    void setText(const QString& text);

private:
    ThemedLabel* text_;
};

}  // namespace kelvo::app
