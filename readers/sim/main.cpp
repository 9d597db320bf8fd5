// readersim: a simulated reader on a pseudo-terminal, for trying the drivers
// without hardware. Point a driver at the printed path:
//   readersim --sheets sheets.txt            (K7 reader)
//   readersim --scancom --sheets sheets.txt  (generic reader)
//   OMR_COM1=/dev/pts/N <program>
// --link PATH also makes PATH a symbolic link to the pseudo-terminal.
#include "readers/sim/SimReader.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// Written by the handler and polled by main's loop, as a volatile sig_atomic_t.
volatile std::sig_atomic_t stopRequested = 0;

void requestStop(int)
{
    stopRequested = 1;
}

int usage()
{
    std::fprintf(stderr, "usage: readersim [--scancom] [--sheets FILE] [--id XX] [--link PATH]\n");
    return 2;
}

} // namespace

// Options may come in any order; an unknown option or a value option with nothing after it prints
// usage and exits with 2.
int main(int argc, char **argv)
{
    using readers::sim::SimReader;
    SimReader::Protocol protocol = SimReader::Protocol::K7;
    std::string sheetFile, id, link;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--scancom")
            protocol = SimReader::Protocol::ScanCom;
        else if (arg == "--sheets" && hasValue)
            sheetFile = argv[++i];
        else if (arg == "--id" && hasValue)
            id = argv[++i];
        else if (arg == "--link" && hasValue)
            link = argv[++i];
        else
            return usage();
    }

    SimReader reader(protocol);
    // An empty path means the constructor stopped early; errno is printed as it stands.
    if (reader.path().empty()) {
        std::fprintf(stderr, "readersim: no pseudo-terminal: %s\n", std::strerror(errno));
        return 1;
    }
    if (!sheetFile.empty()) {
        std::ifstream in(sheetFile, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "readersim: cannot read %s\n", sheetFile.c_str());
            return 1;
        }
        std::ostringstream text;
        text << in.rdbuf();
        // The answering thread is already running, so the sheets are loaded through with(), under
        // the reader's mutex.
        reader.with([&](readers::sim::ReaderBehaviour &b) { b.loadSheets(readers::sim::parseSheets(text.str())); });
    }
    if (!id.empty())
        reader.with([&](readers::sim::ReaderBehaviour &b) { b.deviceId = id; });
    if (!link.empty()) {
        ::unlink(link.c_str());
        if (::symlink(reader.path().c_str(), link.c_str()) != 0) {
            std::fprintf(stderr, "readersim: cannot link %s: %s\n", link.c_str(), std::strerror(errno));
            return 1;
        }
    }
    // Flushed so a program reading the output gets the path at once.
    std::printf("%s\n", reader.path().c_str());
    std::fflush(stdout);

    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    // sleep ends early on a signal, and the flag is checked at least once a second; the reader's
    // destructor stops the thread on return.
    while (!stopRequested)
        ::sleep(1);
    if (!link.empty())
        ::unlink(link.c_str());
    return 0;
}
