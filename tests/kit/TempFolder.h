// SPDX-License-Identifier: GPL-3.0-or-later
// A real temporary folder for tests and benchmarks that must see what happens on disk.
#pragma once

#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>

// What one directory entry holds, as tests compare it: a folder shows as "<dir>", a symbolic link as
// "-> target", anything else as its bytes.
inline std::string entry_text(const std::string& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    if (S_ISDIR(st.st_mode)) return "<dir>";
    if (S_ISLNK(st.st_mode)) {
        char target[4096] = {};
        const ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
        return "-> " + std::string(target, n > 0 ? static_cast<size_t>(n) : 0);
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class TempFolder {
public:
    // Made from a mkdtemp(3) pattern; throws when it cannot be made.
    explicit TempFolder(std::string pattern = "/tmp/dax-test-XXXXXX") {
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder from " + pattern);
        m_path = pattern + '/';
    }
    ~TempFolder() { remove_all(m_path); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder's path, ending with "/".
    const std::string& path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + name; }

    std::string write(const std::string& name, const std::string& content) const {
        std::ofstream(m_path + name, std::ios::binary) << content;
        return m_path + name;
    }

    // Name → content of every entry; folders show as "<dir>", links as "-> target".
    std::map<std::string, std::string> contents() const {
        std::map<std::string, std::string> found;
        DIR* dir = ::opendir(m_path.c_str());
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..") continue;
            const std::string full = m_path + name;
            found[name] = entry_text(full);
        }
        ::closedir(dir);
        return found;
    }

private:
    static void remove_all(const std::string& folder) {
        DIR* dir = ::opendir(folder.c_str());
        if (!dir) return;
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..") continue;
            const std::string full = folder + name;
            struct stat st {};
            ::lstat(full.c_str(), &st);
            if (S_ISDIR(st.st_mode)) {
                ::chmod(full.c_str(), 0700);
                remove_all(full + "/");
                ::rmdir(full.c_str());
            } else {
                ::unlink(full.c_str());
            }
        }
        ::closedir(dir);
        ::rmdir(folder.c_str());
    }

    std::string m_path;
};
