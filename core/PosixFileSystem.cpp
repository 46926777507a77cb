// SPDX-License-Identifier: GPL-3.0-or-later
#include "PosixFileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include "Journal.h"
#include "PhotoList.h"
#include "Translate.h"

namespace core {

namespace {

// A text with a NUL byte would name a shorter path than it says; the system never sees it.
bool usable(const std::string& path) { return path.find('\0') == std::string::npos; }

std::system_error os_error(int error, const std::string& what) {
    return std::system_error(error, std::generic_category(), what);
}

// The path for a message: a NUL byte would end the message there, so it shows as "\0".
std::string shown(const std::string& path) {
    std::string text;
    for (const char c : path) text += c == '\0' ? std::string("\\0") : std::string(1, c);
    return text;
}

RenameResult failed(int error) { return {RenameOutcome::Failed, error}; }

// The folder the system puts a path's file in. Only "/" separates here: "\" is an ordinary
// character in a Linux file name.
std::string folder_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

std::string name_in_folder(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

RenameResult rename_by_link(const std::string& from, const std::string& to) {
    if (::link(from.c_str(), to.c_str()) != 0) return failed(errno);
    if (::unlink(from.c_str()) != 0) {
        const int error = errno;
        ::unlink(to.c_str());
        return failed(error);
    }
    return {RenameOutcome::Renamed};
}

// FUSE drivers, NFS and old kernels answer the no-replace flag with one of these. EINVAL is also
// what a drive says of a name it cannot store, so the fallbacks must fail on their own for such a
// name; they do, as every one of them hands the system the very same name.
bool lacks_noreplace(int error) { return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP; }

// Drives without hard links (FAT, exFAT) answer link with one of these.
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

class Folder {
public:
    explicit Folder(const std::string& path) : m_dir(::opendir(path.c_str())) {}
    ~Folder() {
        if (m_dir) ::closedir(m_dir);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    DIR* get() const { return m_dir; }

private:
    DIR* m_dir;
};

// A new file beside path that nobody else uses. Created with mode 0666 so that the umask applies
// as it would to any file the user makes; the caller may set the old file's mode afterwards.
int create_temporary_beside(const std::string& path, std::string& temporary) {
    const std::string stem = folder_of(path) + ".dax-save-" + std::to_string(::getpid()) + "-";
    for (int n = 0;; ++n) {
        temporary = stem + std::to_string(n);
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST || n == 999) return fd;
    }
}

// Where a chain of symbolic links ends: the path itself when it is no link. A dangling link leads
// to the file that saving will create.
std::string link_target(const std::string& path) {
    std::string target = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
        char next[4096];
        const ssize_t n = ::readlink(target.c_str(), next, sizeof next - 1);
        if (n <= 0) break;
        const std::string link(next, static_cast<size_t>(n));
        target = link.front() == '/' ? link : folder_of(target).append(link);
    }
    return target;
}

}  // namespace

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

    // A hard link is refused when the name is taken, so link + unlink never replaces anything.
    const RenameResult linked = rename_by_link(from, to);
    if (linked.outcome == RenameOutcome::Renamed) return linked;
    if (linked.error == EEXIST) return {RenameOutcome::Taken};
    if (!refuses_links(linked.error)) return linked;

    // The last resort leaves a moment between the test and the rename; such drives offer nothing
    // better. On a drive that ignores letter case the test finds a case twin too.
    if (exists(to)) return {RenameOutcome::Taken};
    if (::rename(from.c_str(), to.c_str()) != 0) return failed(errno);
    return {RenameOutcome::Renamed};
}

std::vector<std::string> PosixFileSystem::list_folder(const std::string& folder) {
    std::vector<std::string> names;
    const Folder dir(folder.empty() ? std::string(".") : folder);
    if (!dir.get()) return names;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    return names;
}

bool PosixFileSystem::same_file(const std::string& a, const std::string& b) {
    if (!usable(a) || !usable(b)) return false;
    struct stat sa {};
    struct stat sb {};
    if (::lstat(a.c_str(), &sa) != 0 || ::lstat(b.c_str(), &sb) != 0) return false;
    const std::string folder = folder_of(a);
    if (sa.st_dev != sb.st_dev || folder_of(b) != folder) return false;
    const bool same_inode = sa.st_ino == sb.st_ino;
    const std::string name_a = name_in_folder(a);
    const std::string name_b = name_in_folder(b);
    if (name_a == name_b) return same_inode;

    const Folder dir(folder);
    if (!dir.get()) return same_inode;  // nothing better to go by
    bool b_listed = false;
    int b_twins = 0;
    bool twin_is_a = false;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (name == name_b) b_listed = true;
        if (same_text_ignoring_ascii_case(name, name_b)) {
            ++b_twins;
            twin_is_a = same_text_ignoring_ascii_case(name, name_a);
        }
    }
    // An entry of its own is another file, or a hard link: either way not a spelling of a.
    if (b_listed) return false;
    if (same_inode) return true;
    // Some drivers (FUSE exFAT) give every spelling its own inode number. Then b reaches a's entry
    // when the one entry matching b ignoring letter case also matches a.
    return b_twins == 1 && twin_is_a;
}

