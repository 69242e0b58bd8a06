#pragma once
// "Thinking…" beside a small spinning mark, while a run goes in the chat.

#include <QTimer>
#include <QWidget>

#include "KelvoMacApp/theme/theme_store.h"

namespace kelvo::app {

class WorkingRow : public QWidget {
public:
    WorkingRow(const ThemeStore& theme, QWidget* parent = nullptr);

private:
    class Spinner;
};

}  // namespace kelvo::app
