#include "MessageBoxWatcher.h"

namespace host {

namespace {
std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}
} // namespace

std::string describeMessageBox(const SeenMessageBox& box) {
    return "message box: " + escaped(box.caption) + " | " + escaped(box.text);
}

} // namespace host
