// ISO/IEC 7816-4 command emulation for synchronous memory cards: SELECT,
// READ BINARY, UPDATE BINARY, GET DATA, VERIFY and CHANGE REFERENCE DATA
// answered from and onto the card's memory image.
#include <algorithm>
#include <bit>
#include <cstring>

#include "serial/CxCardEngine.h"

namespace {

// A parsed object; value and end are absolute cell indexes into the image, so end can be used
// directly as the position of the next object.
struct Tlv {
  uint8_t tag = 0;
  uint32_t value = 0;  // first value cell
  uint32_t length = 0;
  uint32_t end = 0;  // one past the object
};

// One BER-TLV object with a one-byte tag at pos that must end by limit.
bool ParseTlv(const std::vector<uint16_t>& cells, uint32_t pos, uint32_t limit, Tlv& t) {
  // Narrowing to a byte strips the protection flags kept in the upper bits of a cell.
  auto at = [&](uint32_t i) { return static_cast<uint8_t>(cells[i]); };
  if (limit > cells.size() || pos >= limit || limit - pos < 2) return false;
  t.tag = at(pos);
  uint32_t p = pos + 1;
  uint8_t l = at(p++);
  uint32_t len;
  // Lengths below 0x80 stand for themselves, 81 90 means 144 and 82 01 00 means 256. Other forms,
  // including the indefinite 0x80, are rejected.
  if (l < 0x80) {
    len = l;
  } else if (l == 0x81) {
    if (p >= limit) return false;
    len = at(p++);
  } else if (l == 0x82) {
    if (limit - p < 2) return false;
    len = (uint32_t{at(p)} << 8) | at(p + 1);
    p += 2;
  } else {
    return false;
  }
  if (len > limit - p) return false;
  t.value = p;
  t.length = len;
  t.end = p + len;
  return true;
}

}  // namespace

