#include "KelvoMacApp/sidekick/markdown_view.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "KelvoMacApp/shell/components/component_paint.h"
#include "KelvoMacApp/shell/components/hairline.h"
#include "KelvoMacApp/sidekick/markdown_text.h"
#include "KelvoMacApp/sidekick/rounded_panel.h"
#include "KelvoMacApp/theme/theme_font.h"

namespace kelvo::app {

namespace {

InlineMarkdownLook lookOf(const ThemeStore& theme, FontRole font, Token colour) {
    InlineMarkdownLook look;
    look.base.setFont(themeFont(font));
    look.base.setForeground(theme.color(colour));
    look.monoFamily = themeFont(FontRole::mono).family();
    look.link = theme.color(Token::accentText);
    return look;
}

}  // namespace

struct MarkdownView::Looks {
    InlineMarkdownLook heading, body, header, cell;
    QColor bullet;
};

MarkdownView::MarkdownView(const ThemeStore& theme, std::function<void(const QString&)> open, QWidget* parent)
    : QWidget(parent), theme_(theme), open_(std::move(open)), observer_([this] { rebuild(0); }, this) {
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(8);
}

void MarkdownView::setText(const QString& text) {
    if (text == text_ && !blocks_.isEmpty()) return;
    text_ = text;
    QList<MarkdownBlock> blocks = markdownBlocks(text);
    qsizetype first = 0;
    while (first < blocks.size() && first < blocks_.size() && blocks[first] == blocks_[first]) ++first;
    bool same = first == blocks.size() && first == blocks_.size();
    // The first changed block, when it keeps its kind, is written in place:
    // a streamed reply grows its last block over and over.
    MarkdownText* inPlace = nullptr;
    if (!same && first < blocks.size() && first < blocks_.size() && first < column_->count() &&
        blocks[first].kind == blocks_[first].kind && blocks[first].kind != MarkdownBlock::Kind::table) {
        QWidget* block = column_->itemAt(int(first))->widget();
        inPlace = dynamic_cast<MarkdownText*>(block);
        if (!inPlace) inPlace = block->findChild<MarkdownText*>();
    }
    blocks_ = std::move(blocks);
    if (inPlace) {
        const MarkdownBlock& block = blocks_[first];
        Looks look = looks();
        inPlace->setMarkdown(block.text, block.kind == MarkdownBlock::Kind::heading ? look.heading : look.body);
        rebuild(first + 1);
        return;
    }
    if (!same || column_->count() == 0) rebuild(first);
}

MarkdownView::Looks MarkdownView::looks() const {
    return Looks{.heading = lookOf(theme_, FontRole::headline, Token::textPrimary),
                 .body = lookOf(theme_, FontRole::body, Token::textPrimary),
                 .header = lookOf(theme_, FontRole::captionEmphasis, Token::textSecondary),
                 .cell = lookOf(theme_, FontRole::callout, Token::textPrimary),
                 .bullet = theme_.color(Token::textTertiary)};
}

void MarkdownView::rebuild(qsizetype first) {
    while (column_->count() > first) {
        QLayoutItem* item = column_->takeAt(column_->count() - 1);
        delete item->widget();
        delete item;
    }
    observer_.track([&] {
        // Read on every pass so a change of theme draws every block again.
        Looks drawn = looks();
        for (qsizetype i = first; i < blocks_.size(); ++i) column_->addWidget(makeBlock(blocks_[i], drawn));
    });
}

QWidget* MarkdownView::makeBlock(const MarkdownBlock& block, const Looks& looks) {
    switch (block.kind) {
        case MarkdownBlock::Kind::heading:
            return new MarkdownText(theme_, block.text, looks.heading, open_, this);
        case MarkdownBlock::Kind::paragraph:
            return new MarkdownText(theme_, block.text, looks.body, open_, this);
        case MarkdownBlock::Kind::bullet: {
            auto* row = new QWidget(this);
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(6);
            auto* glyph = new QLabel(QStringLiteral("•"), row);
            glyph->setTextFormat(Qt::PlainText);
            glyph->setFont(themeFont(FontRole::body));
            QPalette palette = glyph->palette();
            palette.setColor(QPalette::WindowText, looks.bullet);
            glyph->setPalette(palette);
            glyph->setAccessibleName(QString());
            line->addWidget(glyph, 0, Qt::AlignTop);
            line->addWidget(new MarkdownText(theme_, block.text, looks.body, open_, row), 1);
            return row;
        }
        case MarkdownBlock::Kind::table:
            return makeTable(block.rows, looks);
    }
    return new QWidget(this);
}

QWidget* MarkdownView::makeTable(const QList<QStringList>& rows, const Looks& looks) {
    auto* holder = new QWidget(this);
    auto* left = new QHBoxLayout(holder);
    left->setContentsMargins(0, 0, 0, 0);
    auto* ground = new RoundedPanel(theme_, Token::neutralSoft, 8, holder);
    auto* grid = new QGridLayout(ground);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(4);
    qsizetype columns = 0;
    for (const QStringList& row : rows) columns = std::max(columns, row.size());
    int gridRow = 0;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        bool header = r == 0;
        const InlineMarkdownLook& look = header ? looks.header : looks.cell;
        for (qsizetype c = 0; c < rows[r].size(); ++c)
            grid->addWidget(new MarkdownText(theme_, rows[r][c], look, open_, ground), gridRow, int(c), Qt::AlignLeft | Qt::AlignTop);
        ++gridRow;
        if (header) grid->addWidget(new Hairline(theme_, Qt::Horizontal, Token::separator, ground), gridRow++, 0, 1,
                                    int(std::max<qsizetype>(1, columns)));
    }
    left->addWidget(ground);
    left->addStretch(1);
    return holder;
}

}  // namespace kelvo::app
