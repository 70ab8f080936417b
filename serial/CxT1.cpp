// T=1 block protocol (ISO/IEC 7816-3): I-, R- and S-blocks, chaining both
// ways, WTX, RESYNCH, retransmission.
#include <algorithm>
#include <cstring>

#include "serial/CxCardEngine.h"
#include "serial/CxLibContext.h"

namespace {
// These bits sit above the state number in t1State's low byte. T1Build answers a pending request
// first and clears its bit, after which the interrupted state usually resumes.
constexpr int32_t kPendWtx = 0x100, kPendIfs = 0x200, kPendR = 0x400, kPendAbort = 0x800;
constexpr int32_t kPendingMask = 0xF00;

// Results of one send-and-receive step.
constexpr int kRxOk = 0, kRxTimeout = 1, kRxError = 2, kRxCardGone = 3;
// Results of building a block.
constexpr int kBuildOk = 0, kBuildFail = 1;
// Results of processing a block.
constexpr int kContinue = 0, kDone = 1, kFailed = 2, kProcessingError = 3;

// Rounds up so that a wait is not cut short: 1000 gives 1, 1001 gives 2.
uint32_t CeilMs(uint32_t us) {
  return static_cast<uint32_t>((uint64_t{us} + 999) / 1000);
}
}  // namespace

// State 0 makes the next T1Build start with the IFS request. Sequence numbers restart here,
// whereas T1Exchange carries them from one command to the next.
void CxCardEngine::T1Reset() {
  t1State = 0;
  ns = nextNs = nr = 0;
  wtx = 0;
  t1Command = nullptr;
  t1CommandLength = t1SentOffset = t1LastChunk = 0;
  t1LastError = 0;
  t1Response = nullptr;
  t1ResponseSize = t1ResponseLength = t1Received = 0;
  t1ReceivingChain = 0;
  t1Overflow = 0;
  t1Retries = 0;
  t1Resynch = 0;
  t1IfsFlags = 0;
  t1LastBlockTime = t1ErrorTime = 0;
  t1BlockLength = t1ReceiveLength = 0;
}

void CxCardEngine::T1UpdateRetryCounters() {
  // One retry lands in slot 0; five or more share slot 4.
  if (t1Retries > 0) ++retryCounters[std::min(t1Retries, 5) - 1];
  t1Retries = 0;
}