// Runs one command and returns true whenever the response holds a status word, even an error
// status. False means unusable arguments or a failed exchange with the card. On entry
// responseLength is the buffer's capacity; on success it is the number of bytes written.
bool CxCardEngine::MemoryCardApdu(const uint8_t* apdu, uint32_t length, uint8_t* response,
                                  uint32_t& responseLength) {
  if (!apdu || !response) return false;
  if (!EnginePollCard(true) || changed) return false;
  if (atr.protocol < 8 || atr.protocol > 10) return false;
  if (length < 5 || apdu[0] == 0xFF || (apdu[1] >> 4) == 6 || (apdu[1] >> 4) == 9 || (apdu[1] & 1))
    return false;
  const uint32_t p3 = apdu[4] ? apdu[4] : 256u;
  uint32_t expected = 2, le = 0, lc = 0;
  // Five bytes are a header whose last byte is the expected length, with 0 meaning 256, so a
  // buffer of 258 is then required even if fewer bytes come back. Anything longer must match its
  // data length exactly.
  if (length == 5) {
    le = p3;
    expected = le + 2;
  } else {
    lc = p3;
    if (length != lc + 5) return false;
  }
  if (responseLength < expected) return false;
  responseLength = 0;
  const uint8_t cla = apdu[0], ins = apdu[1], p1 = apdu[2], p2 = apdu[3];
  const uint8_t* data = apdu + 5;

  uint32_t out = 0;
  // Appends the status after any data already written and returns true, so a handler can end with
  // it.
  auto sw = [&](uint8_t a, uint8_t b) {
    response[out++] = a;
    response[out++] = b;
    responseLength = out;
    return true;
  };
  // Class 0x80 is accepted only for READ BINARY, UPDATE BINARY and VERIFY, where it selects the
  // protection bits or the retry count.
  if (cla == 0x80 && ins != 0xB0 && ins != 0xD6 && ins != 0x20) return sw(0x6E, 0x00);
  if (cla != 0x00 && cla != 0x80) return sw(0x6E, 0x00);

  auto& img = memory;
  auto cellByte = [&](uint32_t i) { return static_cast<uint8_t>(img.cells[i]); };

  // Card header: position J of the directory, or -1 when the header is bad.
  auto directory = [&]() -> int32_t {
    if (img.size < 4 || img.cells.size() < 4) return -1;
    const uint8_t h1 = cellByte(0), h2 = cellByte(1), h3 = cellByte(2), h4 = cellByte(3);
    const uint8_t hi = h1 >> 4;
    if (!((h1 & 0x0F) == 2 || (hi >= 8 && hi <= 10)) || hi > 10) return -1;
    // The second byte encodes the size as 64 shifted by k, with its low three bits equal to 3:
    // 0x13 gives k = 2 and 256 cells. A mismatch with the known size voids the header.
    const uint32_t k = (h2 >> 3) & 0x0F;
    if ((h2 & 7) != 3 || k == 15 || (64u << k) != img.size) return -1;
    if (h3 != 0x10 || !(h4 & 0x80)) return -1;
    const uint32_t j = h4 & 0x7F;
    // The directory lies behind the header; the header area 4..J needs J >= 4.
    if (j < 4 || j >= img.size - 2) return -1;
    return static_cast<int32_t>(j);
  };
  // Records the window that later commands work in. The id also serves as the flag: two zero bytes
  // mean nothing is selected, and FF FF marks a data object.
  auto selectArea = [&](uint32_t start, uint32_t len, uint8_t id0, uint8_t id1) {
    img.selectedStart = start;
    img.selectedLength = len;
    img.selectedId[0] = id0;
    img.selectedId[1] = id1;
    return sw(0x90, 0x00);
  };
  auto selectDataObject = [&](uint32_t pos) {
    Tlv t;
    // The selected area starts at the object's tag, so offset 0 returns the tag rather than the
    // first value byte.
    if (!ParseTlv(img.cells, pos, img.size, t) || (t.tag != 0x40 && t.tag != 0x60)) return sw(0x6A, 0x82);
    return selectArea(pos, t.end - pos, 0xFF, 0xFF);
  };

  auto select = [&](const uint8_t* sel, uint32_t selLength, uint8_t selP1, uint8_t selP2,
                    uint32_t apduLength) -> bool {
    if (selP1 != 0 || (selP2 != 0 && selP2 != 4)) return sw(0x6A, 0x86);
    if (selP2 == 0 && apduLength != 7) return sw(0x67, 0x00);
    if (selP2 == 4 && selLength == 0) return sw(0x67, 0x00);
    // From here on a failed SELECT leaves nothing selected; the parameter errors above keep the
    // old selection.
    img.selectedId[0] = img.selectedId[1] = 0;
    enum { kCard, kHeader, kDir, kName } kind;
    if (selP2 == 4)
      kind = kName;
    else if (sel[0] == 0x3F && sel[1] == 0x00)
      kind = kCard;
    else if (sel[0] == 0x2F && sel[1] == 0x01)
      kind = kHeader;
    else if (sel[0] == 0x2F && sel[1] == 0x00)
      kind = kDir;
    else
      return sw(0x6A, 0x82);
    // The whole card is read again here, and READ BINARY and GET DATA then answer from the image
    // without touching the card.
    if (img.size == 0 || atr.cardClass < 1 || atr.cardClass > 3 || !MemoryReadIntoImage(0, img.size))
      return sw(0x6A, 0x82);
    if (kind == kCard) return selectArea(0, img.size, 0x3F, 0x00);
    const int32_t j = directory();
    if (j < 0) return sw(0x6A, 0x82);
    const uint32_t J = static_cast<uint32_t>(j);
    if (kind == kHeader) return selectArea(4, J - 4, 0x2F, 0x01);
    const bool byName = kind == kName;
    // This is false unless selecting by name, so selecting the directory walks the same branches
    // purely to check its structure and then reaches the area selection at the end.
    auto nameIs = [&](const Tlv& t) {
      if (!byName || t.length != selLength) return false;
      for (uint32_t i = 0; i < t.length; ++i)
        if (cellByte(t.value + i) != sel[i]) return false;
      return true;
    };
    Tlv top;
    if (!ParseTlv(img.cells, J, img.size, top)) return sw(0x6A, 0x82);
    if (top.tag == 0x4F) {
      // With a single name and no template, the data object follows the name directly.
      if (nameIs(top)) return selectDataObject(top.end);
    } else if (top.tag == 0x30) {
      // The match is held until the whole list has parsed, so a malformed later entry still fails
      // the command. If several entries match, the last one wins.
      int64_t match = -1;
      for (uint32_t pos = top.value; pos < top.end;) {
        Tlv tmpl;
        if (!ParseTlv(img.cells, pos, top.end, tmpl) || tmpl.tag != 0x61) return sw(0x6A, 0x82);
        bool haveAid = false, aidMatches = false;
        for (uint32_t q = tmpl.value; q < tmpl.end;) {
          Tlv t;
          if (!ParseTlv(img.cells, q, tmpl.end, t)) return sw(0x6A, 0x82);
          if (t.tag == 0x4F) {
            haveAid = true;
            aidMatches = nameIs(t);
          } else if (t.tag == 0x51) {
            // A path belongs to the name before it in the same template; both flags are cleared
            // afterwards so the next path needs its own name.
            if (!haveAid) return sw(0x6A, 0x82);
            if (aidMatches) {
              uint32_t path = 0;
              if (t.length == 0 || t.length > 2) return sw(0x6A, 0x82);
              // The path is a cell index of one or two bytes, high byte first: 01 20 points to
              // cell 288.
              for (uint32_t i = 0; i < t.length; ++i) path = (path << 8) | cellByte(t.value + i);
              Tlv obj;
              if (!ParseTlv(img.cells, path, img.size, obj) || (obj.tag != 0x40 && obj.tag != 0x60))
                return sw(0x6A, 0x82);
              match = path;
            }
            haveAid = aidMatches = false;
          }
          q = t.end;
        }
        pos = tmpl.end;
      }
      if (match >= 0) return selectDataObject(static_cast<uint32_t>(match));
    } else if (top.tag == 0x61) {
      for (uint32_t q = top.value; q < top.end;) {
        Tlv t;
        if (!ParseTlv(img.cells, q, top.end, t)) return sw(0x6A, 0x82);
        if (t.tag == 0x4F && nameIs(t)) return selectDataObject(top.end);
        q = t.end;
      }
    } else {
      return sw(0x6A, 0x82);
    }
    if (kind == kDir) return selectArea(J, top.end - J, 0x2F, 0x00);
    return sw(0x6A, 0x82);
  };

  // READ and UPDATE BINARY select the whole card when nothing is selected.
  auto implicitSelect = [&]() -> bool {
    if (img.selectedId[0] || img.selectedId[1]) return true;
    static constexpr uint8_t kSelectCard[2] = {0x3F, 0x00};
    select(kSelectCard, 2, 0, 0, 7);
    if (out == 2 && response[0] == 0x90 && response[1] == 0x00) {
      // The status written by the inner SELECT is discarded so that the real command starts with
      // an empty response. On failure it stays and becomes the answer, which is why callers return
      // true.
      out = 0;
      responseLength = 0;
      return true;
    }
    if (out != 2) {
      out = 0;
      sw(0x69, 0x85);
    }
    return false;
  };

  switch (ins) {
    case 0xA4:
      return select(data, lc, p1, p2, length);

    case 0xB0: {
      if (length != 5) return sw(0x67, 0x00);
      if (!implicitSelect()) return true;
      if (p1 & 0x80) return sw(0x6A, 0x81);
      const uint32_t offset = (uint32_t{p1} << 8) | p2;
      if (offset >= img.selectedLength) return sw(0x6B, 0x00);
      // A read past the end is shortened: 10 bytes from offset 250 of a 256-cell area give 6 bytes
      // and status 62 82.
      const uint32_t n = std::min(le, img.selectedLength - offset);
      for (uint32_t i = 0; i < n; ++i) {
        const uint16_t cell = img.cells[img.selectedStart + offset + i];
        // Class 0x80 returns flags instead of data: bit 0 for a protected cell, bit 7 for one that
        // cannot be protected.
        response[out++] = cla == 0x80
                              ? static_cast<uint8_t>(((cell & CxMemoryImage::kProtected) ? 1 : 0) |
                                                     ((cell & CxMemoryImage::kUnprotectable) ? 0x80 : 0))
                              : static_cast<uint8_t>(cell);
      }
      return n < le ? sw(0x62, 0x82) : sw(0x90, 0x00);
    }

    case 0xD6: {
      if (!implicitSelect()) return true;
      if (p1 & 0x80) return sw(0x6A, 0x81);
      const uint32_t offset = (uint32_t{p1} << 8) | p2;
      if (offset >= img.selectedLength) return sw(0x6B, 0x00);
      // Never write past the selected area, whatever the card class.
      if (lc > img.selectedLength - offset) return sw(0x6D, 0x00);
      const uint32_t cell = img.selectedStart + offset;
      bool ok;
      switch (atr.cardClass) {
        case 1:
        case 2:
          ok = MemoryWriteFromImage(cell, data, lc, cla == 0x80);
          break;
        case 3:
          if (cla == 0x80) return sw(0x6E, 0x00);
          ok = MemoryWriteFromImage(cell, data, lc, false);
          break;
        default:
          return sw(0x6D, 0x00);
      }
      // A refused or unverified write is reported as 62 00, while the function itself still
      // returns true.
      return ok ? sw(0x90, 0x00) : sw(0x62, 0x00);
    }

    case 0xCA: {
      if (length != 5) return sw(0x67, 0x00);
      const uint8_t* id = img.selectedId;
      // GET DATA needs an area made of TLV objects, so a selection of the whole card (3F 00) is
      // refused.
      if (!((id[0] == 0xFF && id[1] == 0xFF) || (id[0] == 0x2F && (id[1] == 0x00 || id[1] == 0x01))))
        return sw(0x69, 0x85);
      if (p1 != 0 || p2 < 0x40) return sw(0x6A, 0x81);
      const uint32_t areaEnd = img.selectedStart + img.selectedLength;
      if (areaEnd > img.cells.size()) return sw(0x6A, 0x88);
      // Walk the area; constructed objects are searched inside.
      uint32_t ends[16];
      int depth = 0;
      ends[0] = areaEnd;
      // The walk keeps a stack of enclosing ends: entering a constructed object pushes its end,
      // and reaching that end pops it. Every object takes at least two cells, so the position
      // always advances.
      for (uint32_t pos = img.selectedStart;;) {
        while (depth > 0 && pos >= ends[depth]) --depth;
        if (pos >= ends[depth]) break;
        Tlv t;
        if (!ParseTlv(img.cells, pos, ends[depth], t)) return sw(0x6A, 0x88);
        if (t.tag == p2) {
          // The returned bytes include the object's own tag and length.
          const uint32_t avail = t.end - pos, n = std::min(avail, le);
          for (uint32_t i = 0; i < n; ++i) response[out++] = cellByte(pos + i);
          return n < le ? sw(0x62, 0x82) : sw(0x90, 0x00);
        }
        // Bit 0x20 of a BER tag marks a constructed object. At depth 15 the stack is full, and
        // such an object is stepped over without a search inside.
        if ((t.tag & 0x20) && depth < 15) {
          ends[++depth] = t.end;
          pos = t.value;
        } else {
          pos = t.end;
        }
      }
      return sw(0x6A, 0x88);
    }

    case 0x20:
    case 0x24: {
      if (p1 != 0 || p2 != 0) return sw(0x6A, 0x86);
      if (ins == 0x20 && cla == 0x80 && apdu[4] > 1) return sw(0x67, 0x00);
      const int cls = atr.cardClass;
      if (cls != 1 && cls != 2) return sw(0x6D, 0x00);
      // Error counter: bits 0-2 of the security memory's first byte (2-wire),
      // cell 1021 (3-wire).
      uint8_t sec[4] = {};
      auto readCounter = [&](uint8_t& value) -> bool {
        if (cls == 1) {
          if (!Class1Command(0x31, 0, 0, 4, sec)) return false;
          value = sec[0] & 7;
          return true;
        }
        return Class2Command(0x0E, 1021, 0, 1, &value);
      };
      auto wrong = [&](int left) { return sw(0x63, static_cast<uint8_t>(0xC0 | (left & 0x0F))); };
      uint8_t counter = 0;
      if (ins == 0x20 && cla == 0x80) {
        if (!readCounter(counter)) return false;
        // Each set bit is one remaining try, so 011 means two. This query reports the number
        // without using one up.
        const int count = std::popcount(counter);
        if (count == 0) return sw(0x69, 0x83);
        response[out++] = static_cast<uint8_t>(count);
        return sw(0x90, 0x00);
      }
      // Length checks: VERIFY 3 (2-wire) or 2/3 (3-wire) bytes; CHANGE
      // REFERENCE DATA 6 (2-wire) or 4/6 (3-wire).
      if (ins == 0x20 ? (cls == 1 ? lc != 3 : (lc != 2 && lc != 3))
                      : (cls == 1 ? lc != 6 : (lc != 4 && lc != 6)))
        return sw(0x67, 0x00);
      if (!readCounter(counter)) return false;
      const int count = std::popcount(counter);
      if (count == 0) return sw(0x69, 0x83);
      // 3-wire cards take the padded form only with 0xFF in the pad bytes.
      if (cls == 2) {
        // A bad pad byte is answered before anything is written to the card, so it costs no try
        // and the count is reported unchanged.
        if (ins == 0x20 && lc == 3 && data[2] != 0xFF) return wrong(count);
        if (ins == 0x24 && lc == 6 && (data[2] != 0xFF || data[5] != 0xFF)) return wrong(count);
      }
      // Clears the lowest set bit, so 111 becomes 110 and then 100.
      const uint8_t cleared = static_cast<uint8_t>(counter & (counter - 1));
      bool ok;
      if (cls == 1) {
        // The order is fixed: spend a try by writing the reduced counter, present the three PIN
        // bytes, try to restore the counter, then read it back. The card accepts the restore only
        // after a correct PIN, so the value read back tells whether it matched. The upper bits of
        // the first byte are kept.
        ok = Class1Command(0x39, 0, static_cast<uint8_t>((sec[0] & ~7) | cleared), 0, nullptr) &&
             Class1Command(0x33, 1, data[0], 0, nullptr) && Class1Command(0x33, 2, data[1], 0, nullptr) &&
             Class1Command(0x33, 3, data[2], 0, nullptr) && Class1Command(0x39, 0, 0xFF, 0, nullptr) &&
             Class1Command(0x31, 0, 0, 4, sec);
        if (!ok) return false;
        if ((sec[0] & 7) != 7) return wrong(count - 1);
        // The new PIN is written only after the old one was accepted, since the card opens that
        // memory only then.
        if (ins == 0x24)
          for (uint8_t i = 0; i < 3; ++i)
            if (!Class1Command(0x39, static_cast<uint8_t>(1 + i), data[3 + i], 0, nullptr)) return false;
        return sw(0x90, 0x00);
      }
      uint8_t after = 0;
      // The same sequence for 3-wire cards, with the counter in cell 1021 and the PIN in 1022 and
      // 1023. Here the whole byte must read 0xFF to prove success.
      ok = Class2Command(0x32, 1021, cleared, 0, nullptr) && Class2Command(0x0D, 1022, data[0], 0, nullptr) &&
           Class2Command(0x0D, 1023, data[1], 0, nullptr) && Class2Command(0x33, 1021, 0xFF, 0, nullptr) &&
           Class2Command(0x0E, 1021, 0, 1, &after);
      if (!ok) return false;
      if (after != 0xFF) return wrong(count - 1);
      if (ins == 0x24) {
        // In the 4-byte form the new PIN starts at byte 2; in the 6-byte form a pad follows the
        // old PIN, so it starts at byte 3.
        const uint8_t n1 = lc == 4 ? data[2] : data[3], n2 = lc == 4 ? data[3] : data[4];
        if (!Class2Command(0x33, 1022, n1, 0, nullptr) || !Class2Command(0x33, 1023, n2, 0, nullptr))
          return false;
      }
      return sw(0x90, 0x00);
    }

    default:
      return sw(0x6D, 0x00);
  }
}
