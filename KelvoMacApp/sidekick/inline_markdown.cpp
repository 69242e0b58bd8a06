#include "KelvoMacApp/sidekick/inline_markdown.h"

#include <QUrl>

#include <md4c.h>

#include <optional>
#include <vector>

namespace kelvo::app {

namespace {
// md4c reads blocks too: a leading marker that would open one (a heading, a
// quote, a list item, a rule, a fence, a link definition) is escaped so the
// text is always one paragraph. Escaping a character shows it as written.
QString escapeLeadingBlockSyntax(const QString& text) {
    if (text.isEmpty()) return text;
    QChar first = text[0];
    auto escapedAt = [&](qsizetype at) { return text.left(at) + u'\\' + text.mid(at); };
    auto onlyOf = [&](QChar mark) {
        int count = 0;
        for (QChar c : text) {
            if (c == mark) ++count;
            else if (c != u' ' && c != u'\t') return false;
        }
        return count >= 3;
    };
    if (first == u'#' || first == u'>' || first == u'=') return escapedAt(0);
    if ((first == u'-' || first == u'*' || first == u'+') &&
        (text.size() == 1 || text[1] == u' ' || text[1] == u'\t'))
        return escapedAt(0);
    if ((first == u'-' || first == u'*' || first == u'_') && onlyOf(first)) return escapedAt(0);
    if (text.startsWith(u"~~~")) return escapedAt(0);
    if (text.startsWith(u"```") && text.indexOf(u'`', text.indexOf(QStringLiteral("```")) + 3) < 0) return escapedAt(0);
    if (first == u'[' && text.contains(u"]:")) return escapedAt(0);
    qsizetype digits = 0;
    while (digits < text.size() && digits < 9 && text[digits] >= u'0' && text[digits] <= u'9') ++digits;
    if (digits > 0 && digits < text.size() && (text[digits] == u'.' || text[digits] == u')')) return escapedAt(digits);
    return text;
}

QString decodeEntity(const QString& entity) {
    static const std::pair<const char16_t*, char16_t> named[] = {
        {u"&amp;", u'&'}, {u"&lt;", u'<'}, {u"&gt;", u'>'}, {u"&quot;", u'"'}, {u"&apos;", u'\''}, {u"&nbsp;", 0xA0},
    };
    for (const auto& [name, character] : named)
        if (entity == QStringView(name)) return QString(QChar(character));
    if (entity.startsWith(u"&#")) {
        bool hex = entity.size() > 2 && (entity[2] == u'x' || entity[2] == u'X');
        bool ok = false;
        uint code = entity.mid(hex ? 3 : 2, entity.size() - (hex ? 4 : 3)).toUInt(&ok, hex ? 16 : 10);
        if (ok && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF)) {
            char32_t c = code;
            return QString::fromUcs4(&c, 1);
        }
        return QString(QChar(0xFFFD));
    }
    return entity;  // a name we don't know stays as written
}

using Run = InlineRun;

class InlineWriter {
public:
    explicit InlineWriter(const InlineMarkdownLook& look) : look_(look) { formats_.push_back(look.base); }