// Chooses the next block in a fixed order: retry limit, pending answer, then the block of the
// current state. Since ns and t1SentOffset move only when T1Process sees a confirmation, building
// again in the same state repeats the same block.
int CxCardEngine::T1Build() {
  // Only LRC is spoken; a card that asked for its own EDC is not served.
  if (atr.edcDefault == 0) return kBuildFail;
  auto setState = [&](int s) { t1State = (t1State & kPendingMask) | s; };
  // Three failed attempts (or more) end the step.
  if (t1Retries >= 3) {
    // The high bit says a valid block has been received since T1Reset; the low bits count RESYNCH
    // requests. T1Exchange clears that count, so one exchange sends at most two.
    if ((t1Resynch & 0x8000) && (t1Resynch & 0x7FFF) < 2) {
      // The RESYNCH request goes out now, not after a pending R-block.
      t1State = 5;
      ++t1Resynch;
    } else {
      T1UpdateRetryCounters();
      ++failureCounter;
      t1State = 1;
      return kBuildFail;
    }
  }
  uint8_t* b = t1Block;
  uint32_t len = 0;
  auto block = [&](uint8_t pcb, const uint8_t* inf, uint32_t n) {
    b[0] = static_cast<uint8_t>((dad << 4) | sad);
    b[1] = pcb;
    b[2] = static_cast<uint8_t>(n);
    if (n) std::memcpy(b + 3, inf, n);
    len = 3 + n;
  };
  // Answers the card's time extension request with its own multiplier. wtx stays set, so
  // T1SendReceive stretches the next wait by it.
  if (t1State & kPendWtx) {
    uint8_t inf = static_cast<uint8_t>(wtx);
    block(0xE3, &inf, 1);
    t1State &= ~kPendWtx;
  } else if (t1State & kPendIfs) {
    block(0xE1, &atr.IFSC, 1);
    t1State &= ~kPendIfs;
  } else if (t1State & kPendAbort) {
    t1State = 1;
    // The aborted chain is void: none of it may reach the next answer.
    t1Received = t1ResponseLength = 0;
    t1ReceivingChain = 0;
    block(0xE2, nullptr, 0);
  } else if (t1State & kPendR) {
    // After a failed check (102) with nr 1 the PCB is 0x91; after a timeout (101) it is 0x92.
    bool edc = t1LastError == 22 || t1LastError == 102;
    block(static_cast<uint8_t>(0x80 + nr * 0x10 + (edc ? 1 : 2)), nullptr, 0);
    t1State &= ~kPendR;
  } else {
    // Some states only pass on to another without producing a block. The longest path, 0 to 4 to 1
    // to 3, takes four passes, which the guard allows.
    for (int guard = 0; len == 0; ++guard) {
      if (guard > 4) return kBuildFail;
      switch (t1State & 0xFF) {
        case 0:
          setState(4);
          break;
        case 1:
          t1SentOffset = 0;
          if (atr.IFSC < t1CommandLength) {
            setState(3);
            break;
          }
          block(static_cast<uint8_t>(ns * 0x40), t1Command, t1CommandLength);
          // Only noted here; ns takes this value once the card's reply confirms the block.
          nextNs = static_cast<uint8_t>(1 - ns);
          break;
        case 2:
          block(static_cast<uint8_t>(0x80 + nr * 0x10), nullptr, 0);
          break;
        case 3: {
          // With IFSC 254 and ns 0, a 300-byte command goes out as 254 bytes with PCB 0x20, then
          // 46 bytes with PCB 0x40.
          uint32_t chunk = std::min<uint32_t>(t1CommandLength - t1SentOffset, atr.IFSC);
          bool more = t1SentOffset + chunk < t1CommandLength;
          block(static_cast<uint8_t>(ns * 0x40 + (more ? 0x20 : 0)), t1Command + t1SentOffset, chunk);
          // Remembered so that T1Process can advance the offset after the acknowledgement; until
          // then a repeat sends the same bytes.
          t1LastChunk = chunk;
          nextNs = static_cast<uint8_t>(1 - ns);
          break;
        }
        case 4:
          // T1Process sets this flag when the card did not confirm the request, so a RESYNCH does
          // not ask such a card again.
          if (t1IfsFlags & 1) {
            setState(1);
            break;
          }
          {
            uint8_t ifsd = 0xFE;
            block(0xC1, &ifsd, 1);
          }
          break;
        case 5:
          block(0xC0, nullptr, 0);
          break;
        case 6:
          block(0xC2, nullptr, 0);
          break;
        default:
          return kBuildFail;
      }
    }
  }
  // XOR over the block: 00 C1 01 FE gives 3E. A receiver that includes the LRC gets zero, which is
  // the test T1Check makes.
  uint8_t lrc = 0;
  for (uint32_t i = 0; i < len; ++i) lrc ^= b[i];
  b[len++] = lrc;
  t1BlockLength = len;
  return kBuildOk;
}

bool CxCardEngine::T1SendEchoReader() {
  CxLibContext& c = Context();
  for (;;) {
    // Keeps at least 2 ticks between the end of the last reception and the next block.
    const uint32_t since = c.Tick() - t1LastBlockTime;
    if (since >= 2) break;
    c.Clock().Idle(2 - since);
  }
  uint32_t n = t1BlockLength;
  int status = 0;
  return EngineSendBytes(t1Block, n) && EngineReceiveBytes(echoBuffer, n, echoTimeout, echoTimeout, status) &&
         n == t1BlockLength && std::memcmp(echoBuffer, t1Block, n) == 0;
}

