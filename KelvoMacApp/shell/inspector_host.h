#pragma once
// The trailing inspector column: the inspector registered for the current
// subject (or for the photos and assistant pages when nothing is picked),
// else the placeholder.

#include <QWidget>

#include "KelvoMacApp/foundation/observer.h"
#include "KelvoMacApp/shell/app_context.h"
#include "KelvoMacApp/shell/registry.h"

namespace kelvo::app {

// The subject kind of what the inspector should show; none for the placeholder.
std::optional<InspectorSubject> inspectorSubject(AppModel& model);

// The idle content, also shown by a registered inspector whose subject is gone.
QWidget* makeInspectorPlaceholder(const ThemeStore& theme, QWidget* parent);

class InspectorHost : public QWidget {
public:
    InspectorHost(AppContext& context, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void refresh();
    QWidget* placeholder();

    AppContext& context_;
    Observer observer_;
    Observer paintObserver_;
    QWidget* content_ = nullptr;
    std::optional<InspectorSubject> shownSubject_;
    bool shownOnce_ = false;
};

}  // namespace kelvo::app