std::string PosixFileSystem::read_file(const std::string& path) {
    const std::string what = fill(tr("Cannot read \"%1\""), {shown(path)});
    if (!usable(path)) throw os_error(EINVAL, what);
    // Without O_NONBLOCK a named pipe would hold the window until some program writes to it.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) throw os_error(errno, what);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) throw os_error(errno, what);
    if (S_ISDIR(st.st_mode)) throw os_error(EISDIR, what);
    // A device or a pipe is no list file, and some never end.
    if (!S_ISREG(st.st_mode)) throw os_error(EINVAL, what);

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
    const std::string what = fill(tr("Cannot save \"%1\""), {shown(path)});
    if (!usable(path)) throw os_error(EINVAL, what);
    // Saving onto a symbolic link replaces the file it leads to, so that the link keeps working.
    const std::string target = link_target(path);
    struct stat old {};
    const bool replacing = ::stat(target.c_str(), &old) == 0;
    // Replacing a file with other hard links would part it from them: they must see the new list too.
    if (replacing && S_ISREG(old.st_mode) && old.st_nlink > 1) return rewrite_in_place(target, content, what);
    std::string temporary;
    FileDescriptor fd(create_temporary_beside(target, temporary));
    if (fd.get() < 0) {
        const int error = errno;
        // A folder the user may not write to, holding a file the user may write.
        if ((error == EACCES || error == EPERM) && replacing && S_ISREG(old.st_mode) &&
            ::access(target.c_str(), W_OK) == 0)
            return rewrite_in_place(target, content, what);
        throw os_error(error, what);
    }

    // Memory cards may not keep modes; that is no reason to lose the list.
    if (replacing) (void)::fchmod(fd.get(), old.st_mode & 07777);
    // Until the data is on the disk the old list must stay: a crash right after a rename that
    // reached the disk before the data would leave an empty file in its place.
    const bool written = write_all(fd.get(), content) && ::fsync(fd.get()) == 0 && ::close(fd.release()) == 0;
    if (!written || ::rename(temporary.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        throw os_error(error, what);
    }
    // The rename itself reaches the disk with the folder.
    (void)sync_folder(target);
}

void PosixFileSystem::rewrite_in_place(const std::string& path, std::string_view content, const std::string& what) {
    // The file cannot be replaced in one step, so the new list goes to a copy first: should the
    // rewrite stop half way (a crash, a full disk), the copy still holds it.
    std::string spare = m_spare_folder.empty() ? default_journal_folder() : m_spare_folder;
    if (spare.back() != '/') spare += '/';
    if (const int error = make_folder(spare)) throw os_error(error, what);
    std::string copy;
    {
        FileDescriptor fd(create_temporary_beside(spare + "list", copy));
        if (fd.get() < 0) throw os_error(errno, what);
        if (!write_all(fd.get(), content) || ::fsync(fd.get()) != 0 || ::close(fd.release()) != 0) {
            const int error = errno;
            ::unlink(copy.c_str());
            throw os_error(error, what);
        }
        (void)sync_folder(copy);
    }
    FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW));
    if (fd.get() < 0) {
        const int error = errno;
        ::unlink(copy.c_str());
        throw os_error(error, what);
    }
    // Written over the old bytes, then cut to length: at no moment is the file empty.
    const bool written = write_all(fd.get(), content) &&
                         ::ftruncate(fd.get(), static_cast<off_t>(content.size())) == 0 && ::fsync(fd.get()) == 0 &&
                         ::close(fd.release()) == 0;
    if (!written) {
        const int error = errno;
        throw os_error(error, what + " " + fill(tr("(the new list is kept in \"%1\")"), {copy}));
    }
    ::unlink(copy.c_str());
}

int PosixFileSystem::sync_folder(const std::string& path) {
    const FileDescriptor folder(::open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0) return errno;
    return ::fsync(folder.get()) == 0 ? 0 : errno;
}

}  // namespace core
