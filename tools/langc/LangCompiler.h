// The language-file compiler: key/text sources (UTF-8) to the hashed binary
// language file the program loads ("dim" magic, string area, entries by
// bucket, 81 bucket heads, entry count, byte-sum trailer).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Langc {

using Entries = std::vector<std::pair<std::string, std::string>>;

// Bucket of a key, as the loader computes it.
uint32_t Bucket(const std::string& key);

// The binary file for entries whose keys and texts are already in the
// program's code page. Keys must be unique and non-empty.
std::vector<uint8_t> BuildLanguageFile(const Entries& entries);

// UTF-8 to a Windows code page (1252 or 1250); false on bytes that are not
// UTF-8 or characters the code page lacks.
bool FromUtf8(const std::string& utf8, int codePage, std::string& out, std::string& error);

// Parses a source: "key=text" lines; '#' starts a comment line; texts know
// the escapes \n \r \t \\ and \s (a blank, for texts that end in one).
bool ParseSource(const std::string& utf8, int codePage, Entries& out, std::string& error);

}  // namespace Langc
