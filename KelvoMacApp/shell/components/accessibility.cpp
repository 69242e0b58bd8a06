#include "KelvoMacApp/shell/components/accessibility.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QFocusEvent>

#include "KelvoMacApp/shell/components/check_box.h"
#include "KelvoMacApp/shell/components/painted_button.h"
#include "KelvoMacApp/shell/components/painted_widget.h"
#include "KelvoMacApp/shell/shown.h"

namespace kelvo::app {

namespace {
class PaintedAccessible : public QAccessibleWidget {
public:
    PaintedAccessible(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value || kind == QAccessible::Description) {
            QString value = valueText();
            if (!value.isEmpty()) return value;
        }
        if (kind == QAccessible::Name && !widget()->accessibleName().isEmpty()) return widget()->accessibleName();
        if (kind == QAccessible::Name)
            if (auto* button = qobject_cast<QAbstractButton*>(widget())) return button->text();
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        if (auto* box = dynamic_cast<CheckBox*>(widget())) {
            state.checkable = true;
            state.checked = box->state() == CheckState::on;
            state.checkStateMixed = box->state() == CheckState::mixed;
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget()); button && role() == QAccessible::PageTab) {
            // A tab is selected, not checked.
            state.selectable = true;
            state.selected = button->isChecked();
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget()); button && button->isCheckable()) {
            state.checkable = true;
            state.checked = button->isChecked();
        }
        return state;
    }

    QStringList actionNames() const override {
        if (qobject_cast<QAbstractButton*>(widget())) return {pressAction()};
        return QAccessibleWidget::actionNames();
    }

    void doAction(const QString& name) override {
        if (name == pressAction())
            if (auto* button = qobject_cast<QAbstractButton*>(widget())) button->click();
    }

private:
    QString valueText() const {
        if (auto* painted = dynamic_cast<PaintedWidget*>(widget())) return painted->accessibleValue();
        if (auto* button = dynamic_cast<PaintedButton*>(widget())) return button->accessibleValue();
        return {};
    }
};

// A click ends the keyboard's focus marking of its window: the focused
// control stops showing its ring until the keyboard moves the focus again.
class FocusOrigin : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        bool click = event->type() == QEvent::MouseButtonPress;
        bool clickFocus = event->type() == QEvent::FocusIn &&
                          static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason;
        if (click || clickFocus)
            if (auto* widget = qobject_cast<QWidget*>(watched); widget && widget->window()) {
                QWidget* window = widget->window();
                if (window->testAttribute(Qt::WA_KeyboardFocusChange)) {
                    window->setAttribute(Qt::WA_KeyboardFocusChange, false);
                    if (QWidget* focused = window->focusWidget()) focused->update();
                }
            }
        return false;
    }
};

QAccessibleInterface* factory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget) return nullptr;
    if (auto* painted = dynamic_cast<PaintedWidget*>(widget))
        return new PaintedAccessible(widget, painted->accessibleRole());
    if (auto* button = dynamic_cast<PaintedButton*>(widget))
        return new PaintedAccessible(widget, button->accessibleRole());
    return nullptr;
}
}  // namespace

void announceStateChange(QWidget* widget, QAccessible::State changed) {
    QAccessibleStateChangeEvent event(widget, changed);
    QAccessible::updateAccessibility(&event);
}

void setPlainToolTip(QWidget* widget, const QString& text) {
    widget->setToolTip(plainToolTip(text));
    widget->setAccessibleDescription(text);
}

void installAccessibility() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(factory);
    if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(new FocusOrigin(QCoreApplication::instance()));
}

}  // namespace kelvo::app