    int enterSpan(MD_SPANTYPE type, void* detail) {
        QTextCharFormat format = formats_.back();
        switch (type) {
        case MD_SPAN_EM: format.setFontItalic(true); break;
        case MD_SPAN_STRONG: format.setFontWeight(QFont::Bold); break;
        case MD_SPAN_CODE: format.setFontFamilies({look_.monoFamily}); break;
        case MD_SPAN_DEL: format.setFontStrikeOut(true); break;
        case MD_SPAN_A: {
            auto* link = static_cast<MD_SPAN_A_DETAIL*>(detail);
            QString target = QString::fromUtf8(link->href.text, link->href.size);
            if (isFollowableLink(target)) {
                format.setAnchor(true);
                format.setAnchorHref(target);
                format.setForeground(look_.link);
                format.setFontUnderline(true);
            }
            break;
        }
        default: break;  // an image shows its alt text only
        }
        formats_.push_back(format);
        return 0;
    }
    int leaveSpan() {
        if (formats_.size() > 1) formats_.pop_back();
        return 0;
    }
    int text(MD_TEXTTYPE type, const MD_CHAR* chars, MD_SIZE size) {
        QString piece = QString::fromUtf8(chars, qsizetype(size));
        switch (type) {
        case MD_TEXT_NULLCHAR: piece = QString(QChar(0xFFFD)); break;
        case MD_TEXT_BR: piece = QStringLiteral("\n"); break;
        case MD_TEXT_SOFTBR: piece = QStringLiteral(" "); break;
        case MD_TEXT_ENTITY: piece = decodeEntity(piece); break;
        default: break;
        }
        if (!runs_.empty() && runs_.back().format == formats_.back())
            runs_.back().text += piece;
        else
            runs_.push_back({piece, formats_.back()});
        return 0;
    }
    const std::vector<Run>& runs() const { return runs_; }

private:
    const InlineMarkdownLook& look_;
    std::vector<QTextCharFormat> formats_;
    std::vector<Run> runs_;
};

std::optional<std::vector<Run>> parse(const QString& text, const InlineMarkdownLook& look) {
    QByteArray source = escapeLeadingBlockSyntax(text).toUtf8();
    InlineWriter writer(look);
    MD_PARSER parser{};
    parser.abi_version = 0;
    parser.flags = MD_FLAG_STRIKETHROUGH | MD_FLAG_NOHTML;
    parser.enter_block = [](MD_BLOCKTYPE, void*, void*) { return 0; };
    parser.leave_block = [](MD_BLOCKTYPE, void*, void*) { return 0; };
    parser.enter_span = [](MD_SPANTYPE type, void* detail, void* self) {
        return static_cast<InlineWriter*>(self)->enterSpan(type, detail);
    };
    parser.leave_span = [](MD_SPANTYPE, void*, void* self) { return static_cast<InlineWriter*>(self)->leaveSpan(); };
    parser.text = [](MD_TEXTTYPE type, const MD_CHAR* chars, MD_SIZE size, void* self) {
        return static_cast<InlineWriter*>(self)->text(type, chars, size);
    };
    if (md_parse(source.constData(), MD_SIZE(source.size()), &parser, &writer) != 0) return std::nullopt;
    return writer.runs();
}

// md4c drops a paragraph's leading and trailing whitespace: it is put back
// around the parsed runs as written.
qsizetype leadingBlanks(const QString& text) {
    qsizetype at = 0;
    while (at < text.size() && (text[at] == u' ' || text[at] == u'\t')) ++at;
    return at;
}
qsizetype trailingBlanks(const QString& text, qsizetype from) {
    qsizetype at = text.size();
    while (at > from && (text[at - 1] == u' ' || text[at - 1] == u'\t')) --at;
    return text.size() - at;
}
}  // namespace

bool isFollowableLink(const QString& target) {
    QUrl url(target, QUrl::StrictMode);
    if (!url.isValid()) return false;
    QString scheme = url.scheme().toLower();
    if (scheme == u"mailto") return !url.path().isEmpty();
    return (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

std::optional<std::vector<InlineRun>> inlineRuns(const QString& text, const InlineMarkdownLook& look) {
    qsizetype lead = leadingBlanks(text);
    qsizetype trail = trailingBlanks(text, lead);
    QString middle = text.mid(lead, text.size() - lead - trail);
    auto runs = parse(middle, look);
    if (!runs) return std::nullopt;
    if (lead > 0) runs->insert(runs->begin(), {text.left(lead), look.base});
    if (trail > 0) runs->push_back({text.right(trail), look.base});
    return runs;
}

void appendInlineMarkdown(QTextCursor& cursor, const QString& text, const InlineMarkdownLook& look) {
    auto runs = inlineRuns(text, look);
    if (!runs) {
        cursor.insertText(text, look.base);
        return;
    }
    for (const InlineRun& run : *runs) cursor.insertText(run.text, run.format);
}

}  // namespace kelvo::app
