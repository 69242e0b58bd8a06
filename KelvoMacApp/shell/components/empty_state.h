#pragma once
// The centred placeholder of a page: a symbol in a rounded box, a title, a
// message wrapped within 380 pt, and optional content under it.

#include <QWidget>

#include <string_view>

#include "KelvoMacApp/theme/theme_store.h"

namespace kelvo::app {

class EmptyState : public QWidget {
public:
    EmptyState(const ThemeStore& theme, std::string_view symbol, const QString& title, const QString& message,
               QWidget* action = nullptr, QWidget* parent = nullptr);
};

}  // namespace kelvo::app