// Uses the credit scheme of T0SendCommand, but compares echoes as they arrive, so a corrupted byte
// stops the block early.
bool CxCardEngine::T1SendCommandReader() {
  const uint32_t total = t1BlockLength;
  uint32_t credit = maxFrame, sent = 0, echoed = 0;
  bool first = true;
  auto readEchoes = [&](uint32_t want, bool all) -> bool {
    if (want == 0) return true;
    uint32_t got = want;
    int status = 0;
    if (!EngineReceiveBytes(echoBuffer + echoed, got, commandEchoTimeout, commandEchoTimeout, status))
      return false;
    if (std::memcmp(echoBuffer + echoed, t1Block + echoed, got) != 0) return false;
    echoed += got;
    credit += got;
    return !all || got == want;
  };
  uint8_t start = 0x1B;
  if (!port->PortWrite(&start, 1)) return false;
  while (sent < total) {
    if (credit == 0) {
      // Wait, bounded by the echo timeout, for the reader to catch up.
      uint32_t before = echoed;
      if (!readEchoes(sent - echoed, false) || echoed == before) return false;
      continue;
    }
    uint32_t chunk = std::min({total - sent, 128u, credit});
    // The first chunk is held to firstChunk bytes, or a single one if that is 0, and is followed
    // by one extra 0x10 byte.
    if (first) chunk = std::min(chunk, firstChunk ? firstChunk : 1u);
    uint8_t count = static_cast<uint8_t>(0x80 + (chunk & 0x7F));
    if (!port->PortWrite(&count, 1) || !EngineSendBytes(t1Block + sent, chunk)) return false;
    if (first) {
      uint8_t data = 0x10;
      if (!port->PortWrite(&data, 1)) return false;
      first = false;
    }
    sent += chunk;
    credit -= chunk;
    // Picks up echoes that have already arrived without waiting for more. The minimum keeps the
    // read from going past the echo that is due.
    uint32_t waiting = 0;
    if (port->PortBytesAvailable(waiting) && waiting && sent > echoed)
      if (!readEchoes(std::min(waiting, sent - echoed), false)) return false;
  }
  // The whole echo must be off the line before T1SendReceive reads, or its tail would be taken for
  // the card's header.
  return readEchoes(sent - echoed, true) && echoed == total;
}

// Sends the built block and reads one reply into t1Receive. Complete silence is told apart from a
// damaged reply, because T1Check gives them different classes.
int CxCardEngine::T1SendReceive(uint32_t room) {
  CxLibContext& c = Context();
  t1ReceiveLength = 0;
  if (room <= 3) {
    errorCode = 101;
    return kRxError;
  }
  if (!EnginePollCard(true) || changed || !atr.usable) return kRxCardGone;
  // A BWT of 1600000 with a wtx of 3 allows 4800 ms for the first byte; the wait is not allowed
  // below the character wait.
  uint32_t wait = CeilMs(atr.BWT);
  if (wtx) wait *= static_cast<uint32_t>(wtx);
  const uint32_t charWait = CeilMs(atr.CWT);
  wait = std::max(wait, charWait);
  // After a bad reception the rest of the garbled block may still be arriving. Waiting first and
  // purging afterwards keeps it out of the next reply; 0 means there was no such error.
  if (t1ErrorTime) {
    while (c.Tick() - t1ErrorTime < wait) c.SleepMs(wait - (c.Tick() - t1ErrorTime));
    port->PortPurge();
    t1ErrorTime = 0;
  }
  bool sent = readerKind == 1 ? T1SendEchoReader() : T1SendCommandReader();
  if (!sent) {
    port->PortPurge();
    return kRxError;
  }
  uint32_t n = 3;
  int status = 0;
  c.RestorePriority();
  bool ok = EngineReceiveBytes(t1Receive, n, wait, charWait, status);
  c.BoostPriority();
  t1LastBlockTime = c.Tick();
  if (!ok || n < 3) {
    if (n > 0) t1ErrorTime = c.Tick();
    t1ReceiveLength = 0;
    // A timeout is reported only when no byte came; a partial header is an error.
    return !ok ? kRxError : (status == 1 && n == 0 ? kRxTimeout : kRxError);
  }
  // The header's third byte is the data length, so a length of 5 with an LRC leaves 6 bytes to
  // read.
  uint32_t rest = t1Receive[2] + (atr.edcCrcBit ? 2u : 1u);
  if (3 + rest > room) {
    t1ErrorTime = c.Tick();
    return kRxError;
  }
  uint32_t m = rest;
  ok = EngineReceiveBytes(t1Receive + 3, m, charWait, charWait, status);
  t1ReceiveLength = 3 + m;
  if (!ok || m != rest) {
    t1ErrorTime = c.Tick();
    return kRxError;
  }
  uint32_t waiting = 0;
  // Bytes beyond the announced length mean the header cannot be relied on, so the whole block is
  // rejected.
  if (port->PortBytesAvailable(waiting) && waiting) {
    port->PortPurge();
    t1ErrorTime = c.Tick();
    return kRxError;
  }
  return kRxOk;
}

