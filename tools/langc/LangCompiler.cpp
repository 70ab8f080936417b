/*
 * Turns key=text lines in UTF-8 into a binary language file with a hash index. ParseSource splits
 * the lines, resolves the escapes and sends key and text through FromUtf8, which decodes each
 * character and lets Encode find its code page byte. The resulting Entries are the only link to
 * BuildLanguageFile, which writes the strings first, then the offset pairs grouped by Bucket, the
 * bucket heads, the pair count and a byte sum. Faults in a source come back as false with a
 * message, while entries that can't be stored throw std::invalid_argument.
 */
#include "tools/langc/LangCompiler.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <stdexcept>

namespace Langc {

namespace {

// Both the hash modulus and the number of heads written, so a changed value alters the file layout
// and a loader must use the same one.
constexpr int kBuckets = 81;

// Index b stands for byte 0x80 + b, and 0 marks a byte without a character. Only the first 32
// slots are filled here, because Encode computes the rest.
const uint16_t kCp1252[128] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039,
    0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};
const uint16_t kCp1250[128] = {
    0x20AC, 0,      0x201A, 0,      0x201E, 0x2026, 0x2020, 0x2021, 0,      0x2030, 0x0160,
    0x2039, 0x015A, 0x0164, 0x017D, 0x0179, 0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0,      0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, 0x00A0,
    0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB,
    0x00AC, 0x00AD, 0x00AE, 0x017B, 0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6,
    0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, 0x0154, 0x00C1,
    0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, 0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A,
    0x00CD, 0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, 0x0155, 0x00E1, 0x00E2,
    0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, 0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED,
    0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7, 0x0159,
    0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9};

// Searches the table backwards, from character to byte: U+20AC sits at index 0 and gives 0x80. Any
// codePage other than 1250 is treated as 1252.
bool Encode(uint32_t cp, int codePage, char& out) {
  if (cp < 0x80) {
    out = static_cast<char>(cp);
    return true;
  }
  for (int b = 0; b < 128; ++b) {
    uint32_t u;
    if (codePage == 1250)
      u = kCp1250[b];
    else
      u = b < 32 ? kCp1252[b] : static_cast<uint32_t>(0x80 + b);  // Latin-1 above 0x9F
    if (u != 0 && u == cp) {
      out = static_cast<char>(0x80 + b);
      return true;
    }
  }
  return false;
}

// Shifting writes the low byte first whatever the host's byte order.
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

uint32_t Bucket(const std::string& key) {
  uint32_t h = 0;
  // The unsigned char matters: with a signed one, bytes from 0x80 up would change the hash.
  // Overflow wraps at 32 bits. For "ab", 97 * 31 + 98 = 3105, and 3105 % 81 = 27.
  for (unsigned char c : key) h = h * 31u + c;
  return h % kBuckets;
}

std::vector<uint8_t> BuildLanguageFile(const Entries& entries) {
  std::set<std::string> seen;
  for (const auto& e : entries) {
    if (e.first.empty()) throw std::invalid_argument("empty key");
    if (!seen.insert(e.first).second) throw std::invalid_argument("duplicate key " + e.first);
    // Strings are stored NUL-terminated without a length, so a NUL inside one would cut it short.
    if (e.first.find('\0') != std::string::npos || e.second.find('\0') != std::string::npos)
      throw std::invalid_argument("NUL in " + e.first);
  }
  // Offsets count from the start of the file, so these four bytes keep every key offset at 4 or
  // more and a 0, 0 pair can only mean the end of a run.
  std::vector<uint8_t> file = {'d', 'i', 'm', 0};
  std::vector<std::vector<std::pair<uint32_t, uint32_t>>> buckets(kBuckets);
  for (const auto& e : entries) {
    const auto keyAt = static_cast<uint32_t>(file.size());
    file.insert(file.end(), e.first.begin(), e.first.end());
    file.push_back(0);
    const auto textAt = static_cast<uint32_t>(file.size());
    file.insert(file.end(), e.second.begin(), e.second.end());
    file.push_back(0);
    buckets[Bucket(e.first)].push_back({keyAt, textAt});
  }
  std::vector<int32_t> heads(kBuckets, -1);
  uint32_t count = 0;
  for (int b = 0; b < kBuckets; ++b) {
    if (buckets[b].empty()) continue;
    // A head is an index into the pairs, with end pairs counted. Two keys in bucket 0 and one in
    // bucket 5 give heads 0 and 3 and a count of 5; an empty bucket keeps -1.
    heads[b] = static_cast<int32_t>(count);
    for (const auto& [k, t] : buckets[b]) {
      Put32(file, k);
      Put32(file, t);
      ++count;
    }
    Put32(file, 0);  // end of the run
    Put32(file, 0);
    ++count;
  }
  for (int32_t h : heads) Put32(file, static_cast<uint32_t>(h));
  // The pairs' start is not stored, but it follows from the count: the heads, count and sum take
  // the last 332 bytes, and count * 8 bytes of pairs lie before them.
  Put32(file, count);
  uint32_t sum = 0;
  // The sum covers everything written so far, the count included, so it must come last.
  for (uint8_t b : file) sum += b;
  Put32(file, sum);
  return file;
}

// On failure, out keeps the characters converted before the fault, so use it only when the result
// is true.
bool FromUtf8(const std::string& s, int codePage, std::string& out, std::string& error) {
  out.clear();
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    uint32_t cp;
    size_t n;
    if (c < 0x80) {
      cp = c;
      n = 1;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      n = 2;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      n = 3;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07;
      n = 4;
    } else {
      error = "not UTF-8";
      return false;
    }
    // Checked before the continuation bytes are read, so the loop below stays inside the string.
    if (i + n > s.size()) {
      error = "truncated UTF-8";
      return false;
    }
    for (size_t k = 1; k < n; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) {
        error = "not UTF-8";
        return false;
      }
      // Each continuation byte adds six bits: C3 BC gives 3, then 3 * 64 + 0x3C = 0xFC.
      cp = (cp << 6) | (cc & 0x3F);
    }
    char b;
    if (!Encode(cp, codePage, b)) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "U+%04X is not in code page %d", cp, codePage);
      error = buf;
      return false;
    }
    out.push_back(b);
    i += n;
  }
  return true;
}

