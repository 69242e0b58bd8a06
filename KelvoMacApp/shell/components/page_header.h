#pragma once
// A page's title block: the title in the large title style, an optional meta
// line the person can select and copy, and trailing controls on the right.
// On a narrow page the controls move under the texts (`BesideOrUnder`)
// rather than run over the title; only a title wider than the whole page is
// cut, with "…". The meta wraps.

#include <QWidget>

#include <optional>

#include "KelvoMacApp/shell/components/themed_label.h"

namespace kelvo::app {

class PageHeader : public QWidget {
public:
    PageHeader(const ThemeStore& theme, const QString& title, const std::optional<QString>& meta,
               QWidget* trailing = nullptr, QWidget* parent = nullptr);
    void setMeta(const std::optional<QString>& meta);
    QString meta() const;

private:
    ThemedLabel* meta_;
};

}  // namespace kelvo::app
