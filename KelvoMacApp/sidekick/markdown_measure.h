#pragma once
// Many text blocks measured at once. A long reply's blocks are shared out, a
// few thousand characters at a time, between the caller and up to three
// threads of the app's pool; the pool's threads lay their share out in
// layouts of their own, in looks copied for them alone, and let them go. Only
// heights cross threads, so nothing made on another thread is ever painted: a
// block's kept layout, made when it comes near, lays out line for line the
// same. A short text stays on the caller.

#include <QString>
#include <QThreadPool>

#include <cstddef>
#include <functional>
#include <vector>

#include "KelvoMacApp/sidekick/inline_markdown.h"

namespace kelvo::app {

// One block to measure. The pointees are the caller's and must stay unchanged
// until measureAcross returns.
struct MeasureJob {
    const QString* text = nullptr;
    const InlineRuns* runs = nullptr;
    const InlineMarkdownLook* look = nullptr;
    int width = 0;
};

// Each job's height wrapped at its width, in the order given. Jobs the
// caller's thread takes go to `onCaller(index)`, which may keep the layout it
// measures with; the call returns once every job is measured.
// A helper the pool starts late, behind other work, finds the caller has
// taken every share: the caller never waits for the pool to get round to it.
std::vector<int> measureAcross(QThreadPool& pool, const std::vector<MeasureJob>& jobs,
                               const std::function<int(std::size_t)>& onCaller);

// A copy of `look` that shares no data with it, for another thread to use.
InlineMarkdownLook detachedLook(const InlineMarkdownLook& look);

}  // namespace kelvo::app
