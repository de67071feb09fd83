#pragma once
// The tests' one way of running a program through the shell: quoting, the run in a folder of its
// own, and what it wrote.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

struct Outcome {
    int status;
    std::string out, err;
};

// s as one word of sh, whatever it holds.
inline std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

inline std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// cmd run by sh in dir, its standard output and error kept in dir's stdout.txt and stderr.txt;
// the status is -1 when it did not exit by itself.
inline Outcome RunShell(const std::filesystem::path& dir, const std::string& cmd) {
    const std::string full =
        "cd " + Quote(dir.string()) + " && { " + cmd + " ; } >stdout.txt 2>stderr.txt";
    const int raw = std::system(("sh -c " + Quote(full)).c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile(dir / "stdout.txt"),
            ReadFile(dir / "stderr.txt")};
}
