/*
 * Turns one block's inline Markdown into styled runs and writes them at a text cursor. A text is
 * trimmed, has any leading block marker escaped, and goes through md4c, whose callbacks fill an
 * InlineWriter; the trimmed blanks are then put back as unstyled runs. Many texts can share one
 * parse as separate paragraphs, with a fall back to one parse each when the paragraphs don't line
 * up. Styles stay independent of fonts and colours until inlineFormat combines them with a look,
 * so runs can be kept and written later.
 */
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
    // True for a rule line: at least three of the mark and otherwise only blanks. "---" is
    // escaped, while "**bold**" holds other characters and is left to be read as strong.
    auto onlyOf = [&](QChar mark) {
        int count = 0;
        for (QChar c : text) {
            if (c == mark) ++count;
            else if (c != u' ' && c != u'\t') return false;
        }
        return count >= 3;
    };
    if (first == u'#' || first == u'>' || first == u'=') return escapedAt(0);
    // A list marker counts only when a blank or the end of the text follows, so "-5" and "*word*"
    // pass untouched.
    if ((first == u'-' || first == u'*' || first == u'+') &&
        (text.size() == 1 || text[1] == u' ' || text[1] == u'\t'))
        return escapedAt(0);
    if ((first == u'-' || first == u'*' || first == u'_') && onlyOf(first)) return escapedAt(0);
    if (text.startsWith(u"~~~")) return escapedAt(0);
    // The opening line of a backtick fence can't hold further backticks, so "```a```" is a code
    // span and stays as it is.
    if (text.startsWith(u"```") && text.indexOf(u'`', text.indexOf(QStringLiteral("```")) + 3) < 0) return escapedAt(0);
    if (first == u'[' && text.contains(u"]:")) return escapedAt(0);
    qsizetype digits = 0;
    while (digits < text.size() && digits < 9 && text[digits] >= u'0' && text[digits] <= u'9') ++digits;
    // The backslash goes before the delimiter, since a backslash before a digit would show: "12.
    // May" becomes "12\. May". Ten digits or more never make a list marker, hence the limit of
    // nine above.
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
        // Cuts off the prefix and the closing semicolon: "&#65;" leaves "65" and "&#x41;" leaves
        // "41" read as hex, both giving A.
        uint code = entity.mid(hex ? 3 : 2, entity.size() - (hex ? 4 : 3)).toUInt(&ok, hex ? 16 : 10);
        // Zero, surrogates, values past U+10FFFF and numbers that don't parse fall through to the
        // replacement character.
        if (ok && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF)) {
            char32_t c = code;
            return QString::fromUcs4(&c, 1);
        }
        return QString(QChar(0xFFFD));
    }
    return entity;  // a name we don't know stays as written
}

// Collects the runs of the paragraphs md4c reports, one list per paragraph.
class InlineWriter {
public:
    int enterBlock(MD_BLOCKTYPE type) {
        if (type == MD_BLOCK_DOC) return 0;
        // Only a block at the top level starts a paragraph list. Blocks nested in a list or quote
        // add their text to the list already open, and strange_ records that the top block was not
        // a paragraph.
        if (++depth_ == 1) {
            paragraphs_.emplace_back();
            if (type != MD_BLOCK_P) strange_ = true;
        }
        return 0;
    }
    int leaveBlock(MD_BLOCKTYPE type) {
        if (type != MD_BLOCK_DOC) --depth_;
        return 0;
    }
    int enterSpan(MD_SPANTYPE type, void* detail) {
        // Starts from a copy of the enclosing style, so nesting adds up: emphasis inside strong
        // gives a run that is both.
        InlineStyle style = styles_.back();
        switch (type) {
        case MD_SPAN_EM: style.italic = true; break;
        case MD_SPAN_STRONG: style.bold = true; break;
        case MD_SPAN_CODE: style.code = true; break;
        case MD_SPAN_DEL: style.struck = true; break;
        case MD_SPAN_A: {
            auto* link = static_cast<MD_SPAN_A_DETAIL*>(detail);
            QString target = QString::fromUtf8(link->href.text, link->href.size);
            // A refused target leaves the link's text in the surrounding style, with no address
            // kept.
            if (isFollowableLink(target)) style.link = target;
            break;
        }
        default: break;  // an image shows its alt text only
        }
        // Pushed for every span type, even one that changes nothing, because leaveSpan pops once
        // for each span.
        styles_.push_back(std::move(style));
        return 0;
    }
    int leaveSpan() {
        // The plain style at the bottom stays, so styles_.back() is valid at any time.
        if (styles_.size() > 1) styles_.pop_back();
        return 0;
    }
    int text(MD_TEXTTYPE type, const MD_CHAR* chars, MD_SIZE size) {
        if (paragraphs_.empty()) paragraphs_.emplace_back();
        QString chunk;
        switch (type) {
        case MD_TEXT_NULLCHAR: chunk = QString(QChar(0xFFFD)); break;
        case MD_TEXT_BR: chunk = QStringLiteral("\n"); break;
        case MD_TEXT_SOFTBR: chunk = QStringLiteral(" "); break;
        case MD_TEXT_ENTITY: chunk = decodeEntity(QString::fromUtf8(chars, qsizetype(size))); break;
        default: chunk = QString::fromUtf8(chars, qsizetype(size)); break;
        }
        std::vector<InlineRun>& runs = paragraphs_.back();
        // md4c may hand over one stretch in several pieces, for instance around an entity: "a
        // &amp; b" arrives as three chunks and ends up as one run.
        if (!runs.empty() && runs.back().style == styles_.back())
            runs.back().text += chunk;
        else
            runs.push_back({std::move(chunk), styles_.back()});
        return 0;
    }
    std::vector<std::vector<InlineRun>>& paragraphs() { return paragraphs_; }
    // Something other than plain paragraphs at the top: the text was not
    // read as the lines it was given.
    bool strange() const { return strange_; }

private:
    std::vector<InlineStyle> styles_{InlineStyle{}};
    std::vector<std::vector<InlineRun>> paragraphs_;
    int depth_ = 0;
    bool strange_ = false;
};

