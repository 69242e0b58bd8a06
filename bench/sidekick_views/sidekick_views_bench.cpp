// The assistant's transcript under load, each figure beside its floor from
// the same run:
// - a chat of 1,000 messages (user lines, step lines and ~600-character
//   replies with bullets, every 20th message a reply with a table): the
//   chat view opened to its first paint; one message appended and the view
//   sent on its way to it, painted; one screen scrolled, painted. The floor:
//   a QListView over the same texts with a plain-text delegate that wraps.
//   The view's resident memory after opening and after scrolling to the top.
// - the last reply replaced 500 times, growing to 20 KB, each update painted;
//   the floor: QTextDocument::setPlainText of the same text, laid out at the
//   reply's width and painted into a widget of the panel's size; each
//   side's wall time and its processor time on the GUI thread.
// - a 50 KB reply parsed (blocks and inline runs), and parsed and laid out
//   at the panel's width with one screen of it made; the floor: md4c-html's
//   md_html of the same text.
// - a reply of one 20,000-row table (about 0.8 MB) set and laid out as the
//   transcript holds it, and let go; the floor: the same rows as bullets.
// Prints one line of key=value figures for run-sidekick-views.sh.
#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStringListModel>
#include <QStyledItemDelegate>
#include <QTextDocument>

#include <md4c-html.h>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "KelvoMacApp/app/register_pages.h"
#include "KelvoMacApp/shell/registry.h"
#include "KelvoMacApp/sidekick/inline_markdown.h"
#include "KelvoMacApp/sidekick/markdown_blocks.h"
#include "KelvoMacApp/sidekick/markdown_view.h"
#include "KelvoMacApp/sidekick/sidekick_chat_view.h"
#include "KelvoMacApp/sidekick/sidekick_transcript.h"
#include "KelvoMacApp/tests/model_fixture.h"
#include "KelvoMacApp/theme/theme_font.h"
#include "bench/app_bench_support.h"
#include "platform/desktop/fakes/fixed_appearance.h"
#include "platform/desktop/fakes/recording_alerts.h"
#include "platform/desktop/fakes/recording_workspace.h"

namespace {

using namespace kelvo;
using namespace kelvo::app;
using Role = SidekickMessage::Role;

constexpr int kMessages = 1'000;
constexpr int kWidth = 420, kHeight = 700;
constexpr int kAppends = 30;
constexpr int kUpdates = 500;
constexpr int kStreamBytes = 20'000;
constexpr int kLongBytes = 50'000;
constexpr int kTableRows = 20'000;

const char* const kFolders[] = {"Library/Caches", "Downloads", "Movies", "Developer/Xcode", "node_modules", ".cache/pip"};

// A reply of about 600 characters: a lead line, four bullets, a closing line;
// with a table of five rows when `table`.
std::string reply(int n, bool table) {
    std::string folder = kFolders[n % 6];
    std::string text = "Here is what I found in **~/" + folder + "** after looking at your disk (" + std::to_string(n) +
                       "):\n";
    for (int b = 0; b < 4; ++b)
        text += "- `" + folder + "/chunk-" + std::to_string(b) + "` holds " + std::to_string((n * 7 + b) % 90 + 1) +
                ".2 GB of *old* files that regenerate on their own, and nothing in it is needed to open your "
                "projects\n";
    if (table) {
        text += "\n| Folder | Size | Safe |\n|---|---|---|\n";
        for (int r = 0; r < 5; ++r)
            text += "| " + folder + "/" + std::to_string(r) + " | " + std::to_string(r + 1) + ".5 GB | yes |\n";
    }
    text += "\nSay **clean it up** and I'll put a plan together for your review; nothing moves before you agree.";
    return text;
}

std::vector<SidekickMessage> chat() {
    std::vector<SidekickMessage> messages;
    for (int i = 0; i < kMessages; ++i) {
        if (i % 20 == 19)
            messages.push_back(SidekickMessage::make(Role::assistant, reply(i, true)));
        else if (i % 3 == 0)
            messages.push_back(SidekickMessage::make(Role::user, "What else is taking up space in project " +
                                                                     std::to_string(i) + "?"));
        else if (i % 3 == 1)
            messages.push_back(SidekickMessage::make(Role::step, "Looked at your disk"));
        else
            messages.push_back(SidekickMessage::make(Role::assistant, reply(i, false)));
    }
    return messages;
}

// A long reply of at least `bytes`: replies one after another.
std::string longReply(std::size_t bytes) {
    std::string text;
    for (int n = 0; text.size() < bytes; ++n) text += reply(n, n % 4 == 3) + "\n\n";
    return text.substr(0, bytes);
}

long micros(QElapsedTimer& timer) { return long(timer.nsecsElapsed() / 1000); }

// This thread's processor time: on a busy machine, the work of a step
// without the waits for a processor.
long threadMicros() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return long(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
}

long percentile(std::vector<long> values, double p) {
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(p * double(values.size())))];
}

