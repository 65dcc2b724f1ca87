#pragma once
// Shows how far a long job has got on one terminal line, redrawn only when the percentage changes.
#include <cstdio>
#include <string>

namespace host {

class ProgressReporter {
  public:
    ProgressReporter(std::FILE* out, std::string label, double total)
        : out_(out), label_(std::move(label)), total_(total) {}

    void update(double done);
    void finish(); // 100% and a line break

  private:
    std::FILE* out_;
    std::string label_;
    double total_;
    int shownPercent_ = -1;
};

} // namespace host