// The paragraphs of `source` (UTF-8), or none when md4c rejects it.
std::optional<std::vector<std::vector<InlineRun>>> parseParagraphs(const QByteArray& source, bool& strange) {
    InlineWriter writer;
    MD_PARSER parser{};
    parser.abi_version = 0;
    // With raw HTML off, tags arrive as ordinary text. No autolink extension is on either, so a
    // bare address without angle brackets stays text.
    parser.flags = MD_FLAG_STRIKETHROUGH | MD_FLAG_NOHTML;
    // The callbacks are plain function pointers and can't capture; the writer comes back to them
    // as the user pointer given to md_parse.
    parser.enter_block = [](MD_BLOCKTYPE type, void*, void* self) { return static_cast<InlineWriter*>(self)->enterBlock(type); };
    parser.leave_block = [](MD_BLOCKTYPE type, void*, void* self) { return static_cast<InlineWriter*>(self)->leaveBlock(type); };
    parser.enter_span = [](MD_SPANTYPE type, void* detail, void* self) {
        return static_cast<InlineWriter*>(self)->enterSpan(type, detail);
    };
    parser.leave_span = [](MD_SPANTYPE, void*, void* self) { return static_cast<InlineWriter*>(self)->leaveSpan(); };
    parser.text = [](MD_TEXTTYPE type, const MD_CHAR* chars, MD_SIZE size, void* self) {
        return static_cast<InlineWriter*>(self)->text(type, chars, size);
    };
    // A nonzero result means the parse was broken off, so the runs collected so far are dropped
    // and strange is left as it was.
    if (md_parse(source.constData(), MD_SIZE(source.size()), &parser, &writer) != 0) return std::nullopt;
    strange = writer.strange();
    return std::move(writer.paragraphs());
}

// md4c drops a paragraph's leading and trailing whitespace: it is put back
// around the parsed runs as written.
qsizetype leadingBlanks(const QString& text) {
    qsizetype at = 0;
    while (at < text.size() && (text[at] == u' ' || text[at] == u'\t')) ++at;
    return at;
}
// Stops at `from`, the end of the leading blanks. For a text of three spaces lead is 3 and trail
// is 0; without the limit the same blanks would be counted twice.
qsizetype trailingBlanks(const QString& text, qsizetype from) {
    qsizetype at = text.size();
    while (at > from && (text[at - 1] == u' ' || text[at - 1] == u'\t')) --at;
    return text.size() - at;
}
}  // namespace

