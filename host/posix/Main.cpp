#include "HostProgram.h"

int main(int argc, char** argv) {
    return host::runHostProgram(std::vector<std::string>(argv + 1, argv + argc));
}
