// langc: compiles a language source into the program's language file.
//   langc [--codepage 1252|1250] [--require keys.txt] source output
// --require names a file of keys (one a line) that the source must hold.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tools/langc/LangCompiler.h"

namespace {

bool ReadFile(const std::string& path, std::string& out) {
  // Binary mode hands over the bytes unchanged, so any carriage returns stay in the text and the
  // callers have to cope with them.
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  return true;
}

int Usage() {
  std::fprintf(stderr, "usage: langc [--codepage 1252|1250] [--require keys] source output\n");
  // Exit code 2 means a bad command line; failures while reading, parsing, checking or writing
  // return 1.
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int codePage = 1252;
  std::vector<std::string> require;
  std::string source, output;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--codepage" && i + 1 < argc) {
      codePage = std::stoi(argv[++i]);
      if (codePage != 1252 && codePage != 1250) return Usage();
    } else if (a == "--require" && i + 1 < argc) {
      require.push_back(argv[++i]);
    } else if (source.empty()) {
      // The first bare argument is the source, the second the output, and a third is a usage
      // error.
      source = a;
    } else if (output.empty()) {
      output = a;
    } else {
      return Usage();
    }
  }
  if (source.empty() || output.empty()) return Usage();
  std::string text, error;
  if (!ReadFile(source, text)) {
    std::fprintf(stderr, "langc: cannot read %s\n", source.c_str());
    return 1;
  }
  Langc::Entries entries;
  if (!Langc::ParseSource(text, codePage, entries, error)) {
    std::fprintf(stderr, "%s: %s\n", source.c_str(), error.c_str());
    return 1;
  }
  // The option may be repeated. Every missing key of one list is reported before the run stops,
  // but later lists are then not checked.
  for (const auto& req : require) {
    std::string keys;
    if (!ReadFile(req, keys)) {
      std::fprintf(stderr, "langc: cannot read %s\n", req.c_str());
      return 1;
    }
    std::set<std::string> have;
    for (const auto& e : entries) have.insert(e.first);
    std::istringstream in(keys);
    std::string key;
    int missing = 0;
    while (std::getline(in, key)) {
      if (!key.empty() && key.back() == '\r') key.pop_back();
      // Either plain keys or the string table's MX_RESOURCE_STRING(id, "key").
      const size_t q = key.find('"');
      // rfind with position 0 is a prefix test. MX_RESOURCE_STRING(7, "abc") yields abc; with no
      // closing quote the key becomes empty and is skipped below.
      if (key.rfind("MX_RESOURCE_STRING(", 0) == 0 && q != std::string::npos) {
        const size_t e = key.find('"', q + 1);
        key = e == std::string::npos ? std::string() : key.substr(q + 1, e - q - 1);
      } else if (key.rfind("//", 0) == 0) {
        continue;
      }
      if (key.empty() || key[0] == '#') continue;
      if (!have.count(key)) {
        std::fprintf(stderr, "%s: missing key %s\n", source.c_str(), key.c_str());
        ++missing;
      }
    }
    if (missing) return 1;
  }
  std::vector<uint8_t> bytes;
  try {
    bytes = Langc::BuildLanguageFile(entries);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", source.c_str(), e.what());
    return 1;
  }
  // The output is opened only once parsing, key checks and building have succeeded, because
  // truncation would otherwise destroy an existing language file on a bad source.
  std::ofstream out(output, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A stream that failed to open stays failed through the write, so this test also catches an
  // output path that cannot be opened.
  if (!out) {
    std::fprintf(stderr, "langc: cannot write %s\n", output.c_str());
    return 1;
  }
  return 0;
}
