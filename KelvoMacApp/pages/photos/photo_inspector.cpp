/*
 * Fills the side panel from the photos model: the focused photo's picture, date, facts and mark
 * button, or a hint in their place. The constructor builds every part once, and refresh() then
 * only shows, hides and rewrites them. refresh() does its reading inside observer_.track(), with
 * itself as the observer's callback. When the focus changes it empties the picture and calls
 * load(), whose answer comes later and is used only if the focus is still the same.
 */
#include "KelvoMacApp/pages/photos/photo_inspector.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include "KelvoMacApp/pages/photos/photo_thumbnails.h"
#include "KelvoMacApp/pages/photos/photos_texts.h"
#include "KelvoMacApp/shell/components/eyebrow.h"
#include "KelvoMacApp/shell/components/hairline.h"
#include "KelvoMacApp/shell/components/key_hint.h"
#include "KelvoMacApp/shell/components/styled_button.h"
#include "KelvoMacApp/shell/components/themed_label.h"
#include "KelvoMacApp/theme/stage_colors.h"
#include "KelvoMacApp/theme/symbol_glyph.h"
#include "platform/wording_table.h"

namespace kelvo::app {

// Shows one picture whole and centred in a rounded box of fixed height. With no image, or a null
// one, the stage colour alone is painted, so the panel keeps its layout while a picture loads.
class PictureBox : public QWidget {
public:
    PictureBox(const ThemeStore& theme, QWidget* parent) : QWidget(parent), theme_(theme) { setFixedHeight(180); }
    void setImage(std::optional<QImage> image) {
        image_ = std::move(image);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath rounded;
        rounded.addRoundedRect(QRectF(rect()), 8, 8);
        // The clip is set before the fill, so both the background and the picture get rounded
        // corners.
        painter.setClipPath(rounded);
        painter.fillRect(rect(), stageColor(theme_));
        if (!image_ || image_->isNull()) return;
        // Fits the whole picture without cropping. A picture of 300 by 400 in a box of 260 by 180
        // becomes 135 by 180 and starts at x (260 - 135) / 2 = 62.5.
        const QSizeF fitted = QSizeF(image_->size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted),
                          *image_);
    }

private:
    const ThemeStore& theme_;
    std::optional<QImage> image_;
};

namespace {
// Gives a box with its heading already in a vertical layout; the caller adds the content through
// layout(), and it lands under the heading.
QWidget* section(const ThemeStore& theme, const QString& eyebrow, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(new Eyebrow(theme, eyebrow, Token::textTertiary, box));
    return box;
}

// The text passes through platform::shown_text() before it is set, so callers hand in the plain
// wording.
QLabel* wrapped(const ThemeStore& theme, const std::string& text, QWidget* parent) {
    auto* label = new ThemedLabel(theme, FontRole::callout, Token::textSecondary,
                                  QString::fromStdString(platform::shown_text(text)), parent);
    label->setWordWrap(true);
    return label;
}
}  // namespace

