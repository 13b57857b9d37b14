// Stand-in for the upload client. It is started with an almost empty environment, so it takes
// its instructions from "<its own path>.script" beside it, one a line:
//   status <text>   written to the status file the configuration names
//   exit <n>        its exit status (0 when not given)
//   signal <n>      it ends by that signal instead
//   sleep <ms>      it waits that long first, as a client waits on its user
// and records "<its own path>.report" (and a line in "<its own path>.runs" for every start): "argc=<n>", each argument as "arg=<text>", whether
// standard input was at its end, and the names of its environment as "env=<name>". It also keeps
// copies of the configuration, the header and the payload it was given beside it (".cfg",
// ".header", ".payload"), since the program removes its own once the client has ended.
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include <unistd.h>

extern char** environ;

namespace {

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The value of <name value="..." /> in the configuration; the tests' paths need no escapes.
std::string configValue(const std::string& config, const std::string& name)
{
    const std::string start = "<" + name + " value=\"";
    const std::size_t at = config.find(start);
    if (at == std::string::npos)
        return {};
    const std::size_t from = at + start.size();
    return config.substr(from, config.find('"', from) - from);
}

std::string configPath()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    const std::string root = data && *data ? data : std::string(home ? home : "") + "/.local/share";
    return root + "/Kestrin/prtowlbn.CFG";
}

} // namespace

int main(int argc, char** argv)
{
    const std::string self = argv[0];
    std::ostringstream report;
    report << "argc=" << argc << "\n";
    for (int i = 0; i < argc; ++i)
        report << "arg=" << argv[i] << "\n";
    char c;
    report << "stdin=" << (read(STDIN_FILENO, &c, 1) == 0 ? "end" : "open") << "\n";
    for (char** entry = environ; *entry; ++entry)
        report << "env=" << std::string(*entry, std::strcspn(*entry, "=")) << "\n";
    writeFile(self + ".report", report.str());
    std::ofstream(self + ".runs", std::ios::app) << "run\n";

    const std::string config = readFile(configPath());
    writeFile(self + ".cfg", config);
    writeFile(self + ".header", readFile(configValue(config, "header")));
    writeFile(self + ".payload", readFile(configValue(config, "payload")));

    int exitStatus = 0, signal = 0;
    std::istringstream script(readFile(self + ".script"));
    for (std::string line; std::getline(script, line);) {
        if (line.rfind("status ", 0) == 0)
            writeFile(configValue(config, "outputfilepath"), line.substr(7));
        else if (line.rfind("exit ", 0) == 0)
            exitStatus = std::atoi(line.c_str() + 5);
        else if (line.rfind("signal ", 0) == 0)
            signal = std::atoi(line.c_str() + 7);
        else if (line.rfind("sleep ", 0) == 0)
            usleep(useconds_t(std::atoi(line.c_str() + 6)) * 1000);
    }
    if (signal)
        kill(getpid(), signal);
    return exitStatus;
}
