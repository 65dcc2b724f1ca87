#include "ProgressReporter.h"

#include <algorithm>

namespace host {

void ProgressReporter::update(double done) {
    const int percent = total_ > 0.0 ? static_cast<int>(std::clamp(done / total_, 0.0, 1.0) * 100.0) : 100;
    if (percent == shownPercent_) return;
    shownPercent_ = percent;
    std::fprintf(out_, "\r%s %3d%% (%.1f s of %.1f s)", label_.c_str(), percent, std::min(done, total_),
                 total_);
    std::fflush(out_);
}

void ProgressReporter::finish() {
    update(total_);
    std::fputc('\n', out_);
    std::fflush(out_);
}

} // namespace host
