// Test helpers: a scratch directory reached through the run-time layer's
// file-system seam (a NativeFileSystem natively, the real Win32 one on
// Windows), and a fixed locale.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "classlib/rtl/FileSystem.h"
#include "classlib/rtl/SysUtils.h"

#ifdef _WIN32
#include "classlib/rtl/Win32.h"
#else
#include <sys/stat.h>
#include <cstdlib>
#include <filesystem>
#endif

namespace rtltest {

// Base is a Windows path with a trailing '\' to an empty directory.
class ScratchDir {
 public:
  ScratchDir() {
#ifdef _WIN32
    char tmp[MAX_PATH + 1];
    GetTempPathA(MAX_PATH, tmp);
    static int counter = 0;
    base_ = std::string(tmp) + "rtltest_" + std::to_string(GetCurrentProcessId()) + "_" +
            std::to_string(++counter);
    CreateDirectoryA(base_.c_str(), nullptr);
    base_ += "\\";
    Filesystem::SetCurrent(nullptr);
#else
    char tmpl[] = "/tmp/rtltestXXXXXX";
    host_ = mkdtemp(tmpl);
    mkdir((host_ + "/C").c_str(), 0777);
    Filesystem::SetCurrent(std::make_shared<Filesystem::NativeFileSystem>(host_));
    base_ = "C:\\";
#endif
  }
  ~ScratchDir() {
#ifdef _WIN32
    std::string cmd = base_.substr(0, base_.size() - 1);
    RemoveTree(cmd);
#else
    std::error_code ec;
    std::filesystem::remove_all(host_, ec);
#endif
    Filesystem::SetCurrent(nullptr);
  }
  const std::string& Base() const {
    return base_;
  }
  std::string Path(const std::string& rel) const {
    return base_ + rel;
  }

 private:
#ifdef _WIN32
  static void RemoveTree(const std::string& dir) {
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((dir + "\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
      do {
        std::string n = fd.cFileName;
        if (n == "." || n == "..") continue;
        std::string p = dir + "\\" + n;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
          RemoveTree(p);
        else
          DeleteFileA(p.c_str());
      } while (FindNextFileA(h, &fd));
      ::FindClose(h);
    }
    RemoveDirectoryA(dir.c_str());
  }
#else
  std::string host_;
#endif
  std::string base_;
};

// US-English defaults, whatever the machine's locale is.
inline void UseFixedLocale() {
  Sysutils::SetLocale(std::make_shared<Sysutils::Locale>());
}

}  // namespace rtltest