// Turns a reply into a class for T1Process: 0 malformed, 101 silence, 102 failed check, 11 and 12
// a last or chained I-block, 21 to 23 R-blocks. For S-blocks 31, 41, 51 and 61 are requests for
// IFS, WTX, ABORT and RESYNCH, and the number after each is the response.
int CxCardEngine::T1Check(int rx) {
  if (rx == kRxTimeout) return 101;
  const uint8_t* b = t1Receive;
  const uint32_t len = rx == kRxOk ? t1ReceiveLength : 0;
  if (len < 4) return 0;
  uint8_t x = 0;
  for (uint32_t i = 0; i < len; ++i) x ^= b[i];
  if (x != 0 || atr.edcCrcBit) return 102;
  // LEN 0xFF is reserved (and above the IFSD of 254 we announce).
  if (b[2] != len - 4 || b[2] == 0xFF || (b[0] & 0x88) == 0x88) return 0;
  const uint8_t pcb = b[1], inf = b[2];
  if ((pcb & 0x80) == 0) {
    // An I-block carries just its sequence bit, 0x40, and the chaining bit, 0x20; with a lower bit
    // set it is malformed.
    if (pcb & 0x1F) return 0;
    return (pcb & 0x20) ? 12 : 11;
  }
  if ((pcb & 0xC0) == 0x80) {
    if (pcb & 0x2C) return 0;
    switch (pcb & 0x03) {
      case 0:
        return 21;
      case 1:
        return 22;
      case 2:
        return 23;
      default:
        return 0;
    }
  }
  // IFS and WTX blocks must carry exactly one data byte, ABORT and RESYNCH none. T1Process
  // therefore reads b[3] without a further length test.
  switch (pcb) {
    case 0xC1:
      return inf == 1 ? 31 : 0;
    case 0xE1:
      return inf == 1 ? 32 : 0;
    case 0xC3:
      return inf == 1 ? 41 : 0;
    case 0xE3:
      return inf == 1 ? 42 : 0;
    case 0xC2:
      return inf == 0 ? 51 : 0;
    case 0xE2:
      return inf == 0 ? 52 : 0;
    case 0xC0:
      return inf == 0 ? 61 : 0;
    case 0xE0:
      return inf == 0 ? 62 : 0;
    default:
      return 0;
  }
}

