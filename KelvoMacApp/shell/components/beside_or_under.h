#pragma once
// Texts with their controls: the controls sit at the right of the texts,
// top-aligned, while both fit the width at their natural sizes; on a
// narrower width they move under the texts, at the left, so that neither
// runs over the other and nothing scrolls sideways. The texts then take the
// whole width (a label in them may wrap or cut itself).

#include <QLayout>

#include <vector>

namespace kelvo::app {

class BesideOrUnder : public QLayout {
public:
    // `beside`: between the texts and the controls beside them; `under`:
    // above the controls moved under the texts.
    BesideOrUnder(int beside, int under, QWidget* parent = nullptr);
    ~BesideOrUnder() override;

    // The texts (first) and the controls (second); either may be left out.
    void setTexts(QLayout* texts);
    void setControls(QWidget* controls);

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;
    void invalidate() override;

private:
    struct Boxes {
        QRect texts, controls;
    };
    // Whether the controls go under the texts at this width (margins included).
    bool stacksAt(int width) const;
    // The items' places in `area`, the margins already taken off.
    Boxes arrange(const QRect& area) const;
    bool shows(const QLayoutItem* item) const { return item && !item->isEmpty(); }
    int heightOf(const QLayoutItem* item, int width) const;

    // Heights already worked out since the last invalidation: one layout
    // pass asks for the same widths several times (size hint, minimum size,
    // the parent's height for width), and each answer lays the texts out.
    struct KnownHeight {
        int width, height;
    };
    mutable std::vector<KnownHeight> heights_;

    QLayoutItem* texts_ = nullptr;
    QLayoutItem* controls_ = nullptr;
    int beside_;
    int under_;
};

}  // namespace kelvo::app
