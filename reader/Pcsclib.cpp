/*
 * Drives one PC/SC reader through the bound resource-manager calls and turns their results into
 * small codes. Calls go in order: OpenReader gets a context and settles the reader name,
 * ConnectCard gets the card handle and protocol, Transmit and GetCardInfo need that handle, and
 * CloseReader gives both back. A nonzero openTag with a nonzero context means an open reader; a
 * nonzero card means a connection. presence and changed carry what is known of the card between
 * ConnectCard and GetStatus.
 */
#include "reader/Pcsclib.h"

#include <cstdio>
#include <cstring>

#include "serial/CxAtrInfo.h"

using namespace Pcscbind;

namespace Pcsclib {

namespace {
struct CodeEntry {
  uint32_t code;
  const char* text;
};
const CodeEntry kCodeTexts[] = {
    {0, "PCSClib_ResultOK"},
    {1, "PCSClib_NoResourceManager cannot connect driver interface"},
    {2, "PCSClib_AlreadyConnected connection is still active"},
    {4, "PCSClib_InvalidDeviceNumber 0 .. CHIP_MAX_DEVICENUMBER-1 allowed"},
    {5, "PCSClib_NoCard no card in reader"},
    {6, "PCSClib_InvalidCard invalid card or other error"},
    {7, "PCSClib_UnknownCard valid card but unknown application"},
    {8, "PCSClib_SomeErrors one or more errors"},
    {9, "PCSClib_InvalidProtocol T=0 or T=1 expected"},
    {10, "PCSClib_DeviceNotOpen Connect required"},
    {11, "PCSClib_TransmitError read/write error"},
    {12, "PCSClib_NewerVersionRequired KREVO32.DLL"},
};
}  // namespace

// A known code returns a static literal and leaves the buffer alone. For others the result is the
// caller's buffer, so it lives only as long as that does: code 3 gives "Unknown PCSClib_Error
// 00000003" and a line feed, cut to `size`. Without a buffer such a code gives empty text.
const char* CodeText(uint32_t code, char* buffer, size_t size) {
  for (const auto& e : kCodeTexts)
    if (e.code == code) return e.text;
  if (!buffer || size == 0) return "";
  std::snprintf(buffer, size, "Unknown PCSClib_Error %08X\n", code);
  return buffer;
}

}  // namespace Pcsclib

namespace {
// One of these bits is enough for OpenReader to refuse the reader. Empty and present are not among
// them, so a reader opens with or without a card.
constexpr uint32_t kStatusBad =
    ScardStateIgnore | ScardStateUnknown | ScardStateUnavailable | ScardStateExclusive;
}  // namespace

PCSClib::~PCSClib() {
  // A session dropped without closing must not keep its card or context.
  if (card || context) CloseReader();
}

// Backs out a failed OpenReader. Context and tag go together, because either one left nonzero
// would make the next OpenReader answer PCSClib_AlreadyConnected.
void PCSClib::Release() {
  PcscReleaseContext(context);
  context = 0;
  openTag = 0;
}

// Asks with time-out 0 and the state given as unaware, so the call answers at once with the
// present state instead of waiting for a change. `*eventState` is written only on success.
bool PCSClib::ReaderState(uint32_t* eventState) {
  SCARD_READERSTATEA state{};
  state.szReader = readerName;
  state.dwCurrentState = ScardStateUnaware;
  if (PcscGetStatusChange(context, 0, &state, 1) != ScardSuccess) return false;
  *eventState = state.dwEventState;
  return true;
}

// `number` counts from 0 in the reader list. `tag` must be nonzero, since the other methods take
// openTag 0 as not open. The context is made before the list is read so that ListReaders uses it
// and needs no temporary one; each failure after that goes through Release.
uint32_t PCSClib::OpenReader(int32_t tag, int32_t number) {
  if (openTag != 0) return PCSClib_AlreadyConnected;
  if (number < 0 || number >= CHIP_MAX_DEVICENUMBER) return PCSClib_InvalidDeviceNumber;
  if (context != 0) return PCSClib_AlreadyConnected;
  if (PcscEstablishContext(ScardScopeUser, nullptr, nullptr, &context) != ScardSuccess) {
    context = 0;
    return PCSClib_NoResourceManager;
  }

  // Walk the multi-string to the wanted name; past the last one the name is
  // empty. A name that does not fit the name field is refused like an
  // unknown reader rather than cut into a name no reader has.
  const char* list = ListReaders();
  size_t pos = 0;
  // With the list "A", NUL, "B", NUL, NUL, number 1 moves pos from 0 to 2, the start of B. Number
  // 2 moves it to 4, the closing NUL, which gives length 0.
  for (int32_t i = 0; i < number && pos < kListSize && list[pos]; ++i) {
    while (pos < kListSize && list[pos]) ++pos;
    ++pos;
  }
  size_t end = pos;
  while (end < kListSize && list[end]) ++end;
  size_t length = pos < kListSize ? end - pos : 0;
  std::memset(readerName, 0, sizeof readerName);
  // The field has 52 bytes, so 51 characters are the longest name that keeps its terminator.
  if (length >= kNameSize) {
    Release();
    return PCSClib_ReaderRefused;
  }
  if (length) std::memcpy(readerName, list + pos, length);

  // An empty name contains neither word, so a number past the end of the list is refused here too.
  if (!std::strstr(readerName, "CardMan") && !std::strstr(readerName, "MelvQ")) {
    Release();
    return PCSClib_ReaderRefused;
  }
  openTag = tag;
  uint32_t event = 0;
  if (!ReaderState(&event) || (event & kStatusBad)) {
    Release();
    return PCSClib_ReaderRefused;
  }
  return PCSClib_ResultOK;
}

