// SPDX-License-Identifier: GPL-3.0-or-later
// Real faults from real file systems: a mount table of the test process's own, small tmpfs mounts
// that fill up or turn read-only, programs run without a shell, and work done as an ordinary user
// (root ignores folder permissions).
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "TempFolder.h"

extern char** environ;

// Gives this process a mount table of its own, once, so that nothing mounted here is seen outside.
// Empty when that worked, otherwise why not.
inline const std::string& private_mounts() {
    static const std::string why = [] {
        if (::unshare(CLONE_NEWNS) != 0) return "cannot have a mount table of its own: " + std::string(strerror(errno));
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return "cannot make mounts private: " + std::string(strerror(errno));
        return std::string();
    }();
    return why;
}

// A tmpfs mounted on a folder (which must exist) while the object lives.
class ScratchMount {
public:
    ScratchMount(const std::string& folder, const std::string& options) : m_path(folder) {
        m_why = private_mounts();
        if (m_why.empty() && ::mount("dax-test", m_path.c_str(), "tmpfs", 0, options.c_str()) != 0)
            m_why = "cannot mount a tmpfs: " + std::string(strerror(errno));
    }
    ~ScratchMount() {
        if (m_why.empty()) ::umount2(m_path.c_str(), MNT_DETACH);
    }
    ScratchMount(const ScratchMount&) = delete;
    ScratchMount& operator=(const ScratchMount&) = delete;

    // Empty when mounted, otherwise why not.
    const std::string& why() const { return m_why; }
    bool read_only() { return ::mount(nullptr, m_path.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0; }

private:
    std::string m_path;
    std::string m_why;
};

// Runs a program found on PATH with its arguments and no shell; its exit status, -1 when it could not
// start. Its output is kept in *output when asked for. The output goes to a file, not a pipe: a
// program that leaves a daemon behind (a FUSE driver) would keep a pipe open for ever.
inline int run_program(const std::vector<std::string>& args, std::string* output = nullptr) {
    char name[] = "/tmp/dax-output-XXXXXX";
    const int out = ::mkstemp(name);
    if (out < 0) return -1;
    ::unlink(name);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out, 1);
    posix_spawn_file_actions_adddup2(&actions, out, 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    std::vector<char*> argv;
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    const bool exited = spawned == 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status);
    std::string text;
    char buffer[4096];
    ssize_t n = 0;
    ::lseek(out, 0, SEEK_SET);
    while ((n = ::read(out, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
    ::close(out);
    if (output) *output = text;
    return exited ? WEXITSTATUS(status) : -1;
}

// Runs work in a child process that has become the user "nobody" and returns what work returned;
// "could not become nobody" when the child could not give up root.
inline std::string as_nobody(const std::function<std::string()>& work) {
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) return "no pipe";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipe_fds[0]);
        const uid_t nobody = 65534;
        std::string answer = "could not become nobody";
        if (::setgroups(0, nullptr) == 0 && ::setgid(nobody) == 0 && ::setuid(nobody) == 0) answer = work();
        (void)!::write(pipe_fds[1], answer.data(), answer.size());
        ::_exit(0);
    }
    ::close(pipe_fds[1]);
    std::string answer;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0) answer.append(buffer, static_cast<size_t>(n));
    ::close(pipe_fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return answer;
}

// A real exFAT card: an image file on a loop device, mounted with the FUSE exFAT driver, which
// ignores letter case, refuses hard links and the no-replace flag, and gives every spelling of a
// name its own inode number.
class ExfatCard {
public:
    // A card of that many bytes: the image file is sparse, so only what is written takes room.
    explicit ExfatCard(off_t bytes = 8 << 20) {
        m_why = private_mounts();
        if (!m_why.empty()) return;
        const std::string image = m_scratch / "card.img";
        if (::truncate(m_scratch.write("card.img", "").c_str(), bytes) != 0) {
            m_why = "cannot make the card image";
        } else if (run_program({"mkfs.exfat", image}) != 0) {
            m_why = "mkfs.exfat (exfatprogs) is missing or failed";
        } else {
            ::mkdir(path().c_str(), 0755);
            mount();
        }
    }
    ~ExfatCard() {
        if (m_why.empty()) ::umount2(path().c_str(), 0);
    }
    ExfatCard(const ExfatCard&) = delete;
    ExfatCard& operator=(const ExfatCard&) = delete;

    // Takes the card out and puts it back in: the driver knows nothing of it again until it reads it.
    void remount() {
        if (!m_why.empty()) return;
        if (::umount2(path().c_str(), 0) != 0)
            m_why = "cannot take the card out: " + std::string(strerror(errno));
        else
            mount();
    }

    // Empty when mounted, otherwise why not.
    const std::string& why() const { return m_why; }
    // The card's top folder, ending with "/".
    std::string path() const { return m_scratch / "card/"; }

private:
    void mount() {
        std::string loop;
        if (run_program({"losetup", "--find", "--show", m_scratch / "card.img"}, &loop) != 0) {
            m_why = "no loop device: " + loop;
            return;
        }
        loop.erase(loop.find_last_not_of('\n') + 1);
        std::string output;
        if (run_program({"mount.exfat-fuse", loop, path()}, &output) != 0)
            m_why = "cannot mount exFAT with FUSE (exfat-fuse): " + output;
        // Detached now, the loop device goes away by itself once the driver lets go of it, even
        // when this test never gets to its end.
        run_program({"losetup", "--detach", loop});
    }

    TempFolder m_scratch;
    std::string m_why;
};
