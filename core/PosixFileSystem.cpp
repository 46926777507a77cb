// SPDX-License-Identifier: GPL-3.0-or-later
#include "PosixFileSystem.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include "Journal.h"
#include "PhotoList.h"
#include "PosixCalls.h"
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

bool PosixFileSystem::exists(const std::string& path) {
    struct stat st {};
    return usable(path) && ::lstat(path.c_str(), &st) == 0;
}

RenameResult PosixFileSystem::rename_no_replace(const std::string& from, const std::string& to) {
    if (!usable(from) || !usable(to)) return failed(EINVAL);
    const std::string folder = folder_of(to);
    const bool reserving = m_reserving_folders.count(folder) > 0;
    if (!reserving) {
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
            return {RenameOutcome::Renamed};
        if (errno == EEXIST) return {RenameOutcome::Taken};
        if (!lacks_noreplace(errno)) return failed(errno);

        // A hard link is refused when the name is taken, so link + unlink never replaces anything.
        const RenameResult linked = rename_by_link(from, to);
        if (linked.outcome == RenameOutcome::Renamed) return linked;
        if (linked.error == EEXIST) return {RenameOutcome::Taken};
        if (!refuses_links(linked.error)) return linked;
    }

    // The last resort, for drives that offer neither (FUSE exFAT, some network shares): the new name
    // is reserved first by creating it, which fails when any entry has it (on a drive that ignores
    // letter case, a case twin too), and the rename then replaces that empty reservation and nothing
    // else. Cut short, it leaves at most the empty reservation, which start-up removes.
    const FileDescriptor reserved(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (reserved.get() < 0) return errno == EEXIST ? RenameResult{RenameOutcome::Taken} : failed(errno);
    // Another program that opened the name since without asking for a new file has written into the
    // reservation: it is theirs now.
    struct stat held {};
    struct stat named {};
    if (::fstat(reserved.get(), &held) != 0 || held.st_size != 0 || ::lstat(to.c_str(), &named) != 0 ||
        named.st_dev != held.st_dev || named.st_ino != held.st_ino)
        return {RenameOutcome::Taken};
    if (::rename(from.c_str(), to.c_str()) != 0) {
        const int error = errno;
        remove_reservation(to);
        return failed(error);
    }
    // The drive took this very name after refusing both for it: it lacks them, and on a memory card
    // in a folder of thousands each try costs a look through the whole folder.
    if (!reserving) m_reserving_folders.insert(folder);
    return {RenameOutcome::Renamed};
}

std::vector<std::string> PosixFileSystem::list_folder(const std::string& folder) {
    std::vector<std::string> names;
    const FolderStream dir(folder.empty() ? std::string(".") : folder);
    if (!dir.get()) return names;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir.get());
        // A listing cut short by a failing drive is no listing: kept, it would leave out for good the
        // files it missed. As a folder that cannot be read, it is read again when next asked for.
        if (!entry) return errno == 0 ? names : std::vector<std::string>();
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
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

    const FolderStream dir(folder);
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
    if (!read_all(fd.get(), content)) throw os_error(errno, what);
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
    if (const int error = make_private_folder(spare)) throw os_error(error, what);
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

int PosixFileSystem::sync_folder(const std::string& path) { return sync_folder_of(path); }

std::optional<FileIdentity> PosixFileSystem::identify(const std::string& path) {
    struct stat st {};
    if (!usable(path) || ::lstat(path.c_str(), &st) != 0) return std::nullopt;
    FileIdentity identity;
    identity.device = st.st_dev;
    identity.inode = inodes_last(folder_of(path)) ? st.st_ino : 0;
    identity.size = st.st_size;
    identity.modified_ns = std::int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    return identity;
}

bool PosixFileSystem::inodes_last(const std::string& folder) {
    struct statfs drive {};
    if (::statfs(folder.c_str(), &drive) != 0) return false;
    // Drives whose inode numbers are made up as files are looked at: FAT and exFAT in the kernel,
    // every FUSE driver (exFAT, NTFS), and SMB shares.
    switch (static_cast<unsigned long>(drive.f_type)) {
        case MSDOS_SUPER_MAGIC:
        case 0x2011BAB0:  // exFAT
        case FUSE_SUPER_MAGIC:
        case SMB_SUPER_MAGIC:
        case 0xFF534D42:  // CIFS
        case 0xFE534D42:  // SMB2
            return false;
        default:
            return true;
    }
}

bool PosixFileSystem::remove_extra_link(const std::string& extra, const std::string& kept) {
    struct stat a {};
    struct stat b {};
    if (!usable(extra) || !usable(kept) || ::lstat(extra.c_str(), &a) != 0 || ::lstat(kept.c_str(), &b) != 0)
        return false;
    // Two names of one file, seen as two entries: a name taken away loses nothing.
    if (!S_ISREG(a.st_mode) || a.st_dev != b.st_dev || a.st_ino != b.st_ino || a.st_nlink < 2) return false;
    return ::unlink(extra.c_str()) == 0;
}

bool PosixFileSystem::remove_reservation(const std::string& path) {
    struct stat st {};
    if (!usable(path) || ::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != 0) return false;
    return ::unlink(path.c_str()) == 0;
}

}  // namespace core
