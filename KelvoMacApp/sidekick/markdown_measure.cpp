#include "KelvoMacApp/sidekick/markdown_measure.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>

#include "KelvoMacApp/sidekick/markdown_layout.h"

namespace kelvo::app {

namespace {

// About half a millisecond of shaping: a share worth waking a thread for.
constexpr qsizetype kShareChars = 2048;
constexpr int kMostHelpers = 3;

struct Share {
    std::size_t from = 0, to = 0;
    // The looks its jobs use, copied for whichever thread takes it.
    std::vector<std::pair<const InlineMarkdownLook*, InlineMarkdownLook>> looks;
};

// What the caller and its helpers hold together. A helper the pool starts
// late finds nothing left to take and touches none of the jobs' pointees.
struct Shared {
    std::vector<MeasureJob> jobs;
    std::vector<Share> shares;
    std::vector<int> heights;
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> finished{0};
    std::mutex mutex;
    std::condition_variable allFinished;

    void finish() {
        if (finished.fetch_add(1, std::memory_order_acq_rel) + 1 == shares.size()) {
            std::lock_guard lock(mutex);
            allFinished.notify_all();
        }
    }
};

void measureShare(Shared& shared, Share& share) {
    for (std::size_t i = share.from; i < share.to; ++i) {
        const MeasureJob& job = shared.jobs[i];
        auto own = std::find_if(share.looks.begin(), share.looks.end(), [&](const auto& each) { return each.first == job.look; });
        MarkdownLayout layout(*job.text, *job.runs, own->second);
        shared.heights[i] = layout.height(job.width);
    }
}

void help(const std::shared_ptr<Shared>& shared) {
    for (std::size_t s; (s = shared->next.fetch_add(1)) < shared->shares.size();) {
        // A share that fails is left unmeasured; the caller measures it itself.
        try {
            measureShare(*shared, shared->shares[s]);
        } catch (...) {
            std::fill(shared->heights.begin() + std::ptrdiff_t(shared->shares[s].from),
                      shared->heights.begin() + std::ptrdiff_t(shared->shares[s].to), -1);
        }
        shared->finish();
    }
}

std::vector<Share> sharesOf(const std::vector<MeasureJob>& jobs) {
    std::vector<Share> shares;
    qsizetype chars = 0;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        if (shares.empty() || chars >= kShareChars) {
            shares.push_back({.from = i, .to = i, .looks = {}});
            chars = 0;
        }
        Share& share = shares.back();
        share.to = i + 1;
        chars += jobs[i].text->size();
        if (std::none_of(share.looks.begin(), share.looks.end(), [&](const auto& each) { return each.first == jobs[i].look; }))
            share.looks.emplace_back(jobs[i].look, detachedLook(*jobs[i].look));
    }
    return shares;
}

}  // namespace

InlineMarkdownLook detachedLook(const InlineMarkdownLook& look) {
    // A copied format shares its data, and a text format caches its font in
    // that data when read: a copy for another thread is written anew.
    InlineMarkdownLook copy;
    const QMap<int, QVariant> properties = look.base.properties();
    for (auto it = properties.begin(); it != properties.end(); ++it) copy.base.setProperty(it.key(), it.value());
    copy.monoFamily = QString(look.monoFamily.data(), look.monoFamily.size());
    copy.link = look.link;
    return copy;
}

std::vector<int> measureAcross(QThreadPool& pool, const std::vector<MeasureJob>& jobs,
                               const std::function<int(std::size_t)>& onCaller) {
    auto onCallerAlone = [&] {
        std::vector<int> heights(jobs.size());
        for (std::size_t i = 0; i < jobs.size(); ++i) heights[i] = onCaller(i);
        return heights;
    };
    qsizetype chars = 0;
    for (const MeasureJob& job : jobs) chars += job.text->size();
    if (chars < 2 * kShareChars || QThread::idealThreadCount() < 2) return onCallerAlone();
    // One long block is one share: nothing to hand out.
    std::vector<Share> shares = sharesOf(jobs);
    int helpers = std::min({kMostHelpers, QThread::idealThreadCount() - 1, int(shares.size()) - 1});
    if (helpers <= 0) return onCallerAlone();

    auto shared = std::make_shared<Shared>();
    shared->jobs = jobs;
    shared->shares = std::move(shares);
    shared->heights.assign(jobs.size(), -1);
    for (int h = 0; h < helpers; ++h) pool.start([shared] { help(shared); });
    for (std::size_t s; (s = shared->next.fetch_add(1)) < shared->shares.size();) {
        for (std::size_t i = shared->shares[s].from; i < shared->shares[s].to; ++i) shared->heights[i] = onCaller(i);
        shared->finish();
    }
    std::unique_lock lock(shared->mutex);
    shared->allFinished.wait(lock, [&] { return shared->finished.load(std::memory_order_acquire) == shared->shares.size(); });
    std::vector<int> heights = std::move(shared->heights);
    for (std::size_t i = 0; i < heights.size(); ++i)
        if (heights[i] < 0) heights[i] = onCaller(i);
    return heights;
}

}  // namespace kelvo::app
