#include "HostProgram.h"

#include "platform/WideString.h"

// Wide arguments: paths with characters outside the ANSI code page reach us intact.
int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        const std::wstring argument(argv[i]);
        arguments.push_back(platform::toUtf8(WideString(argument.begin(), argument.end())));
    }
    return host::runHostProgram(arguments);
}
