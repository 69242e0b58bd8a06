#include "KelvoMacApp/model/photo_analysis_arena.h"

#include <tbb/task_arena.h>

namespace kelvo::app {

struct PhotoAnalysisArena::Shared {
    explicit Shared(std::size_t slots) : arena(static_cast<int>(slots), static_cast<unsigned>(slots)) {}

    // Every slot kept for the threads that enter: no oneTBB worker does.
    tbb::task_arena arena;
};

PhotoAnalysisArena::PhotoAnalysisArena(std::size_t slots) : shared_(std::make_unique<Shared>(slots)) {}

PhotoAnalysisArena::~PhotoAnalysisArena() = default;

void PhotoAnalysisArena::run(const std::function<void()>& job) {
    try {
        shared_->arena.execute(job);
    } catch (...) {
        // the job's own result is its report
    }
}

}  // namespace kelvo::app
