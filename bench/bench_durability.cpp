// SPDX-License-Identifier: GPL-3.0-or-later
// What making renames durable costs on the Enter path, on the drives photos live on: a RAM drive
// (tmpfs), a disk formatted ext4 and a memory card formatted exFAT (FUSE). Each rename is timed
// bare, with its folder flushed after it, and as the Enter path makes it: the journal line
// flushed before it (the journal on this machine's own disk, where the user's state folder is)
// and the folder flushed behind the user, waited for only before "Done:)" and quitting.
#include <stdlib.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/DurableFileSystem.h"
#include "core/Journal.h"
#include "core/PosixFileSystem.h"
#include "tests/kit/ScratchMount.h"

namespace {

constexpr int kRenames = 200;
constexpr double kFrameMs = 16.0;

double now_ms() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Figures {
    double median, p95;
};

Figures figures(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    return {samples[samples.size() / 2], samples[samples.size() * 95 / 100]};
}

// A drive formatted with mkfs_program on an image file, mounted on folder while the object lives.
class ImageDrive {
public:
    ImageDrive(const std::string& image, const std::string& folder, const std::vector<std::string>& mkfs,
               const std::vector<std::string>& mount)
        : m_folder(folder) {
        std::ofstream(image, std::ios::binary).flush();
        if (::truncate(image.c_str(), 64 << 20) != 0) {
            m_why = "cannot make the image";
            return;
        }
        std::vector<std::string> format = mkfs;
        format.push_back(image);
        std::string loop;
        if (run_program(format) != 0) {
            m_why = mkfs[0] + " failed";
        } else if (run_program({"losetup", "--find", "--show", image}, &loop) != 0) {
            m_why = "no loop device";
        } else {
            loop.erase(loop.find_last_not_of('\n') + 1);
            std::vector<std::string> command = mount;
            command.push_back(loop);
            command.push_back(folder);
            std::string output;
            if (run_program(command, &output) != 0) m_why = "cannot mount: " + output;
            run_program({"losetup", "--detach", loop});
        }
    }
    ~ImageDrive() {
        if (m_why.empty()) ::umount2(m_folder.c_str(), 0);
    }
    ImageDrive(const ImageDrive&) = delete;
    ImageDrive& operator=(const ImageDrive&) = delete;
    const std::string& why() const { return m_why; }

private:
    std::string m_folder;
    std::string m_why;
};

// Milliseconds for each of kRenames renames back and forth in folder, through fs.
std::vector<double> time_renames(core::FileSystem& fs, const std::string& folder,
                                 const std::function<void(const std::function<void()>&)>& around) {
    const std::string a = folder + "IMG_0001.JPG";
    const std::string b = folder + "beach.JPG";
    std::ofstream(a, std::ios::binary) << std::string(1 << 20, 'p');
    std::vector<double> ms;
    for (int i = 0; i < kRenames; ++i) {
        const bool forth = i % 2 == 0;
        const double start = now_ms();
        around([&] { fs.rename_no_replace(forth ? a : b, forth ? b : a); });
        ms.push_back(now_ms() - start);
    }
    return ms;
}

void report(const char* drive, const char* what, const Figures& f, const Figures& bare) {
    std::printf("  %-8s %-34s median %7.3f ms  95th %7.3f ms  (%5.1f times bare)  %s\n", drive, what, f.median, f.p95,
                bare.median > 0 ? f.median / bare.median : 0.0, f.median <= kFrameMs ? "within a frame" : "MISS");
}

void measure(const char* drive, const std::string& folder, const std::string& journal_folder) {
    core::PosixFileSystem plain;
    // The folder flushed after each rename: what a rename costs to survive a pulled card.
    class Durable : public core::PosixFileSystem {
    public:
        core::RenameResult rename_no_replace(const std::string& from, const std::string& to) override {
            const core::RenameResult result = PosixFileSystem::rename_no_replace(from, to);
            (void)sync_folder(to);
            return result;
        }
    } durable;
    const auto once = [](const std::function<void()>& rename) { rename(); };
    const Figures bare = figures(time_renames(plain, folder, once));
    report(drive, "rename", bare, bare);
    report(drive, "rename + folder flushed", figures(time_renames(durable, folder, once)), bare);

    core::Journal journal(plain, journal_folder);
    core::DurableFileSystem journaled(plain, journal);
    // The plan as the Enter path writes it for a photo alone.
    const core::RenamePlan plan = {core::TransactionKind::Rename, 0, folder + "beach",
                                   {{{folder + "IMG_0001.JPG", folder + "beach.JPG"}, *plain.identify(folder)}}};
    const Figures enter_path = figures(time_renames(journaled, folder, [&](const std::function<void()>& rename) {
        const long id = journal.begin(plan);
        rename();
        journal.end(id, {true});
    }));
    report(drive, "on Enter: journal flushed + rename", enter_path, bare);
    // What "Done:)" and quitting wait for: the folder flushes still queued behind the user.
    const double start = now_ms();
    journaled.wait_until_durable();
    std::printf("  %-8s %-34s %7.3f ms once\n", drive, "before \"Done:)\": rest flushed", now_ms() - start);
}

}  // namespace

int main() {
    std::printf("Durable renames, %d renames of a 1 MiB photo on each drive (a frame is %.0f ms):\n", kRenames,
                kFrameMs);
    if (::geteuid() != 0 || !private_mounts().empty()) {
        std::printf("  skipped: mounting drives needs root (%s)\n", private_mounts().c_str());
        return 0;
    }
    // Images and the journal on this machine's own disk, not on a RAM drive.
    const TempFolder scratch_folder("/var/tmp/dax-bench-XXXXXX");
    const std::string& scratch = scratch_folder.path();
    const std::string journal_folder = scratch + "state/";
    for (const char* name : {"tmpfs", "ext4", "exfat"}) ::mkdir((scratch + name).c_str(), 0755);
    {
        ScratchMount tmpfs(scratch + "tmpfs", "size=64m");
        if (tmpfs.why().empty())
            measure("tmpfs", scratch + "tmpfs/", journal_folder);
        else
            std::printf("  tmpfs: %s\n", tmpfs.why().c_str());
    }
    {
        ImageDrive ext4(scratch + "ext4.img", scratch + "ext4", {"mkfs.ext4", "-q", "-F"}, {"mount", "-t", "ext4"});
        if (ext4.why().empty())
            measure("ext4", scratch + "ext4/", journal_folder);
        else
            std::printf("  ext4: %s\n", ext4.why().c_str());
    }
    {
        ImageDrive exfat(scratch + "exfat.img", scratch + "exfat", {"mkfs.exfat"}, {"mount.exfat-fuse"});
        if (exfat.why().empty())
            measure("exFAT", scratch + "exfat/", journal_folder);
        else
            std::printf("  exFAT: %s\n", exfat.why().c_str());
    }
    return 0;
}