void settle(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The floor's delegate: each text in the body font, wrapped to the row.
class PlainTextDelegate : public QStyledItemDelegate {
public:
    explicit PlainTextDelegate(QFont font) : font_(std::move(font)) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        painter->setFont(font_);
        painter->drawText(option.rect.adjusted(12, 6, -12, -6), Qt::TextWordWrap, index.data().toString());
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QFontMetrics metrics(font_);
        int width = std::max(40, option.rect.width() > 0 ? option.rect.width() : kWidth) - 24;
        QRect box = metrics.boundingRect(QRect(0, 0, width, 100'000), Qt::TextWordWrap, index.data().toString());
        return {width + 24, box.height() + 12};
    }

private:
    QFont font_;
};

// The streamed update's floor: a plain document painted from its top, as the
// transcript holds a growing reply in place.
class PaintedDocument : public QWidget {
public:
    explicit PaintedDocument(QTextDocument& document) : document_(document) {}

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        painter.fillRect(event->rect(), palette().window());
        painter.translate(12, 0);
        document_.drawContents(&painter, QRectF(event->rect()).translated(-12, 0));
    }

private:
    QTextDocument& document_;
};

struct Screenful {
    long openUs = 0;
    std::vector<long> appendUs, scrollUs;
};

// One screen up at a time from the bottom, at most `steps` screens.
std::vector<long> scrollUp(QAbstractScrollArea& area, QWidget& painted, int steps) {
    std::vector<long> times;
    QScrollBar* bar = area.verticalScrollBar();
    for (int s = 0; s < steps && bar->value() > bar->minimum(); ++s) {
        QElapsedTimer timer;
        timer.start();
        bar->setValue(bar->value() - area.viewport()->height());
        QCoreApplication::processEvents();
        painted.repaint();
        times.push_back(micros(timer));
    }
    return times;
}

Screenful floorList(const std::vector<SidekickMessage>& messages, const std::vector<std::string>& appended) {
    Screenful figures;
    QStringList texts;
    for (const auto& message : messages) texts << QString::fromStdString(message.text);
    QElapsedTimer timer;
    timer.start();
    QStringListModel model(texts);
    QListView list;
    PlainTextDelegate delegate(themeFont(FontRole::body));
    list.setItemDelegate(&delegate);
    list.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list.setWordWrap(true);
    list.setModel(&model);
    list.resize(kWidth, kHeight);
    list.show();
    list.scrollToBottom();
    QCoreApplication::processEvents();
    list.repaint();
    figures.openUs = micros(timer);
    settle(100);
    for (const std::string& text : appended) {
        QElapsedTimer each;
        each.start();
        int row = model.rowCount();
        model.insertRows(row, 1);
        model.setData(model.index(row), QString::fromStdString(text));
        list.scrollToBottom();
        QCoreApplication::processEvents();
        list.repaint();
        figures.appendUs.push_back(micros(each));
    }
    figures.scrollUs = scrollUp(list, list, 200);
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setFont(QFont("DejaVu Sans"));

    testing::ModelFixture fixture;
    std::unique_ptr<AppModel> model = fixture.make();
    platform::FixedAppearance desktop;
    ThemeStore theme(fixture.defaults);
    ThemeSettings themeSettings(fixture.defaults, theme, desktop);
    platform::RecordingWorkspace workspace;
    platform::RecordingAlerts alerts;
    Registry registry;
    registerPages(registry);
    AppContext context{*model, theme, themeSettings, workspace, alerts, fixture.clock, registry};
    Sidekick& sidekick = model->sidekick();

    std::vector<SidekickMessage> messages = chat();
    std::vector<std::string> appended;
    for (int a = 0; a < kAppends; ++a) appended.push_back(reply(kMessages + a, false));

    // The floor first, then the transcript over the same texts.
    Screenful floor = floorList(messages, appended);
    settle(100);

    kit::UUID id = sidekick.newThread();
    for (const SidekickMessage& message : messages) sidekick.append(id, message);
    QCoreApplication::processEvents();
    const double rssBefore = bench::residentMb();
    Screenful ours;
    QElapsedTimer timer;
    timer.start();
    auto view = std::make_unique<SidekickChatView>(context, ChatStyle::panel);
    view->resize(kWidth, kHeight);
    view->show();
    QCoreApplication::processEvents();
    view->repaint();
    ours.openUs = micros(timer);
    settle(400);
    const double rssOpen = bench::residentMb() - rssBefore;
    SidekickTranscript& transcript = *view->transcript();
    for (const std::string& text : appended) {
        QElapsedTimer each;
        each.start();
        sidekick.append(id, SidekickMessage::make(Role::assistant, text));
        QCoreApplication::processEvents();
        transcript.viewport()->repaint();
        ours.appendUs.push_back(micros(each));
        settle(300);  // the slide to the new message, untimed
    }
    ours.scrollUs = scrollUp(transcript, *transcript.viewport(), 200);
    const double rssScrolled = bench::residentMb() - rssBefore;
    view.reset();
    settle(50);

    // Streaming: the last reply replaced 500 times, growing to 20 KB.
    const std::string stream = longReply(kStreamBytes);
    kit::UUID streamed = sidekick.newThread();
    sidekick.append(streamed, SidekickMessage::make(Role::user, "Tell me everything about my disk"));
    sidekick.append(streamed, SidekickMessage::make(Role::assistant, ""));
    auto streamView = std::make_unique<SidekickChatView>(context, ChatStyle::panel);
    streamView->resize(kWidth, kHeight);
    streamView->show();
    settle(300);
    std::vector<long> updateUs, plainUs, updateCpuUs, plainCpuUs;
    QTextDocument plain;
    plain.setDefaultFont(themeFont(FontRole::body));
    plain.setTextWidth(kWidth - 24);
    PaintedDocument plainView(plain);
    plainView.resize(kWidth, kHeight);
    plainView.show();
    settle(50);
    for (int u = 1; u <= kUpdates; ++u) {
        std::string text = stream.substr(0, stream.size() * std::size_t(u) / kUpdates);
        QElapsedTimer each;
        each.start();
        long cpu = threadMicros();
        sidekick.setAssistant(text, streamed);
        QCoreApplication::processEvents();
        streamView->transcript()->viewport()->repaint();
        updateUs.push_back(micros(each));
        updateCpuUs.push_back(threadMicros() - cpu);

        QString qtext = QString::fromStdString(text);
        QElapsedTimer floorTimer;
        floorTimer.start();
        cpu = threadMicros();
        plain.setPlainText(qtext);
        (void)plain.size();
        plainView.repaint();
        plainUs.push_back(micros(floorTimer));
        plainCpuUs.push_back(threadMicros() - cpu);
    }
    streamView.reset();

    // A 50 KB reply: md_html, our parse, our parse and layout.
    const std::string longText = longReply(kLongBytes);
    const QString longQText = QString::fromStdString(longText);
    std::vector<long> htmlUs, parseUs, layoutUs;
    for (int round = 0; round < 41; ++round) {
        QElapsedTimer html;
        html.start();
        std::string out;
        md_html(longText.data(), MD_SIZE(longText.size()),
                [](const MD_CHAR* text, MD_SIZE size, void* into) { static_cast<std::string*>(into)->append(text, size); },
                &out, MD_FLAG_STRIKETHROUGH | MD_FLAG_NOHTML, 0);
        htmlUs.push_back(micros(html));

        QElapsedTimer parse;
        parse.start();
        QStringList texts;
        for (const MarkdownBlock& block : markdownBlocks(longQText)) {
            if (block.kind == MarkdownBlock::Kind::table) {
                for (const QStringList& row : block.rows) texts << row;
            } else {
                texts << block.text;
            }
        }
        std::vector<InlineRuns> runs = inlineRunsOfEach(texts);
        parseUs.push_back(micros(parse));

        QElapsedTimer laid;
        laid.start();
        // As the transcript holds it: one screen of it within the view's reach.
        MarkdownView reply(theme, model->pool(), [](const QString&) {});
        reply.setBand(0, kHeight);
        reply.setText(longQText);
        reply.resize(kWidth - 24, reply.heightForWidth(kWidth - 24));
        layoutUs.push_back(micros(laid));
    }

    // A 20,000-row table, and the same rows as bullets: made with one screen
    // of it within reach, then let go.
    QString tableText = "| File | Size | Kind |\n|---|---|---|\n", bulletText;
    for (int row = 0; row < kTableRows; ++row) {
        QString cells = QString("cache-%1.bin | %2 MB | cache").arg(row).arg(row % 900 + 1);
        tableText += "| " + cells + " |\n";
        bulletText += "- " + cells + "\n";
    }
    auto madeAndLetGo = [&](const QString& text, long& made, long& letGo) {
        QElapsedTimer timer;
        timer.start();
        auto view = std::make_unique<MarkdownView>(theme, model->pool(), [](const QString&) {});
        view->setBand(0, kHeight);
        view->setText(text);
        view->resize(kWidth - 24, view->heightForWidth(kWidth - 24));
        made = micros(timer);
        timer.restart();
        view.reset();
        letGo = micros(timer);
    };
    long tableUs = 0, tableReleaseUs = 0, bulletsUs = 0, bulletsReleaseUs = 0;
    madeAndLetGo(tableText, tableUs, tableReleaseUs);
    madeAndLetGo(bulletText, bulletsUs, bulletsReleaseUs);

    std::printf(
        "messages=%d open_us=%ld floor_open_us=%ld append_p50_us=%ld append_max_us=%ld floor_append_p50_us=%ld "
        "floor_append_max_us=%ld scroll_p50_us=%ld scroll_p99_us=%ld floor_scroll_p50_us=%ld floor_scroll_p99_us=%ld "
        "screens=%zu rss_open_mib=%.1f rss_scrolled_mib=%.1f update_p50_us=%ld update_p99_us=%ld update_max_us=%ld "
        "plain_p50_us=%ld plain_p99_us=%ld update_cpu_p50_us=%ld update_cpu_p99_us=%ld plain_cpu_p50_us=%ld "
        "plain_cpu_p99_us=%ld parse_us=%ld html_us=%ld parse_layout_us=%ld table_us=%ld "
        "table_release_us=%ld table_bullets_us=%ld table_bullets_release_us=%ld\n",
        kMessages, ours.openUs, floor.openUs, percentile(ours.appendUs, 0.5), percentile(ours.appendUs, 1),
        percentile(floor.appendUs, 0.5), percentile(floor.appendUs, 1), percentile(ours.scrollUs, 0.5),
        percentile(ours.scrollUs, 0.99), percentile(floor.scrollUs, 0.5), percentile(floor.scrollUs, 0.99),
        ours.scrollUs.size(), rssOpen, rssScrolled, percentile(updateUs, 0.5), percentile(updateUs, 0.99),
        percentile(updateUs, 1), percentile(plainUs, 0.5), percentile(plainUs, 0.99), percentile(updateCpuUs, 0.5),
        percentile(updateCpuUs, 0.99), percentile(plainCpuUs, 0.5), percentile(plainCpuUs, 0.99), percentile(parseUs, 0.5),
        percentile(htmlUs, 0.5), percentile(layoutUs, 0.5), tableUs, tableReleaseUs, bulletsUs, bulletsReleaseUs);
    return 0;
}
