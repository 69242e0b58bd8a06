#pragma once
// The trailing inspector column: the inspector registered for the current
// page (it shows the page's subject or the page's own idle content), else the
// placeholder with the window's keys. Pages registered together keep one
// inspector while the person goes between them.

#include <QWidget>

#include <optional>

#include "KelvoMacApp/foundation/observer.h"
#include "KelvoMacApp/shell/app_context.h"

namespace kelvo::app {

class InspectorHost : public QWidget {
public:
    InspectorHost(AppContext& context, QWidget* parent = nullptr);
    QWidget* content() const { return content_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void refresh();

    AppContext& context_;
    Observer observer_;
    Observer paintObserver_;
    QWidget* content_ = nullptr;
    std::optional<int> shownRegistration_;
    bool shownOnce_ = false;
};

}  // namespace kelvo::app
