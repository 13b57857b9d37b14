// Stand-in for the outside decryption tool. Its argument vector is the tool's: input path, output
// path, key, the input path in the first entry, where a program's own name usually stands.
//
// The input is a format of the tests' own: one header line
//   CYPHREL-TEST delay=<ms> exit=<status> written=<percent> report=<0|1>
// and then the plain bytes, each XOR the key's bytes in turn. The stand-in writes `written`
// percent of the plain bytes, waits `delay` milliseconds, writes the rest when `written` is 100,
// and ends with `exit`. With report=1 it also writes "<output>.report": the argument count,
// whether standard input was at its end, and the names of its environment, one a line.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include <unistd.h>

extern char** environ;

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    const std::string input = argv[0], output = argv[1], key = argv[2];
    std::ifstream in(input, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t headerEnd = bytes.find('\n');
    int delay = 0, exitStatus = 0, written = 100, report = 0;
    if (key.empty() || headerEnd == std::string::npos
        || std::sscanf(bytes.c_str(), "CYPHREL-TEST delay=%d exit=%d written=%d report=%d", &delay, &exitStatus,
                       &written, &report) != 4)
        return 3;

    if (report) {
        char c;
        std::ofstream out(output + ".report");
        out << "argc=" << argc << "\nstdin=" << (read(STDIN_FILENO, &c, 1) == 0 ? "end" : "open") << "\n";
        for (char** entry = environ; *entry; ++entry)
            out << std::string(*entry, std::strcspn(*entry, "=")) << "\n";
    }
    std::string plain = bytes.substr(headerEnd + 1);
    for (std::size_t i = 0; i < plain.size(); ++i)
        plain[i] = char(plain[i] ^ key[i % key.size()]);
    if (written > 0) {
        std::ofstream out(output, std::ios::binary);
        const std::size_t first = written >= 100 ? plain.size() / 2 : plain.size() * std::size_t(written) / 100;
        out.write(plain.data(), std::streamsize(first)).flush();
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        if (written >= 100)
            out.write(plain.data() + first, std::streamsize(plain.size() - first));
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    }
    return exitStatus;
}