// Moves the state machine by one received block. kContinue asks T1Exchange to build and send
// again, while a continue inside the loop handles the same block under the state just set.
int CxCardEngine::T1Process(int cls) {
  // An extension covers a single reply, so it lapses here unless this block asks for another.
  wtx = 0;
  if (cls != 0 && cls != 101 && cls != 102) t1Resynch |= 0x8000;
  const uint8_t* b = t1Receive;
  auto setState = [&](int s) { t1State = (t1State & kPendingMask) | s; };
  // Schedules an R-block asking the card to repeat, and remembers the class because T1Build
  // derives the error bits from it.
  auto rPending = [&] {
    t1State |= kPendR;
    t1LastError = cls;
    ++t1Retries;
  };
  // Copies what fits and flags the rest: with a 258-byte buffer, 254 bytes received and 10
  // arriving, 4 are stored and the overflow bit is set.
  auto copyInf = [&]() -> uint32_t {
    uint32_t inf = b[2], room = t1ResponseSize - t1Received;
    uint32_t n = std::min(inf, room);
    if (n) std::memcpy(t1Response + t1Received, b + 3, n);
    if (inf > room) {
      errorCode = 101;
      t1Overflow |= 1;
    }
    return n;
  };
  auto sBlocks = [&](bool allowIfsAbort) -> int {
    if (cls == 31 && allowIfsAbort) {
      // A value in range replaces IFSC before the reply is built, so the reply repeats it and
      // later chunks follow it.
      if (b[3] >= 1 && b[3] <= 254) atr.IFSC = b[3];
      t1State |= kPendIfs;
      return kContinue;
    }
    if (cls == 41) {
      wtx = b[3];
      t1State |= kPendWtx;
      return kContinue;
    }
    if (cls == 51 && allowIfsAbort) {
      t1State |= kPendAbort;
      return kContinue;
    }
    return kProcessingError;
  };

  for (int guard = 0; guard < 4; ++guard) {
    switch (t1State & 0xFF) {
      case 1:
        switch (cls) {
          case 11:
            if (((b[1] >> 6) & 1) == nr) {
              uint32_t copied = copyInf();
              t1ResponseLength = t1Received + copied;
              t1Received = 0;
              t1ReceivingChain = 0;
              // The card's answer also acknowledges our last I-block, so the send number advances
              // without an R-block.
              ns = nextNs;
              T1UpdateRetryCounters();
              nr = static_cast<uint8_t>(1 - ((b[1] >> 6) & 1));
              return t1Overflow ? kFailed : kDone;
            }
            rPending();
            return kContinue;
          case 12:
            setState(2);
            continue;
          case 21:
          case 22:
          case 23:
            // An R-block naming the current ns asks for our block again, and staying in this state
            // resends it. With the other number nothing is left to resend, so the card is asked
            // for its answer.
            if (((b[1] >> 4) & 1) == ns)
              ++t1Retries;
            else
              rPending();
            return kContinue;
          case 0:
          case 101:
          case 102:
            rPending();
            return kContinue;
          default:
            return sBlocks(true);
        }
      case 2:
        switch (cls) {
          case 11:
            setState(1);
            continue;
          case 12:
            if (((b[1] >> 6) & 1) == nr) {
              uint32_t copied = copyInf();
              t1ResponseLength = t1Received + copied;
              // Moves the write position past this link so the next one is appended.
              t1Received += copied;
              t1ReceivingChain = 1;
              ns = nextNs;
              nr = static_cast<uint8_t>(1 - ((b[1] >> 6) & 1));
              T1UpdateRetryCounters();
              // The rest of the chain has nowhere to go, so state 6 asks the card to abort it; the
              // exchange then ends as failed.
              if (t1Overflow) {
                t1ResponseLength = t1Received;
                t1Received = 0;
                t1ReceivingChain = 0;
                setState(6);
              }
              return kContinue;
            }
            rPending();
            return kContinue;
          case 0:
          case 21:
          case 22:
          case 23:
          case 101:
          case 102:
            rPending();
            return kContinue;
          default:
            return sBlocks(true);
        }
      case 3:
        switch (cls) {
          case 0:
          case 101:
          case 102:
            rPending();
            return kContinue;
          // An I-block during sending means the card has begun its answer, so state 1 or 2 takes
          // it over.
          case 11:
          case 12:
            setState(1);
            continue;
          case 21:
          case 22:
          case 23:
            // With ns 0, an R-block 0x90 confirms the chunk and moves on, while 0x80 has it sent
            // again.
            if (((b[1] >> 4) & 1) == nextNs) {
              ns = nextNs;
              t1SentOffset += t1LastChunk;
              T1UpdateRetryCounters();
            } else {
              ++t1Retries;
            }
            return kContinue;
          default:
            return sBlocks(true);
        }
      case 4:
        // The IFS request gets one attempt; whatever came back, the command goes out next.
        setState(1);
        if (cls != 32) t1IfsFlags |= 1;
        return kContinue;
      case 5:
        if (cls == 62) {
          // Both sides restart at sequence 0. Any partial answer is dropped, and the command is
          // sent again from its first byte, since state 1 resets the offset.
          setState(4);
          wtx = 0;
          ns = nextNs = nr = 0;
          t1Received = 0;
          t1ReceivingChain = 0;
          T1UpdateRetryCounters();
        } else {
          ++t1Retries;
        }
        return kContinue;
      case 6:
        if (cls == 52) {
          T1UpdateRetryCounters();
          setState(1);
          return kFailed;
        }
        ++t1Retries;
        return kContinue;
      default:
        return kProcessingError;
    }
  }
  return kProcessingError;
}

// Repeats build, send and receive, check and process until the answer is complete or a step fails.
// apdu and response are used in place throughout, and responseLength brings in the buffer's
// capacity.
bool CxCardEngine::T1Exchange(const uint8_t* apdu, uint32_t length, uint8_t* response,
                              uint32_t& responseLength) {
  if (atr.protocol != 1 || !apdu || !response) return false;
  CxLibContext& c = Context();
  t1Command = apdu;
  t1CommandLength = length;
  t1Response = response;
  t1ResponseSize = responseLength;
  t1ResponseLength = 0;
  t1Received = 0;
  t1Overflow = 0;
  T1UpdateRetryCounters();
  // Drops the RESYNCH count of the previous command but keeps the mark that the card has spoken
  // T=1 before.
  t1Resynch &= 0x8000;
  wtx = 0;
  // Zero means no block has been received yet; backdating by 2 ticks lets the first block go out
  // without the gap.
  if (t1LastBlockTime == 0) t1LastBlockTime = c.Tick() - 2;
  responseLength = 0;
  for (;;) {
    if (T1Build() != kBuildOk) return false;
    int rx = T1SendReceive(kBlockRoom);
    if (rx == kRxCardGone) {
      ++failureCounter;
      return false;
    }
    int outcome = T1Process(T1Check(rx));
    if (outcome == kContinue) continue;
    // A truncated answer returns false but still reports the number of bytes stored.
    responseLength = t1ResponseLength;
    return outcome == kDone;
  }
}
