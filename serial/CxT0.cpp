// T=0 character protocol on the echo reader and the command reader.
#include <algorithm>
#include <cstring>

#include "serial/CxCardEngine.h"
#include "serial/CxLibContext.h"

// The reader returns what is sent, so the echo has to be read off the line before the card's
// answer can be read. A missing or differing echo fails the send and purges the port.
bool CxCardEngine::T0SendEcho(const uint8_t* bytes, uint32_t n) {
  if (n == 0) return true;
  uint32_t got = n;
  int status = 0;
  if (!EngineSendBytes(bytes, n) || !EngineReceiveBytes(echoBuffer, got, echoTimeout, echoTimeout, status) ||
      got != n || std::memcmp(echoBuffer, bytes, n) != 0) {
    port->PortPurge();
    return false;
  }
  return true;
}

// Sends chunks behind a count byte, with at most maxFrame bytes not yet echoed. Echoes collect in
// echoBuffer and are compared with the data once, at the end.
bool CxCardEngine::T0SendCommand(const uint8_t* bytes, uint32_t n) {
  if (n == 0) return true;
  if (n > kBlockRoom) return false;
  uint32_t credit = maxFrame, sent = 0, echoed = 0;
  auto fail = [&] {
    port->PortPurge();
    return false;
  };
  // Without all, a partial echo is enough: credit grows by what came, and the next chunk shrinks
  // to match.
  auto readEchoes = [&](bool all) -> bool {
    uint32_t want = sent - echoed;
    if (want == 0) return true;
    uint32_t got = want;
    int status = 0;
    if (!EngineReceiveBytes(echoBuffer + echoed, got, commandEchoTimeout, commandEchoTimeout, status))
      return false;
    echoed += got;
    credit += got;
    return !all || got == want;
  };
  while (sent < n) {
    // With no credit left the reader has not echoed within the echo timeout;
    // a chunk of zero bytes would be read as 128 by the reader.
    if (credit == 0) return fail();
    uint32_t chunk = std::min({n - sent, 128u, credit});
    // A chunk of 5 gives 0x85 and 127 gives 0xFF, while a full 128 wraps to 0x80.
    uint8_t count = static_cast<uint8_t>(0x80 + (chunk & 0x7F));
    if (!port->PortWrite(&count, 1) || !EngineSendBytes(bytes + sent, chunk)) return fail();
    sent += chunk;
    credit -= chunk;
    if (!readEchoes(false)) return fail();
  }
  if (!readEchoes(true)) return fail();
  if (std::memcmp(echoBuffer, bytes, n) != 0) return fail();
  return true;
}

bool CxCardEngine::T0Exchange(const uint8_t* apdu, uint32_t length, uint8_t* response,
                              uint32_t& responseLength) {
  if (!EnginePollCard(true) || changed) return false;
  if (readerKind != 1 && readerKind != 2) return false;
  if (readerKind == 1 && atr.protocol != 0) return false;
  if (!apdu || !response) return false;
  // An INS with high nibble 6 or 9 would look like a status byte in the loop below, and an odd one
  // would clash with the INS+1 form of the acknowledge.
  if (length < 4 || apdu[0] == 0xFF || (apdu[1] >> 4) == 6 || (apdu[1] >> 4) == 9 || (apdu[1] & 1))
    return false;
  uint8_t command[5 + 256];
  uint32_t total, expected;
  // Four bytes get a zero P3, five end in Le, and longer commands must be exactly header, Lc and
  // data. An Le of 0 means 256, so expected becomes 258 with the status bytes.
  if (length == 4) {
    std::memcpy(command, apdu, 4);
    command[4] = 0;
    total = 5;
    expected = 2;
  } else if (length == 5) {
    std::memcpy(command, apdu, 5);
    total = 5;
    expected = (apdu[4] ? apdu[4] : 256u) + 2;
  } else {
    uint32_t lc = apdu[4] ? apdu[4] : 256u;
    if (length != lc + 5) return false;
    std::memcpy(command, apdu, length);
    total = length;
    expected = 2;
  }
  // responseLength comes in as the buffer's capacity, which must cover the largest possible
  // answer.
  if (responseLength < expected) return false;
  responseLength = 0;
  if (atr.DdenInUse == 0 || atr.timingBaud == 0) return false;
  // Milliseconds: WI 10, a factor of 1/1 and 9600 baud give 10 * 960000 / 9600 = 1000. The product
  // is formed in 64 bits because it can exceed 32.
  const uint32_t wwt =
      static_cast<uint32_t>(uint64_t{atr.WI} * atr.DnumInUse * 960000ull / atr.DdenInUse / atr.timingBaud);
  CxLibContext& c = Context();
  const uint8_t ins = command[1];

  if (readerKind == 2) {
    uint8_t start = 0x10;
    if (!port->PortWrite(&start, 1)) return false;
  }
  auto send = [&](const uint8_t* b, uint32_t n) {
    return readerKind == 1 ? T0SendEcho(b, n) : T0SendCommand(b, n);
  };

  // Case 2 moves data from the card, the others to it; either way the card's
  // procedure bytes say how much moves next.
  const bool fromCard = length == 5;
  const uint32_t le = fromCard ? expected - 2 : 0;
  if (!send(command, 5)) return false;
  uint32_t pos = 5, received = 0;
  auto readCard = [&](uint8_t* into, uint32_t want) {
    uint32_t n = want;
    int status = 0;
    c.RestorePriority();
    bool ok = EngineReceiveBytes(into, n, wwt, wwt, status);
    c.BoostPriority();
    return ok && n == want;
  };
  auto move = [&](uint32_t n) {
    if (n == 0) return true;
    if (!fromCard) {
      if (!send(command + pos, n)) return false;
      pos += n;
      return true;
    }
    if (!readCard(response + received, n)) return false;
    received += n;
    return true;
  };
  for (;;) {
    uint8_t pb = 0;
    if (!readCard(&pb, 1)) return false;
    const uint32_t left = fromCard ? le - received : total - pos;
    // A null byte just restarts the wait. It must be tested before the status branch, whose high
    // nibble 6 would match it too.
    if (pb == 0x60) continue;
    // For INS 0xB0, the bytes 0xB0 and 0xB1 move everything left, while 0x4F and 0x4E, the
    // complements, move a single byte.
    if (pb == ins || pb == uint8_t(ins + 1)) {
      if (!move(left)) return false;
    } else if (pb == uint8_t(~ins) || pb == uint8_t(~(ins + 1))) {
      // With nothing left the card asks for a byte beyond Lc or Le.
      if (left == 0 || !move(1)) {
        port->PortPurge();
        return false;
      }
    } else if ((pb >> 4) == 6 || (pb >> 4) == 9) {
      uint8_t sw2 = 0;
      if (!readCard(&sw2, 1)) return false;
      // Whatever data came stay in front of the status, as the card sent them.
      response[received] = pb;
      response[received + 1] = sw2;
      // received cannot exceed le, so both status bytes fit the capacity checked at the start.
      responseLength = received + 2;
      break;
    } else {
      port->PortPurge();
      return false;
    }
  }
  // Bytes behind the status belong to no answer and must not be read as the next one's procedure
  // bytes.
  port->PortPurge();
  return true;
}
