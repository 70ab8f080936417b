/*
 * Writes formatted lines and hex dumps to a text file. Both writers do nothing while LogEnabled is
 * false; otherwise they take one mutex, format into bounded text and get a file positioned at its
 * end from OpenLog. The first open after start or ResetForTests builds the file name and truncates
 * the file, later ones keep its contents.
 */
#include "appcore/Log.h"

#include <cstdio>
#include <mutex>

namespace Log {

bool LogEnabled = false;
std::string LogFileName;

namespace {

constexpr size_t kLineBuffer = 5000;
bool firstWrite = true;
std::string directory;

std::mutex& Lock() {
  static std::mutex m;
  return m;
}

// Call it with Lock() held, since firstWrite and LogFileName are plain globals; the caller closes
// the returned file.
std::FILE* OpenLog() {
  std::FILE* f = nullptr;
  if (firstWrite) {
    const std::string dir = directory.empty() ? Translator::ExeDir() : directory;
    LogFileName = dir + Translator::PathSeparator() + "export.txt";
    firstWrite = false;
    f = std::fopen(LogFileName.c_str(), "w+b");
  } else {
    // This mode keeps the contents but creates no file, and it starts at offset 0, hence the seek
    // to the end below.
    f = std::fopen(LogFileName.c_str(), "r+b");
  }
  if (f != nullptr && std::fseek(f, 0, SEEK_END) != 0) {
    std::fclose(f);
    f = nullptr;
  }
  return f;
}

}  // namespace

void SetLogDirectory(const std::string& dir) { directory = dir; }

void ResetForTests() {
  std::lock_guard<std::mutex> g(Lock());
  LogEnabled = false;
  firstWrite = true;
  LogFileName.clear();
}

void LogPrintfArgs(const std::string& format, const std::vector<Translator::FmtArg>& args) {
  if (!LogEnabled) return;
  std::lock_guard<std::mutex> g(Lock());
  const std::string text = Translator::FormatText(format, args, kLineBuffer - 1);
  std::FILE* f = OpenLog();
  if (f == nullptr) return;
  std::fwrite(text.data(), 1, text.size(), f);
  if (text.empty() || (text.back() != '\r' && text.back() != '\n')) std::fwrite("\r\n", 1, 2, f);
  std::fclose(f);
}

void LogHexDump(const std::string& title, const void* data, size_t length, bool /*stamp*/) {
  if (!LogEnabled || (length == 0 && title.empty())) return;
  std::lock_guard<std::mutex> g(Lock());
  // The int64_t makes the argument wide, so %d prints all 64 bits of the length.
  const std::string head = Translator::FormatText(" ---- %s ----len=%d\r\n",
                                                  {title, static_cast<int64_t>(length)},
                                                  kLineBuffer - 1);
  std::FILE* f = OpenLog();
  if (f == nullptr) {
    LogEnabled = false;
    return;
  }
  if (std::fwrite(head.data(), 1, head.size(), f) != head.size()) LogEnabled = false;
  const auto* p = static_cast<const uint8_t*>(data);
  static const char hex[] = "0123456789ABCDEF";
  std::string line;
  for (size_t i = 0; i < length && p != nullptr; ++i) {
    line.push_back(hex[p[i] >> 4]);
    line.push_back(hex[p[i] & 0x0F]);
    line.push_back(' ');
    // Each byte adds 3 characters: 20 bytes make 60 and stay on the line, the 21st makes 63 and
    // ends it.
    if (line.size() > 60) {
      line += "\r\n";
      std::fwrite(line.data(), 1, line.size(), f);
      line.clear();
    }
  }
  if (!line.empty()) {
    line += "\r\n";
    std::fwrite(line.data(), 1, line.size(), f);
  }
  std::fclose(f);
}

}  // namespace Log
