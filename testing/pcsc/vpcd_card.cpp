// Serves one card to a vpcd slot until interrupted:
//   vpcd-card PORT [echo|logbook]
// With a private pcscd from PrivatePcscd, PORT is its Port(entry, slot).
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "testing/logbookcard/VirtualLogbookCard.h"
#include "testing/pcsc/SimCard.h"
#include "testing/pcsc/VpcdCard.h"

namespace {
volatile sig_atomic_t g_stop = 0;
void OnSignal(int) {
  g_stop = 1;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s PORT [echo|logbook]\n", argv[0]);
    return 2;
  }
  long port = std::strtol(argv[1], nullptr, 0);
  if (port <= 0 || port > 65535) {
    std::fprintf(stderr, "bad port %s\n", argv[1]);
    return 2;
  }
  bool logbook = argc > 2 && std::strcmp(argv[2], "logbook") == 0;
  signal(SIGINT, OnSignal);
  signal(SIGTERM, OnSignal);

  mxtest::EchoCard echo;
  mxtest::VirtualLogbookCard book;
  mxtest::SimCardRef<mxtest::VirtualLogbookCard> bookRef(book);
  mxtest::SimCard& card = logbook ? static_cast<mxtest::SimCard&>(bookRef) : echo;
  mxtest::VpcdCard vpcd(card, static_cast<uint16_t>(port));
  if (!vpcd.Insert()) {
    std::fprintf(stderr, "vpcd on port %ld did not take the card\n", port);
    return 1;
  }
  while (!g_stop && !vpcd.Ended()) usleep(100000);
  vpcd.Remove();
  return 0;
}
