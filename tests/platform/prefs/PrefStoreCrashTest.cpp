#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "PrefsFixture.hpp"
#include "platform/prefs/PrefStore.hpp"

using eng::PrefStore;

namespace {

using PrefStoreCrash = PrefsFixture;

// The child saves "k" = i and "s" = "i" in one save, then reports i; it never stops on its own.
[[noreturn]] void saveForever(const std::filesystem::path& file, int reportFd) {
    PrefStore s(file);
    for (int i = 0;; ++i) {
        s.SetInt("k", i);
        s.SetString("s", std::to_string(i));
        if (!s.Save()) _exit(3);
        if (write(reportFd, &i, sizeof i) != sizeof i) _exit(4);
    }
}

// When the parent kills the child: after a time (anywhere in the save cycle, perhaps before the first
// save), or once the child has reported a number of saves (progress that is known, however loaded the
// machine is).
struct KillPoint {
    std::chrono::milliseconds after{0};
    int reportedSaves = 0;
};

// Reads the child's reports until the kill point, kills it, then takes what is still in the pipe.
int lastReportedBeforeKill(pid_t child, int fd, const KillPoint& at) {
    int last = -1;
    auto readSome = [&] {
        int buf[256];
        ssize_t n = read(fd, buf, sizeof buf);
        for (ssize_t i = 0; i + 1 <= n / static_cast<ssize_t>(sizeof(int)); ++i) last = buf[i];
        return n;
    };
    auto deadline = std::chrono::steady_clock::now() + at.after;
    bool open = true;
    while (open && (std::chrono::steady_clock::now() < deadline || last + 1 < at.reportedSaves)) {
        // Waiting for reports has no time limit: it ends when they come or the child is gone (end of file).
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, last + 1 < at.reportedSaves ? -1 : 1) > 0) open = readSome() != 0;
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child stopped on its own: " << status;
    fcntl(fd, F_SETFL, 0);
    while (readSome() > 0) {
    }
    return last;
}

TEST_F(PrefStoreCrash, KilledWriterLeavesEverySavedValue) {
    using std::chrono::milliseconds;
    const KillPoint points[] = {{milliseconds(0), 0},  {milliseconds(2), 0}, {milliseconds(15), 0},
                                {milliseconds(60), 0}, {milliseconds(0), 1}, {milliseconds(0), 40}};
    for (const KillPoint& at : points) {
        SCOPED_TRACE("kill after " + std::to_string(at.after.count()) + " ms and " + std::to_string(at.reportedSaves) +
                     " reported saves");
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        fcntl(fds[0], F_SETFL, O_NONBLOCK);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            saveForever(db(), fds[1]);
        }
        close(fds[1]);
        int last = lastReportedBeforeKill(pid, fds[0], at);
        close(fds[0]);
        // Reports are the saves 0, 1, ...: the kill came after as many as were asked for.
        EXPECT_GE(last + 1, at.reportedSaves);

        eng::Debug::clear();
        PrefStore s(db());
        EXPECT_TRUE(s.isPersistent());
        EXPECT_EQ(eng::Debug::count("prefs:"), 0u) << "a killed writer must not leave a damaged file";
        int k = s.GetInt("k", -1);
        // The child may have saved one more value than it managed to report.
        EXPECT_GE(k, last);
        EXPECT_LE(k, last + 1);
        EXPECT_EQ(s.GetString("s", "-1"), std::to_string(k)) << "both keys of one save land together";
        s.SetInt("k", k + 1);
        EXPECT_TRUE(s.Save());
    }
}

}  // namespace