// On failure, out still holds the entries of the lines before the faulty one.
bool ParseSource(const std::string& utf8, int codePage, Entries& out, std::string& error) {
  out.clear();
  std::set<std::string> keys;
  size_t lineNo = 0;
  size_t pos = 0;
  while (pos <= utf8.size()) {
    size_t eol = utf8.find('\n', pos);
    if (eol == std::string::npos) eol = utf8.size();
    std::string line = utf8.substr(pos, eol - pos);
    pos = eol + 1;
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') {
      if (eol == utf8.size()) break;
      continue;
    }
    // The first '=' splits the line, so a text may contain more of them but a key can't. Nothing
    // is trimmed, and an empty text is accepted.
    const size_t eq = line.find('=');
    if (eq == std::string::npos || eq == 0) {
      error = "line " + std::to_string(lineNo) + ": expected key=text";
      return false;
    }
    const std::string key = line.substr(0, eq);
    std::string text;
    const std::string raw = line.substr(eq + 1);
    for (size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] != '\\') {
        text.push_back(raw[i]);
        continue;
      }
      // Steps onto the character after the backslash; a line that ends there has nothing to
      // escape.
      if (++i >= raw.size()) {
        error = "line " + std::to_string(lineNo) + ": lone backslash";
        return false;
      }
      switch (raw[i]) {
        case 'n': text.push_back('\n'); break;
        case 'r': text.push_back('\r'); break;
        case 't': text.push_back('\t'); break;
        case 's': text.push_back(' '); break;
        case '\\': text.push_back('\\'); break;
        default:
          error = "line " + std::to_string(lineNo) + ": unknown escape";
          return false;
      }
    }
    std::string k8, t8;
    if (!FromUtf8(key, codePage, k8, error) || !FromUtf8(text, codePage, t8, error)) {
      error = "line " + std::to_string(lineNo) + ": " + error;
      return false;
    }
    // Compares the encoded keys, the same bytes BuildLanguageFile checks for duplicates, while the
    // message shows the key as written.
    if (!keys.insert(k8).second) {
      error = "line " + std::to_string(lineNo) + ": duplicate key " + key;
      return false;
    }
    out.emplace_back(k8, t8);
    if (eol == utf8.size()) break;
  }
  return true;
}

}  // namespace Langc
