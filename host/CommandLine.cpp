/*
 * Turns the argument list into a CommandLine and checks each value as it is read. The first
 * argument without a leading "--" becomes the command and later ones its positional arguments,
 * with options allowed anywhere between them. Numbers go through toNumber(), directly or by way of
 * toInt(), so trailing characters are refused. Parsing stops at the first error, and what was
 * stored before it stays in the result, so a caller should use that only after success.
 */
#include "CommandLine.h"

#include <algorithm>
#include <cstdlib>

namespace host {

// The defaults in brackets repeat the initial values in CommandLine, and the slot range repeats
// the check for --slot, so they have to change together.
const char* const kUsage =
    "usage: tessivar-host <command> <module> [arguments] [options]\n"
    "<module>: the VST3 module file or its bundle folder, or a CLAP module (a file named *.clap:\n"
    "          info, render, state, editor and screenshot)\n"
    "commands:\n"
    "  info <module>                         factory, classes, buses, parameters, units\n"
    "  moduleinfo <module> [json-file]       the bundle's moduleinfo.json, from the factory\n"
    "  render <module> <midi-file> <folder>  play a standard MIDI file through the plug-in,\n"
    "                                        one stereo WAV file per output bus\n"
    "  state <module>                        restore a state, save it back and show it\n"
    "  bench <module>                        time instance creation and process()\n"
    "  editor <module> [seconds]             open the editor in a window (Windows, X11)\n"
    "  screenshot <module> <png> [scale]     save the editor's window as a PNG (Windows, X11)\n"
    "options:\n"
    "  --slot N=FILE          put FILE into slot N (0-11) through the plug-in's state\n"
    "  --state FILE           restore this saved state first\n"
    "  --save FILE            state: write the saved state to FILE\n"
    "  --outputs N,M,...      render: only these output buses (from 0); the others are deactivated\n"
    "  --rate HZ              sample rate (44100)\n"
    "  --block FRAMES         frames per process() call (512)\n"
    "  --precision 32|64      sample precision (32)\n"
    "  --seconds S            bench: seconds of audio to process (30)\n"
    "  --instances N          bench: instances to create (20)\n"
    "  --host-name NAME       the name the host gives itself\n"
    "  --class NAME           the class to use (the first audio module class; CLAP: a plug-in id)\n"
    "  --answer-message-boxes report message boxes and press their OK button\n"
    "  --quiet                no progress line\n";

// strtod stops at the first character it cannot use, so "12x" leaves `end` at the x and is
// refused. Empty text would also end on the terminator and needs its own test. `value` is
// overwritten even on failure.
bool toNumber(const std::string& text, double& value) {
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return !text.empty() && end && *end == '\0';
}

namespace {

// Goes through a double, so "1e3" is read as 1000, while "512.5" differs from its truncation 512
// and is refused. Unlike toNumber(), it leaves `value` alone on failure.
bool toInt(const std::string& text, int& value) {
    double d;
    if (!toNumber(text, d) || d != static_cast<int>(d)) return false;
    value = static_cast<int>(d);
    return true;
}

// "0,3,11": distinct bus numbers, kept ascending.
bool toBusList(const std::string& text, std::vector<int>& buses) {
    buses.clear();
    size_t start = 0;
    // The comparison includes text.size() so that an empty last piece is still looked at: "3,"
    // gives "3" and then "", which toInt() refuses. For "0,3,11" the pieces start at 0, 2 and 4,
    // and the next start, 7, ends the loop.
    while (start <= text.size()) {
        const size_t comma = std::min(text.find(',', start), text.size());
        int bus = -1;
        if (!toInt(text.substr(start, comma - start), bus) || bus < 0) return false;
        buses.push_back(bus);
        start = comma + 1;
    }
    // Sorting puts equal numbers side by side, so "3,0,3" becomes 0,3,3 and is refused as a
    // duplicate.
    std::sort(buses.begin(), buses.end());
    return std::adjacent_find(buses.begin(), buses.end()) == buses.end();
}

} // namespace

ProcessingSetup processingSetupOf(const CommandLine& line) {
    ProcessingSetup setup;
    setup.sampleRate = line.sampleRate;
    setup.blockSize = line.blockSize;
    setup.symbolicSampleSize = line.precision == 64 ? vst3::kSample64 : vst3::kSample32;
    return setup;
}

bool parseCommandLine(const std::vector<std::string>& arguments, CommandLine& line, std::string& error) {
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        // Only a double dash marks an option; an argument such as "-1" counts as the command or a
        // positional argument.
        if (a.rfind("--", 0) != 0) {
            if (line.command.empty())
                line.command = a;
            else
                line.positional.push_back(a);
            continue;
        }
        // The two flags without a value must be dealt with before the check below, or a trailing
        // --quiet would be refused for lacking one.
        if (a == "--answer-message-boxes") {
            line.answerMessageBoxes = true;
            continue;
        }
        if (a == "--quiet") {
            line.quiet = true;
            continue;
        }
        if (i + 1 >= arguments.size()) {
            error = a + " needs a value";
            return false;
        }
        // The next argument is taken as the value whatever it looks like, even if it starts with
        // "--".
        const std::string& v = arguments[++i];
        bool ok = true;
        if (a == "--slot") {
            // Splits at the first '=', so "3=a=b.wav" means slot 3 and the file "a=b.wav"; an
            // empty file name is refused. Repeated --slot options add up, while for the other
            // options the last one counts.
            const size_t eq = v.find('=');
            int slot = -1;
            ok = eq != std::string::npos && toInt(v.substr(0, eq), slot) && slot >= 0 && slot < 12 &&
                 eq + 1 < v.size();
            if (ok) line.slotFiles.emplace_back(slot, v.substr(eq + 1));
        } else if (a == "--state") {
            line.stateFile = v;
        } else if (a == "--save") {
            line.saveFile = v;
        } else if (a == "--outputs") {
            ok = toBusList(v, line.outputs);
        } else if (a == "--host-name") {
            line.hostName = v;
        } else if (a == "--class") {
            line.className = v;
        } else if (a == "--rate") {
            // The number is stored before its range is checked. "nan" parses as a number but fails
            // both comparisons, so it is refused too.
            ok = toNumber(v, line.sampleRate) && line.sampleRate >= 1000.0 && line.sampleRate <= 768000.0;
        } else if (a == "--block") {
            ok = toInt(v, line.blockSize) && line.blockSize >= 1 && line.blockSize <= 65536;
        } else if (a == "--precision") {
            ok = toInt(v, line.precision) && (line.precision == 32 || line.precision == 64);
        } else if (a == "--seconds") {
            ok = toNumber(v, line.seconds) && line.seconds > 0.0;
        } else if (a == "--instances") {
            ok = toInt(v, line.instances) && line.instances >= 1;
        } else {
            error = "unknown option " + a;
            return false;
        }
        if (!ok) {
            error = "bad value for " + a + ": " + v;
            return false;
        }
    }
    // The number of positional arguments is not checked here, because it depends on the command.
    if (line.command.empty()) {
        error = "no command";
        return false;
    }
    return true;
}

} // namespace host
