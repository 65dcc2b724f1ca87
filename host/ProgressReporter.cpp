#include "ProgressReporter.h"

#include <algorithm>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace host {

namespace {
bool isTerminal(std::FILE* file) {
#ifdef _WIN32
    return _isatty(_fileno(file)) != 0;
#else
    return isatty(fileno(file)) != 0;
#endif
}
} // namespace

ProgressReporter::ProgressReporter(std::FILE* out, std::string label, double total)
    : out_(out), label_(std::move(label)), total_(total), terminal_(out && isTerminal(out)) {}

void ProgressReporter::update(double done) {
    if (!out_) return;
    const int percent = total_ > 0.0 ? static_cast<int>(std::clamp(done / total_, 0.0, 1.0) * 100.0) : 100;
    const int step = terminal_ ? 1 : 10;
    if (shownPercent_ >= 0 && percent / step == shownPercent_ / step) return;
    shownPercent_ = percent;
    std::fprintf(out_, terminal_ ? "\r%s %3d%% (%.1f s of %.1f s)" : "%s %3d%% (%.1f s of %.1f s)\n",
                 label_.c_str(), percent, std::min(done, total_), total_);
    std::fflush(out_);
}

void ProgressReporter::finish() {
    if (!out_) return;
    update(total_);
    if (terminal_) std::fputc('\n', out_);
    std::fflush(out_);
}

} // namespace host
