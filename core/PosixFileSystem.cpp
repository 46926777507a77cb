#include "PosixFileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include "Paths.h"
#include "PhotoList.h"

namespace core {

namespace {

// A text with a NUL byte would name a shorter path than it says; the system never sees it.
bool usable(const std::string& path) { return path.find('\0') == std::string::npos; }

std::system_error os_error(int error, const std::string& what) {
    return std::system_error(error, std::generic_category(), what);
}

RenameResult failed(int error) { return {RenameOutcome::Failed, error}; }

RenameResult rename_by_link(const std::string& from, const std::string& to) {
    if (::link(from.c_str(), to.c_str()) != 0) return failed(errno);
    if (::unlink(from.c_str()) != 0) {
        const int error = errno;
        ::unlink(to.c_str());
        return failed(error);
    }
    return {RenameOutcome::Renamed};
}

bool lacks_noreplace(int error) { return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP; }

bool refuses_links(int error) { return error == EPERM || error == EOPNOTSUPP || error == ENOSYS; }

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

bool write_all(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t n = ::write(fd, content.data(), content.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        content.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

mode_t new_file_mode(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return st.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

bool PosixFileSystem::exists(const std::string& path) {
    struct stat st {};
    return usable(path) && ::lstat(path.c_str(), &st) == 0;
}

RenameResult PosixFileSystem::rename_no_replace(const std::string& from, const std::string& to) {
    if (!usable(from) || !usable(to)) return failed(EINVAL);
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return {RenameOutcome::Renamed};
    if (errno == EEXIST) return {RenameOutcome::Taken};
    if (!lacks_noreplace(errno)) return failed(errno);

    // The drive does not know the flag, or the name is not valid on it: the fallbacks tell which.
    const RenameResult linked = rename_by_link(from, to);
    if (linked.outcome == RenameOutcome::Renamed) return linked;
    if (linked.error == EEXIST) return {RenameOutcome::Taken};
    if (!refuses_links(linked.error)) return linked;

    if (exists(to)) return {RenameOutcome::Taken};
    if (::rename(from.c_str(), to.c_str()) != 0) return failed(errno);
    return {RenameOutcome::Renamed};
}

bool PosixFileSystem::same_file(const std::string& a, const std::string& b) {
    if (!usable(a) || !usable(b)) return false;
    struct stat sa {}, sb {};
    if (::lstat(a.c_str(), &sa) != 0 || ::lstat(b.c_str(), &sb) != 0) return false;
    if (sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino) return true;
    if (sa.st_dev != sb.st_dev || folder_part(a) != folder_part(b)) return false;

    // Some drivers give each name its own inode number. Then b names a's file when b's exact
    // name is not in the folder and a's name is the only one that matches it ignoring case.
    const std::string folder = folder_part(a).empty() ? "." : folder_part(a);
    const std::string name_a = a.substr(folder_part(a).size());
    const std::string name_b = b.substr(folder_part(b).size());
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return false;
    bool exact_b = false;
    int matches = 0;
    bool matches_a = false;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name == name_b) exact_b = true;
        if (same_text_ignoring_ascii_case(name, name_b)) {
            ++matches;
            if (name == name_a) matches_a = true;
        }
    }
    ::closedir(dir);
    return !exact_b && matches == 1 && matches_a;
}

std::string PosixFileSystem::read_file(const std::string& path) {
    const std::string what = "Cannot read \"" + path + "\"";
    if (!usable(path)) throw os_error(EINVAL, what);
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) throw os_error(errno, what);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) throw os_error(errno, what);
    if (S_ISDIR(st.st_mode)) throw os_error(EISDIR, what);

    std::string content;
    if (st.st_size > 0) content.reserve(static_cast<size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            throw os_error(errno, what);
        }
        content.append(buffer, static_cast<size_t>(n));
    }
    return content;
}

void PosixFileSystem::write_file(const std::string& path, std::string_view content) {
    const std::string what = "Cannot save \"" + path + "\"";
    if (!usable(path)) throw os_error(EINVAL, what);
    const mode_t mode = new_file_mode(path);
    std::string temporary = path + ".XXXXXX";
    FileDescriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (fd.get() < 0) throw os_error(errno, what);

    // Memory cards may not keep modes; that is no reason to lose the list.
    (void)::fchmod(fd.get(), mode);
    const bool written = write_all(fd.get(), content) &&
                         ::fsync(fd.get()) == 0 && ::close(fd.release()) == 0;
    if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        throw os_error(error, what);
    }
    // The rename itself reaches the disk with the folder.
    const std::string folder = folder_part(path).empty() ? "." : folder_part(path);
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) ::fsync(dir.get());
}

}  // namespace core
