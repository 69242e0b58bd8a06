/*
 * Answers accessibility queries about MarkdownText widgets. The install function registers a
 * factory with QAccessible; the factory wraps an object that is a MarkdownText and declines
 * others. The wrapper keeps no text of its own: characters and positions are read from the widget
 * and its layout at each query, so the answers follow a text that is written anew.
 */
#include "KelvoMacApp/sidekick/markdown_text_accessible.h"

#include <QAccessibleWidget>

#include "KelvoMacApp/sidekick/markdown_text.h"

namespace kelvo::app {

namespace {

// As a read-only text browser reads: an editable-text role marked read only,
// the characters through the text interface; nothing to select until the
// person presses into it. From then on the selectable text, its child, holds
// the characters and this face none, so they are read once.
class MarkdownTextAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit MarkdownTextAccessible(MarkdownText* text) : QAccessibleWidget(text, QAccessible::EditableText) {}

    // The text interface is the second base class, so its address differs from that of the first.
    // The static_cast makes that adjustment before the pointer becomes void*; without it Qt would
    // call through the wrong base.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.multiLine = true;
        state.selectableText = true;
        return state;
    }

    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    // The end is exclusive: 2 to 5 gives the three characters at 2, 3 and 4.
    QString text(int start, int end) const override { return plain().mid(start, end - start); }
    QString text(QAccessible::Text kind) const override { return QAccessibleWidget::text(kind); }
    int characterCount() const override { return int(plain().size()); }
    // The layout's box is in widget coordinates and is moved to the screen's. A null box stays
    // null, rather than being moved to the widget's corner.
    QRect characterRect(int offset) const override {
        QRect box = owner()->layout().box(offset, offset + 1);
        return box.isNull() ? QRect() : box.translated(owner()->mapToGlobal(QPoint(0, 0)));
    }
    int offsetAtPoint(const QPoint& point) const override {
        return owner()->layout().positionAt(owner()->mapFromGlobal(point));
    }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = offset;
        return {};
    }

private:
    MarkdownText* owner() const { return static_cast<MarkdownText*>(widget()); }
    QString plain() const { return owner()->selectable() ? QString() : owner()->toPlainText(); }
};

QAccessibleInterface* factory(const QString&, QObject* object) {
    // Null tells Qt that this factory has no interface for the object, so it goes on looking.
    if (auto* text = dynamic_cast<MarkdownText*>(object)) return new MarkdownTextAccessible(text);
    return nullptr;
}

}  // namespace

void installMarkdownTextAccessibility() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(factory);
}

}  // namespace kelvo::app
