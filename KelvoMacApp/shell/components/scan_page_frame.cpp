/*
 * Stacks a header, a hairline and a set of forms in one column. The column's first item is the
 * header's place, held by a blank widget until there is a header, and setHeader relies on that
 * position. The progress line is itself a page of the stack, so showing it hides the current form
 * and showForm brings one back.
 */
#include "KelvoMacApp/shell/components/scan_page_frame.h"

#include <QStackedWidget>
#include <QVBoxLayout>

#include "KelvoMacApp/shell/components/hairline.h"
#include "KelvoMacApp/shell/components/page_header.h"
#include "KelvoMacApp/shell/components/scan_progress_line.h"

namespace kelvo::app {

ScanPageFrame::ScanPageFrame(const ThemeStore& theme, PageHeader* header, QWidget* parent) : QWidget(parent) {
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    column_->addWidget(header ? static_cast<QWidget*>(header) : new QWidget(this));  // the header's place
    header_ = header;
    column_->addWidget(new Hairline(theme, Qt::Horizontal, Token::separator, this));
    stack_ = new QStackedWidget(this);
    column_->addWidget(stack_, 1);

    progressForm_ = new QWidget(stack_);
    auto* progressColumn = new QVBoxLayout(progressForm_);
    progress_ = new ScanProgressLine(theme, QString{}, progressForm_);
    progressColumn->addStretch(1);
    progressColumn->addWidget(progress_, 0, Qt::AlignCenter);
    progressColumn->addStretch(1);
    // The first page added becomes the current one, so the frame opens on the progress line until
    // a form is shown.
    stack_->addWidget(progressForm_);
}

void ScanPageFrame::setHeader(PageHeader* header) {
    QLayoutItem* old = column_->replaceWidget(column_->itemAt(0)->widget(), header);
    // replaceWidget hands back the old layout item, which is ours to delete but does not own its
    // widget. The widget goes later, so a handler of the old header may make this call.
    if (old) {
        old->widget()->deleteLater();
        delete old;
    }
    header_ = header;
}

QWidget* ScanPageFrame::forms() const { return stack_; }

void ScanPageFrame::addForm(QWidget* form) { stack_->addWidget(form); }

// Each block lands directly above the stack, so several appear in the order they were added and
// the header stays first.
void ScanPageFrame::addAboveForms(QWidget* block) { column_->insertWidget(column_->indexOf(stack_), block); }

// The form is hidden but not deleted; it stays a child of the stack until its owner deletes it.
void ScanPageFrame::removeForm(QWidget* form) { stack_->removeWidget(form); }

void ScanPageFrame::showForm(QWidget* form) { stack_->setCurrentWidget(form); }

void ScanPageFrame::showProgress(const QString& text) {
    progress_->setText(text);
    stack_->setCurrentWidget(progressForm_);
}

QWidget* ScanPageFrame::shownForm() const { return stack_->currentWidget(); }

}  // namespace kelvo::app
