#pragma once
// The composer's text field: plain text in the body font, growing from one
// to six lines and then scrolling. Return submits, Shift+Return breaks the
// line; the field never checks what it submits.

#include <QPlainTextEdit>

#include <functional>

namespace kelvo::app {

class ComposerField : public QPlainTextEdit {
public:
    static constexpr int kMaxLines = 6;

    ComposerField(std::function<void()> submit, QWidget* parent = nullptr);
    // The lines shown without scrolling: 1 to 6.
    int shownLines() const { return shownLines_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fit();

    std::function<void()> submit_;
    int shownLines_ = 1;
};

// Whether Send may send `draft`: something is left once spaces and tabs are
// trimmed from both ends (line breaks are not trimmed).
bool sendable(const QString& draft);

}  // namespace kelvo::app