uint32_t PCSClib::ConnectCard(int32_t coldReset, int16_t protocolMask) {
  if (openTag == 0 || context == 0) return PCSClib_NoResourceManager;
  if (card != 0) {
    presence = 2;
    return PCSClib_AlreadyConnected;
  }
  uint32_t protocols = ScardProtocolT0 | ScardProtocolT1;
  // The mask counts only when its sign bit is set: 0x8002 asks for T=1 alone, while plain 2 leaves
  // both protocols allowed.
  if (protocolMask < 0)
    protocols = ((protocolMask & 1) ? ScardProtocolT0 : 0) | ((protocolMask & 2) ? ScardProtocolT1 : 0);

  uint32_t active = 0;
  int32_t rv = PcscConnect(context, readerName, ScardShareExclusive, protocols, &card, &active);
  if (rv == ScardSuccess) activeProtocol = active;
  // Reconnecting with ScardUnpowerCard power-cycles the card. It is tried for a card that did not
  // answer, and after a good connect when the caller wants a cold reset. The protocol is
  // negotiated anew, so activeProtocol is taken again.
  if (rv == ScardWUnresponsiveCard || (rv == ScardSuccess && coldReset != 0)) {
    rv = PcscReconnect(card, ScardShareExclusive, protocols, ScardUnpowerCard, &active);
    activeProtocol = active;
  }
  // GetStatus sets this flag but never clears it; a connect attempt that gets this far does.
  changed = 0;
  if (rv == ScardWRemovedCard) {
    card = 0;
    presence = 0;
    return PCSClib_NoCard;
  }
  if (rv == ScardSuccess) {
    presence = 2;
    return PCSClib_ResultOK;
  }
  if (rv == ScardESharingViolation) {
    presence = 2;
    return PCSClib_CardInUse;
  }
  card = 0;
  presence = 2;
  return PCSClib_InvalidCard;
}

// presence is 0 without a card, 1 for a card seen but not yet tried, and 2 after a connect attempt
// that found one. An insertion gives 1 with changed 1, and repeated calls keep saying so until
// ConnectCard makes it 2 and 0. Either pointer may be null.
uint32_t PCSClib::GetStatus(int32_t* present, int32_t* changedOut) {
  if (openTag == 0 || context == 0) return PCSClib_NoResourceManager;
  uint32_t event = 0;
  if (!ReaderState(&event)) return PCSClib_SomeErrors;
  if ((event & ScardStateUnavailable) || (event & ScardStateEmpty) || !(event & ScardStatePresent)) {
    if (presence != 0) changed = 1;
    presence = 0;
  } else if (presence == 0) {
    presence = 1;
    changed = 1;
  }
  if (present) *present = presence;
  if (changedOut) *changedOut = changed;
  return PCSClib_ResultOK;
}

// Having no card counts as success, so calling twice does no harm. The handle is forgotten even
// when the call fails, and presence stays as it was.
uint32_t PCSClib::DisconnectCard() {
  if (card == 0) return PCSClib_ResultOK;
  int32_t rv = PcscDisconnect(card, ScardUnpowerCard);
  card = 0;
  return rv == ScardSuccess ? PCSClib_ResultOK : PCSClib_SomeErrors;
}

// The card goes before the context it was connected through. The result tells only about the
// context; a failed disconnect is not reported.
uint32_t PCSClib::CloseReader() {
  DisconnectCard();
  uint32_t result = PCSClib_ResultOK;
  if (context != 0) {
    if (PcscReleaseContext(context) != ScardSuccess) result = PCSClib_SomeErrors;
    context = 0;
    presence = 0;
  }
  openTag = 0;
  return result;
}

uint32_t PCSClib::Transmit(const uint8_t* apdu, uint32_t apduLength, uint8_t* response,
                           uint32_t* responseLength) {
  if (card == 0) return PCSClib_DeviceNotOpen;
  if (!responseLength) return PCSClib_TransmitError;
  PcscBind();
  // The header record must match the protocol negotiated by ConnectCard. With neither T=0 nor T=1
  // active nothing is sent.
  const SCARD_IO_REQUEST* pci = nullptr;
  if (activeProtocol == ScardProtocolT0)
    pci = Table().T0Pci;
  else if (activeProtocol == ScardProtocolT1)
    pci = Table().T1Pci;
  else
    return PCSClib_SomeErrors;
  int32_t rv = PcscTransmit(card, pci, apdu, apduLength, nullptr, response, responseLength);
  if (rv != ScardSuccess) return PCSClib_TransmitError;
  // An answer without a status word is no answer (a card pulled under way
  // can come back like that).
  return *responseLength >= 2 ? PCSClib_ResultOK : PCSClib_TransmitError;
}

