// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShotIdentifiersInFiles.h"

#include <glibmm/error.h>
#include <unistd.h>

#include <cerrno>

#include "PhotoFile.h"
#include "PhotoMetadata.h"
#include "QuickTimeMetadata.h"

namespace picture {

// Chooses the reader by path: photos go through read_metadata, videos through the QuickTime box
// walk, which fetches bytes by offset from the open descriptor.
std::string read_shot_identifier(const std::string& path) {
    try {
        const PhotoFile file(path);
        if (!core::is_video(path)) return read_metadata(file).shot_identifier;
        const int descriptor = file.descriptor();
        const ReadAt read_at = [descriptor](std::uint64_t offset, unsigned char* into, std::size_t size) {
            std::size_t got = 0;
            // pread may return less than asked before the end; without the loop, a metadata box
            // read in part would count as failed and give no identifier.
            while (got < size) {
                const ssize_t read = ::pread(descriptor, into + got, size - got, static_cast<off_t>(offset + got));
                if (read < 0 && errno == EINTR) continue;
                // End of file and errors both leave a short count.
                if (read <= 0) break;
                got += static_cast<std::size_t>(read);
            }
            return got;
        };
        return quicktime_content_identifier(read_at, static_cast<std::uint64_t>(file.stamp().size));
    } catch (const Glib::Error&) {
        return {};  // not a file that can be read: it pairs with nothing
    }
}

}  // namespace picture