// Accepts an absolute http or https address with a host, or a mailto with an address part.
// Relative targets have no scheme and fail, as do "https:page" and a bare "mailto:".
bool isFollowableLink(const QString& target) {
    QUrl url(target, QUrl::StrictMode);
    if (!url.isValid()) return false;
    QString scheme = url.scheme().toLower();
    if (scheme == u"mailto") return !url.path().isEmpty();
    return (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

namespace {
// `text` without its leading and trailing blanks, which md4c would drop.
struct Trimmed {
    qsizetype lead, trail;
    QString middle;
};
Trimmed trim(const QString& text) {
    qsizetype lead = leadingBlanks(text);
    qsizetype trail = trailingBlanks(text, lead);
    return {lead, trail, text.mid(lead, text.size() - lead - trail)};
}
// `split` must come from trim on this same `text`, as its counts are used to cut the blanks from
// it again. They carry the default style, so they are never underlined or linked.
std::vector<InlineRun> withBlanks(const QString& text, const Trimmed& split, std::vector<InlineRun> runs) {
    if (split.lead > 0) runs.insert(runs.begin(), {text.left(split.lead), {}});
    if (split.trail > 0) runs.push_back({text.right(split.trail), {}});
    return runs;
}
}  // namespace

InlineRuns inlineRuns(const QString& text) {
    Trimmed split = trim(text);
    bool strange = false;
    // The blanks are gone by now, so the first character is the one that could open a block, and
    // four leading spaces can't turn the text into a code block.
    auto paragraphs = parseParagraphs(escapeLeadingBlockSyntax(split.middle).toUtf8(), strange);
    if (!paragraphs) return std::nullopt;
    std::vector<InlineRun> runs;
    // A carriage return inside may make it several paragraphs: they run on as one.
    for (auto& paragraph : *paragraphs) runs.insert(runs.end(), paragraph.begin(), paragraph.end());
    return withBlanks(text, split, std::move(runs));
}

// For "a", "", "b\nc" and "d", the second and third are settled in the loop, the source becomes
// "a\n\nd\n\n" and joined holds 0 and 3. Paragraph 1 of the parse then belongs to text 3.
std::vector<InlineRuns> inlineRunsOfEach(const QStringList& texts) {
    std::vector<InlineRuns> result(std::size_t(texts.size()));
    std::vector<Trimmed> split;
    split.reserve(std::size_t(texts.size()));
    std::vector<std::size_t> joined;  // which texts the joined source holds, in order
    QByteArray source;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        split.push_back(trim(texts[i]));
        const QString& middle = split.back().middle;
        if (middle.isEmpty()) {
            result[std::size_t(i)] = withBlanks(texts[i], split.back(), {});
        } else if (middle.contains(u'\r') || middle.contains(u'\n')) {
            result[std::size_t(i)] = inlineRuns(texts[i]);  // read alone: it may not be one paragraph
        } else {
            // A blank line between texts keeps each its own paragraph.
            source += escapeLeadingBlockSyntax(middle).toUtf8();
            source += "\n\n";
            joined.push_back(std::size_t(i));
        }
    }
    bool strange = false;
    auto paragraphs = joined.empty() ? std::nullopt : parseParagraphs(source, strange);
    // Paragraphs are matched to texts by position alone, so one extra, missing or foreign block
    // would shift styles onto the wrong text. In that case, or when the parse fails, each text is
    // read by itself.
    bool matched = paragraphs && !strange && paragraphs->size() == joined.size();
    for (std::size_t k = 0; k < joined.size(); ++k) {
        std::size_t i = joined[k];
        result[i] = matched ? InlineRuns(withBlanks(texts[qsizetype(i)], split[i], std::move((*paragraphs)[k])))
                            : inlineRuns(texts[qsizetype(i)]);
    }
    return result;
}

QTextCharFormat inlineFormat(const InlineStyle& style, const InlineMarkdownLook& look) {
    QTextCharFormat format = look.base;
    if (style.italic) format.setFontItalic(true);
    if (style.bold) format.setFontWeight(QFont::Bold);
    // Only the family changes; size, weight and colour still come from the base format and the
    // other style flags.
    if (style.code) format.setFontFamilies({look.monoFamily});
    if (style.struck) format.setFontStrikeOut(true);
    if (!style.link.isEmpty()) {
        format.setAnchor(true);
        format.setAnchorHref(style.link);
        format.setForeground(look.link);
        format.setFontUnderline(true);
    }
    return format;
}

void writeInlineRuns(QTextCursor& cursor, const QString& text, const InlineRuns& runs, const InlineMarkdownLook& look) {
    // No runs means the parser failed, which differs from an empty list: an empty text has runs
    // but nothing to insert.
    if (!runs) {
        cursor.insertText(text, look.base);
        return;
    }
    // A reply uses a handful of styles: each format is made once.
    std::vector<std::pair<InlineStyle, QTextCharFormat>> formats;
    for (const InlineRun& run : *runs) {
        auto found = std::find_if(formats.begin(), formats.end(), [&](const auto& made) { return made.first == run.style; });
        if (found == formats.end()) found = formats.insert(formats.end(), {run.style, inlineFormat(run.style, look)});
        cursor.insertText(run.text, found->second);
    }
}

void appendInlineMarkdown(QTextCursor& cursor, const QString& text, const InlineMarkdownLook& look) {
    writeInlineRuns(cursor, text, inlineRuns(text), look);
}

}  // namespace kelvo::app
