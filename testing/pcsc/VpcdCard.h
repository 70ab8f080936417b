// Puts a SimCard into a vpcd reader slot of pcscd. vpcd listens on one TCP
// port per slot; a card is "inserted" while a client is connected to it.
// Each message is a 2-byte big-endian length and its payload; a 1-byte
// payload is a control (0 power off, 1 power on, 2 reset, 4 send the ATR),
// anything longer is a command APDU answered with the response APDU.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

#include "testing/pcsc/SimCard.h"

namespace mxtest {

class VpcdCard {
 public:
  VpcdCard(SimCard& card, uint16_t port) : card_(card), port_(port) {}
  ~VpcdCard() { Remove(); }
  VpcdCard(const VpcdCard&) = delete;
  VpcdCard& operator=(const VpcdCard&) = delete;

  // Connects to the slot and serves it from a thread; false when vpcd did
  // not take the connection within `timeoutMs`.
  bool Insert(int timeoutMs = 10000);
  // Pulls the card: the connection is closed (also in the middle of an
  // exchange) and the serving thread ends.
  void Remove();
  bool Inserted() const { return fd_ >= 0; }

  // Held while the card answers; lock it to change the card meanwhile.
  std::mutex& CardMutex() { return cardMutex_; }

  // What vpcd asked for so far.
  size_t Apdus() const { return apdus_; }
  size_t PowerOns() const { return powerOns_; }
  size_t AtrRequests() const { return atrRequests_; }
  // The serving thread ended by itself (card gone or connection lost).
  bool Ended() const { return ended_; }

  // Answers the ATR request that follows a power-on with an answer too long
  // for an ATR, so that the reader finds the card present but cannot power
  // it (a mute card). The periodic presence checks still get the ATR.
  void SetMuteAfterPowerOn(bool on) { muteAfterPowerOn_ = on; }

 private:
  void Serve();
  bool ReadExact(uint8_t* buffer, size_t n);
  bool Send(const std::vector<uint8_t>& payload);

  SimCard& card_;
  uint16_t port_;
  int fd_ = -1;
  std::thread thread_;
  std::mutex cardMutex_;
  std::atomic<size_t> apdus_{0}, powerOns_{0}, atrRequests_{0};
  std::atomic<bool> ended_{false};
  std::atomic<bool> muteAfterPowerOn_{false};
};

}  // namespace mxtest
