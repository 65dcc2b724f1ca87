#pragma once
// Shows how far a long job has got: on a terminal one line redrawn at every percent, in a log one line
// for every tenth.
#include <cstdio>
#include <string>

namespace host {

class ProgressReporter {
  public:
    ProgressReporter(std::FILE* out, std::string label, double total);

    void update(double done);
    void finish(); // 100%, and the line ended

  private:
    std::FILE* out_;
    std::string label_;
    double total_;
    bool terminal_;
    int shownPercent_ = -1;
};

} // namespace host
