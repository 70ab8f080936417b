/*
 * Binds each seam to its default from the start, so the terminal can call it without a null check
 * before the program or a test binds its own.
 */
#include "reader/Readerseams.h"

namespace Readerseams {

int DefaultChooseReader(const std::vector<std::string>&) {
  return 0;
}

std::string DefaultLoadText(int id) {
  switch (id) {
    case 370:
      return "MRCCCR_COM";
    case 371:
      return "MRCCCR_RES";
    case 372:
      return "MRCCCR_OPEN";
    case 373:
      return "MRCCCR_HANDLE";
    case 374:
      return "MRCCCR_NOCARD";
    case 375:
      return "MRCCCR_BUFLEN";
    case 376:
      return "MRCCCR_UNDEF";
    default:
      // Keeps an unknown id visible: 5 gives "?!5!?".
      return "?!" + std::to_string(id) + "!?";
  }
}

void DefaultLogLine(const std::string&) {}

ChooseReaderFn ChooseReader = &DefaultChooseReader;
LoadTextFn LoadText = &DefaultLoadText;
LogLineFn LogLine = &DefaultLogLine;

}  // namespace Readerseams
