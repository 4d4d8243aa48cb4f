// Child probes: the parent re-executes itself with a probe named in the environment and reads
// one number back through a pipe.
#include "ChildProbe.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

extern char** environ;

namespace vorn::bench {

namespace {

// The child finds its probe through this variable; its value is the probe name, then a space, then
// the argument, as ProbeInChild writes it.
constexpr const char* kProbeVariable = "VORN_BENCH_PROBE";

// The map is a function-local static so that registrations made by static objects in other files
// at start-up find it built, whatever order those files initialise in. std::less<> lets find take
// a string_view without building a string.
std::map<std::string, double (*)(std::string_view), std::less<>>& Probes() {
    static std::map<std::string, double (*)(std::string_view), std::less<>> probes;
    return probes;
}

}  // namespace

ProbeRegistration::ProbeRegistration(std::string_view name,
                                     double (*run)(std::string_view argument)) {
    // emplace keeps an existing entry, so a second probe registered under the same name is
    // ignored.
    Probes().emplace(std::string(name), run);
}

bool RunProbeIfAsked() {
    const char* asked = std::getenv(kProbeVariable);
    if (asked == nullptr)
        return false;
    const std::string_view text(asked);
    // Everything before the first space is the name. With no space, the whole value is the name
    // and the argument is empty: "x 128" runs probe x with argument "128".
    const std::size_t space = text.find(' ');
    const auto probe = Probes().find(text.substr(0, space));
    if (probe == Probes().end()) {
        std::fprintf(stderr, "vorn-bench: no probe %s\n", asked);
        // Exit status 2 fails the parent's waitpid check, so ProbeInChild returns -1.
        std::exit(2);
    }
    const std::string_view argument =
        space == std::string_view::npos ? std::string_view{} : text.substr(space + 1);
    // Six decimals go to stdout, which in a child is the write end of the parent's pipe.
    std::printf("%.6f\n", probe->second(argument));
    return true;
}

double ProbeInChild(std::string_view name, std::string_view argument,
                    const std::vector<std::pair<std::string, std::string>>& environment) {
    std::vector<std::string> variables;
    // Copies the environment except variables whose text begins with the probe variable's name, so
    // the setting appended below is the only one.
    for (char** e = environ; *e != nullptr; ++e)
        if (std::strncmp(*e, kProbeVariable, std::strlen(kProbeVariable)) != 0)
            variables.emplace_back(*e);
    for (const auto& [key, value] : environment)
        variables.push_back(key + "=" + value);
    variables.push_back(std::string(kProbeVariable) + "=" + std::string(name) + " " +
                        std::string(argument));
    std::vector<char*> envp;
    for (std::string& v : variables)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    char self[] = "/proc/self/exe";
    char* argv[] = {self, nullptr};

    int fds[2];
    if (::pipe(fds) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return -1;
    }
    // In the child, the pipe's write end becomes stdout and both originals are closed. Status 127
    // reports a failed execve as a nonzero exit.
    if (pid == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        ::close(fds[0]);
        ::close(fds[1]);
        ::execve(self, argv, envp.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    std::string out;
    char buffer[256];
    // Reads until end of file, which comes only once every write end is closed; the parent closes
    // its own just above. A read error ends the loop with what arrived so far.
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0)
            break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A crash, a nonzero status or empty output gives -1. strtod reads the leading number and
    // stops at the newline.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || out.empty())
        return -1;
    return std::strtod(out.c_str(), nullptr);
}

}  // namespace vorn::bench