// Works before OpenReader too, with a context of its own that is released again. The pointer leads
// into this object, and the next call, also the one inside OpenReader, overwrites the text.
const char* PCSClib::ListReaders() {
  std::memset(readerList, 0, sizeof readerList);
  SCARDCONTEXT use = context;
  bool temporary = false;
  if (use == 0) {
    if (PcscEstablishContext(ScardScopeUser, nullptr, nullptr, &use) != ScardSuccess) return readerList;
    temporary = true;
  }
  // Two bytes stay zero so that the list always ends inside the field.
  uint32_t size = kListSize - 2;
  if (PcscListReaders(use, nullptr, readerList, &size) != ScardSuccess)
    std::memset(readerList, 0, sizeof readerList);
  readerList[kListSize - 2] = readerList[kListSize - 1] = '\0';
  if (temporary) PcscReleaseContext(use);
  return readerList;
}

uint32_t PCSClib::GetCardInfo(PCSClibCardInfo* info) {
  if (openTag == 0 || context == 0) return PCSClib_NoResourceManager;
  if (card == 0) return PCSClib_InvalidCard;
  if (!info) return PCSClib_SomeErrors;
  uint8_t atr[kAtrSize];
  uint32_t atrLength = sizeof atr;
  uint32_t state = 0, protocol = 0;
  if (PcscState(card, &state, &protocol, atr, &atrLength) != ScardSuccess) return PCSClib_SomeErrors;
  if (atrLength > sizeof atr || atrLength == 0) return PCSClib_SomeErrors;

  CxAtrInfo parser;
  parser.AtrReset();
  // Starts at a value the check below rejects. Only the answer to the last byte counts, so an ATR
  // that stops too early fails.
  int answer = 2;
  for (uint32_t i = 0; i < atrLength; ++i) {
    // The reader delivers an inverse-convention ATR already converted; the
    // parser knows inverse convention by its raw TS 0x03.
    uint8_t b = (i == 0 && atr[0] == 0x3F) ? 0x03 : atr[i];
    answer = parser.AtrFeed(b);
  }
  if (answer != 1 && answer != 3) return PCSClib_SomeErrors;

  std::memset(info, 0, sizeof *info);
  info->atrLength = atrLength;
  // Stored as the reader delivered it, so an inverse-convention ATR begins with 0x3F here, not
  // with the 0x03 fed to the parser. At most 33 bytes go into the 36-byte field.
  std::memcpy(info->atr, atr, atrLength);
  std::memcpy(info->atrText, parser.text, sizeof info->atrText - 1);
  info->atrText[sizeof info->atrText - 1] = '\0';
  info->historicalCount = static_cast<uint32_t>(parser.K);
  info->historicalOffset = parser.historicalPos > 0 ? static_cast<uint32_t>(parser.historicalPos) : 0;
  info->protocolCount = static_cast<uint32_t>(parser.protocolCount);
  std::memcpy(info->protocols, parser.protocols, sizeof info->protocols);
  info->inverse = parser.inverse ? 1 : 0;
  info->fmaxNumerator = parser.fmaxNum;
  info->fmaxDenominator = parser.fmaxDen;
  info->Fi = parser.Fi;
  info->dNumerator = parser.Dnum;
  info->dDenominator = parser.Dden;
  info->ta1Baud = parser.ta1Baud;
  info->Icc = parser.Icc;
  info->Vpp = parser.Vpp;
  info->VppDivisor = parser.VppDiv;
  info->N = parser.N;
  info->WI = parser.WI;
  // Both are divisors; if one is 0, the time keeps the 0 from the memset. WI 10, D 1/1 and 9600
  // baud give 10 x 960000 / 9600 = 1000 ms, stored as 1000000 microseconds.
  if (parser.DdenInUse != 0 && parser.timingBaud != 0) {
    // 64-bit: WI x D x 960000 overflows 32 bits for large WI and D.
    uint64_t ms =
        static_cast<uint64_t>(parser.WI) * parser.DnumInUse * 960000u / parser.DdenInUse / parser.timingBaud;
    info->workWaitingTime = static_cast<uint32_t>(ms * 1000u);
  }
  info->IFSC = parser.IFSC;
  info->CWI = parser.CWI;
  info->CWT = parser.CWT;
  info->BWI = parser.BWI;
  info->BWT = parser.BWT;
  info->BGT = 2291;
  info->edcCrcBit = static_cast<uint32_t>(parser.edcCrcBit);
  info->modeChange = static_cast<uint32_t>(parser.negotiable);
  info->protocol = parser.protocol;
  info->specificMode = static_cast<uint32_t>(parser.specificMode);
  info->FiInUse = parser.FiInUse;
  info->dNumeratorInUse = parser.DnumInUse;
  info->dDenominatorInUse = parser.DdenInUse;
  info->timingBaud = parser.timingBaud;
  info->cardClass = static_cast<uint32_t>(parser.cardClass);
  info->usable = parser.usable ? 1 : 0;
  return PCSClib_ResultOK;
}