PhotoInspector::PhotoInspector(AppContext& context, PhotoThumbnails& thumbnails, QWidget* parent)
    : QWidget(parent), context_(context), thumbnails_(thumbnails), observer_([this] { refresh(); }, this) {
    const ThemeStore& theme = context.theme;
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(24);

    block_ = new QWidget(this);
    auto* blockLayout = new QVBoxLayout(block_);
    blockLayout->setContentsMargins(0, 0, 0, 0);
    blockLayout->setSpacing(6);
    picture_ = new PictureBox(theme, block_);
    date_ = new ThemedLabel(theme, FontRole::title2, Token::textPrimary, {}, block_);
    date_->setWordWrap(true);
    facts_ = new ThemedLabel(theme, FontRole::callout, Token::textSecondary, {}, block_);
    favourite_ = new ThemedLabel(theme, FontRole::callout, Token::textSecondary,
                                 symbolGlyph("heart.fill") + " Favourite: never suggested", block_);
    mark_ = new StyledButton(theme, StyledButton::Style::secondary, "Mark for deletion", block_);
    // The focus is read at the click, not when the button is made, so the one button serves
    // whichever photo is focused then. With no focus the click does nothing.
    connect(mark_, &QAbstractButton::clicked, this, [this] {
        auto& photos = context_.model.photos();
        if (photos.focused()) photos.toggle(*photos.focused());
    });
    for (QWidget* part : std::initializer_list<QWidget*>{picture_, date_, facts_, favourite_})
        blockLayout->addWidget(part);
    blockLayout->addSpacing(6);
    blockLayout->addWidget(mark_, 0, Qt::AlignLeft);
    layout->addWidget(block_);

    // Takes the place of block_: refresh() shows one of the two and hides the other.
    hint_ = section(theme, "Photos", this);
    hint_->layout()->addWidget(wrapped(theme,
                                       "Click a photo to mark it. Kelvo keeps the best shot of every group and never "
                                       "suggests favourites or photos in your albums.",
                                       hint_));
    layout->addWidget(hint_);
    layout->addWidget(new Hairline(theme, Qt::Horizontal, Token::separator, this));

    auto* keys = section(theme, "Keyboard", this);
    for (auto [hint, label] : {std::pair{"← → J K", "Move between photos"}, std::pair{"X", "Mark or keep"},
                               std::pair{"Space", "Look closer"}}) {
        auto* row = new QWidget(keys);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->addWidget(new KeyHint(theme, hint, row));
        rowLayout->addWidget(new ThemedLabel(theme, FontRole::callout, Token::textSecondary, label, row));
        rowLayout->addStretch(1);
        keys->layout()->addWidget(row);
    }
    layout->addWidget(keys);
    layout->addWidget(new Hairline(theme, Qt::Horizontal, Token::separator, this));
    auto* promise = section(theme, "Promise", this);
    promise->layout()->addWidget(wrapped(theme,
                                         "Photos you delete go to Recently Deleted in the photo library after "
                                         "Kelvo asks you once more; 30 days later they move to the Trash. "
                                         "Analysis runs on this computer; nothing is uploaded.",
                                         promise));
    layout->addWidget(promise);
    layout->addStretch(1);
    // Comes last, because refresh() uses the labels, button, block and hint made above without
    // checking them for null.
    refresh();
}

// Everything shown is worked out again on each run; only the picture is held back until the focus
// changes. The model is read inside the tracked function, so a new value the panel depends on
// belongs in there too.
void PhotoInspector::refresh() {
    observer_.track([&] {
        const auto& photos = context_.model.photos();
        const auto& focused = photos.focused();
        const auto& records = photos.records();
        // A focused id that has no record counts as nothing shown, so the hint appears rather than
        // an empty block.
        const auto found = focused ? records.find(*focused) : records.end();
        const bool shown = found != records.end();
        block_->setVisible(shown);
        hint_->setVisible(!shown);
        // Marking a photo also leads here, but with the same focus: the picture then stays and is
        // not loaded again.
        if (focused != shownFocus_) {
            // Set before load(), which compares its answer with this id. The old picture is
            // cleared at once, so it never stands beside the new photo's date.
            shownFocus_ = focused;
            picture_->setImage(std::nullopt);
            if (focused) load(*focused);
        }
        // Past this point `found` is dereferenced, which is only valid when a record was found.
        if (!shown) return;
        const kit::AssetRecord& record = found->second;
        const std::string date = photos_texts::longDate(&record);
        date_->setText(QString::fromStdString(date.empty() ? "No date" : date));
        facts_->setText(QString::fromStdString(photos_texts::facts(record)));
        // A hidden label takes no room in the layout, so the parts below move up for photos that
        // are not favourites.
        favourite_->setVisible(record.isFavorite);
        // Live Photos are turned into stills, never marked.
        mark_->setVisible(photos.marksAllowed());
        mark_->setText(photos.isMarked(*focused) ? "Keep this one" : "Mark for deletion");
        // The two button texts differ in length, so the layout is told to ask for the button's
        // size again.
        mark_->updateGeometry();
    });
}

// The id is taken by value because the answer outlives the call and needs its own copy to compare.
void PhotoInspector::load(std::string id) {
    QPointer<PhotoInspector> alive(this);
    // An answer is dropped when the panel is gone or the focus has moved on. If A is focused and
    // then B, a late picture of A does not replace B's. A missing picture arrives as an empty
    // optional and leaves the plain box.
    thumbnails_.image(id, kSide, false).then([alive, id](std::optional<QImage> picture) {
        if (!alive || alive->shownFocus_ != id) return;
        alive->picture_->setImage(std::move(picture));
    });
}

}  // namespace kelvo::app
