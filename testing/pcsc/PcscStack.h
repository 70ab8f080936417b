// The real PC/SC stack for a test process: one private pcscd with one vpcd
// entry (readers "<kReader> 00 00" and "<kReader> 00 01"), started on first
// use and stopped when the process ends. (One entry only: the vpcd driver
// keeps its slots by slot number, so a second entry in the same pcscd takes
// over the first one's slots.)
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "reader/Pcscbind.h"
#include "testing/pcsc/PrivatePcscd.h"
#include "testing/pcsc/VpcdCard.h"

namespace pcscstack {

inline constexpr const char* kReader = "OMNIKEY CardMan 3x21";

mxtest::PrivatePcscd& Daemon();
// Starts the daemon if needed and returns once a client is given both slots,
// as after a first start; empty on success, else why not.
std::string Ensure();

// Waits (up to `timeoutMs`) until the reader's state has all bits of `want`;
// returns the last event state.
uint32_t WaitForState(const std::string& reader, uint32_t want, int timeoutMs = 10000);

class LiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why = mxtest::PrivatePcscd::Unavailable();
    if (!why.empty()) GTEST_SKIP() << why;
    why = Ensure();
    ASSERT_TRUE(why.empty()) << why;
  }
  // Puts the card in once the slot is seen empty (a card pulled just before
  // must be noticed first), and waits until it is seen present.
  void InsertCard(mxtest::VpcdCard& card, int slot = 0) {
    WaitForState(Reader(slot), Pcscbind::ScardStateEmpty);
    ASSERT_TRUE(card.Insert());
    ASSERT_TRUE(WaitForState(Reader(slot), Pcscbind::ScardStatePresent) & Pcscbind::ScardStatePresent);
  }
  std::string Reader(int slot = 0) const { return Daemon().ReaderName(0, slot); }
  uint16_t Port(int slot = 0) const { return Daemon().Port(0, slot); }
};

}  // namespace pcscstack
