#pragma once
// The frame the scanning pages share: the page header, the hairline under
// it, and a stack of the page's own forms (its list, its empty states) with
// the centred progress line shown while a scan runs and nothing is listed.

#include <QWidget>

class QStackedWidget;
class QVBoxLayout;

namespace kelvo::app {

class PageHeader;
class ScanProgressLine;
class ThemeStore;

class ScanPageFrame : public QWidget {
public:
    // `header` may be null and set later (a page that builds it per subject).
    ScanPageFrame(const ThemeStore& theme, PageHeader* header, QWidget* parent = nullptr);

    PageHeader* header() const { return header_; }
    // Replaces the header; the old one goes on the next turn.
    void setHeader(PageHeader* header);
    // Where the page's forms are made and shown.
    QWidget* forms() const;
    void addForm(QWidget* form);
    // A block shown under the header, above whichever form is shown.
    void addAboveForms(QWidget* block);
    void removeForm(QWidget* form);
    void showForm(QWidget* form);
    void showProgress(const QString& text);
    QWidget* shownForm() const;
    ScanProgressLine* progress() const { return progress_; }

private:
    QVBoxLayout* column_;
    PageHeader* header_ = nullptr;
    QStackedWidget* stack_;
    QWidget* progressForm_;
    ScanProgressLine* progress_;
};

}  // namespace kelvo::app
