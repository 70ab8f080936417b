/*
 * Decides which characters the password field takes and filters whole strings by the same rule.
 */
#include "app/Kennwort.h"

namespace Kennwort {

bool Rejected(char c) {
  // The cast makes bytes from 128 up compare as above 127 even where char is signed.
  const unsigned char u = static_cast<unsigned char>(c);
  if (u < 32 || u > 127) return false;
  if (u >= '0' && u <= '9') return false;
  if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z')) return false;
  return true;
}

// For example "a-b!1" gives "ab1" with dropped 2.
std::string FilterText(const std::string& text, int& dropped) {
  std::string out;
  dropped = 0;
  for (char c : text) {
    if (Rejected(c))
      ++dropped;
    else
      out += c;
  }
  return out;
}

}  // namespace Kennwort
