// skinpack pack <folder> <file.asz> | unpack <file.asz> <folder>
// Paths are host paths; the skin core sees them through the native file
// system rooted at "/".
#include <cstdio>
#include <string>

#include "classlib/rtl/Exceptions.h"
#include "skin/core/acSkinPack.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: skinpack pack <folder> <file.asz> | unpack <file.asz> <folder>\n");
    return 2;
  }
  std::string cmd = argv[1];
  try {
    if (cmd == "pack") {
      std::string dir = argv[2];
      if (!dir.empty() && dir.back() != '/') dir += '/';
      if (!Acskinpack::PackDir(dir, argv[3])) {
        std::fprintf(stderr, "skinpack: %s holds no skin files\n", argv[2]);
        return 1;
      }
      return 0;
    }
    if (cmd == "unpack") return Acskinpack::UnpackSkinFile(argv[2], argv[3]) ? 0 : 1;
  } catch (const Exception& e) {
    std::fprintf(stderr, "skinpack: %s\n", e.Message().c_str());
    return 1;
  }
  std::fprintf(stderr, "skinpack: unknown command %s\n", cmd.c_str());
  return 2;
}
