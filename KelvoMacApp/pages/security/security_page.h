#pragma once
// The security check page: the header (meta line, "To review" / "Everything"
// once a report exists, "Check now" / "Check again"), then, scrolling as one,
// the malware section and the last report's findings by area; the progress
// line before the first report, or the empty state. Coming on screen with no report starts the first check;
// leaving never stops one. A click on a finding inspects it; its context
// menu holds its actions.

#include <QWidget>

#include <memory>

#include "KelvoMacApp/foundation/observer.h"
#include "KelvoMacApp/pages/security/security_rows.h"
#include "KelvoMacApp/shell/app_context.h"

class QAbstractButton;
class QMenu;
class QScrollArea;

namespace kelvo::app {

class EmptyState;
class MalwareSection;
class PageHeader;
class ScanPageFrame;
class SecurityList;
class StyledButton;

class SecurityPage : public QWidget {
public:
    SecurityPage(AppContext& context, QWidget* parent = nullptr);

    // For tests and screen readers: what the page shows now.
    QString meta() const;
    SecurityRows& rows() const { return *rows_; }
    SecurityList* list() const { return list_; }
    // The form that shows a report: the malware section over the findings.
    QScrollArea* listForm() const { return listForm_; }
    MalwareSection* malware() const { return malware_; }
    ScanPageFrame* frame() const { return frame_; }
    EmptyState* emptyState() const { return empty_; }
    StyledButton* checkButton() const { return check_; }
    QWidget* segments() const { return segments_; }
    void setShowAll(bool showAll);
    // A finding row's context menu (none for other rows).
    std::unique_ptr<QMenu> findingMenu(int row);
    // What a click on `row` does.
    void clicked(int row);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    // The findings' rows: rebuilt when the report, the mode or the inspected
    // finding changes, never for a progress text.
    void refreshRows();
    void check();

    AppContext& context_;
    Observer observer_;
    Observer rowsObserver_;
    bool showAll_ = false;
    ScanPageFrame* frame_;
    PageHeader* header_;
    QWidget* segments_;
    QAbstractButton* toReview_;
    QAbstractButton* everything_;
    StyledButton* check_;
    QScrollArea* listForm_;
    MalwareSection* malware_;
    SecurityRows* rows_;
    SecurityList* list_;
    EmptyState* empty_;
};

}  // namespace kelvo::app
