#include "KelvoMacApp/pages/overview/overview_section.h"

#include <QVBoxLayout>

namespace kelvo::app {

OverviewSection::OverviewSection(Build build, QWidget* parent)
    : QWidget(parent), build_(std::move(build)), observer_([this] { rebuild(); }, this) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    rebuild();
}

void OverviewSection::rebuild() {
    if (block_) {
        layout()->removeWidget(block_);
        block_->hide();
        block_->deleteLater();
        block_ = nullptr;
    }
    observer_.track([this] { block_ = build_(this); });
    if (block_) layout()->addWidget(block_);
    // An empty slot takes no room and no spacing in the page's column.
    setVisible(block_ != nullptr);
}

}  // namespace kelvo::app
