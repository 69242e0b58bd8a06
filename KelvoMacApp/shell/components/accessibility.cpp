#include "KelvoMacApp/shell/components/accessibility.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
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
        // A push button acts after this turn: one that opens a modal dialog
        // would otherwise answer the screen reader only once the dialog
        // closed. A toggle (a box, a segment, a tab) changes at once.
        if (name != pressAction()) return;
        auto* button = qobject_cast<QAbstractButton*>(widget());
        if (button && button->isCheckable())
            button->click();
        else if (button)
            QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
    }

private:
    QString valueText() const {
        if (auto* painted = dynamic_cast<PaintedWidget*>(widget())) return painted->accessibleValue();
        if (auto* button = dynamic_cast<PaintedButton*>(widget())) return button->accessibleValue();
        return {};
    }
};

// A combo box (not an editable one) named by its accessible name, its
// choice as its value. Qt's own face on Linux reads the choice as the name
// and drops the given one.
class NamedComboAccessible : public QAccessibleWidget {
public:
    explicit NamedComboAccessible(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QString text(QAccessible::Text kind) const override {
        // Unnamed, it reads as Qt's own does on Linux: by its choice.
        if (kind == QAccessible::Name)
            return widget()->accessibleName().isEmpty() ? box()->currentText() : widget()->accessibleName();
        if (kind == QAccessible::Value) return box()->currentText();
        return QAccessibleWidget::text(kind);
    }
    // The choices' list, as Qt's own face has it.
    int childCount() const override { return box()->view() ? 1 : 0; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 && box()->view() ? QAccessible::queryAccessibleInterface(box()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && child == this->child(0) ? 0 : -1;
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = box()->view() && box()->view()->isVisible();
        return state;
    }
    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString& name) override {
        if (name == showMenuAction() || name == pressAction())
            QMetaObject::invokeMethod(box(), &QComboBox::showPopup, Qt::QueuedConnection);
    }

private:
    QComboBox* box() const { return static_cast<QComboBox*>(widget()); }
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
    // Every one: a face is made once, maybe before the name is given.
    if (auto* box = qobject_cast<QComboBox*>(widget); box && !box->isEditable()) return new NamedComboAccessible(box);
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
