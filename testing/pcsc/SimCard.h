// A card in software as the vpcd card process serves it: an ATR and one
// answer per command APDU (data and SW1 SW2; empty when the card is gone).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mxtest {

class SimCard {
 public:
  virtual ~SimCard() = default;
  virtual std::vector<uint8_t> Atr() const = 0;
  virtual std::vector<uint8_t> Transmit(const uint8_t* apdu, size_t n) = 0;
  // A card that reports itself gone is pulled from the reader.
  virtual bool Present() const { return true; }
};

// Any card object of that shape (Atr, Transmit, optionally Present), served
// by reference.
template <class Card>
class SimCardRef : public SimCard {
 public:
  explicit SimCardRef(Card& card) : card_(card) {}
  std::vector<uint8_t> Atr() const override { return card_.Atr(); }
  std::vector<uint8_t> Transmit(const uint8_t* apdu, size_t n) override { return card_.Transmit(apdu, n); }
  bool Present() const override {
    if constexpr (requires(const Card& c) { c.Present(); }) {
      return card_.Present();
    } else {
      return true;
    }
  }

 private:
  Card& card_;
};

// A T=1 card that answers every command with the command's bytes and 90 00;
// READ BINARY (INS B0) answers Le bytes 0, 1, 2, .. (Le 0: 256) and 90 00.
class EchoCard : public SimCard {
 public:
  // TS 3B, T0 80 (TD1 follows, no historical bytes), TD1 01 (T=1), TCK.
  static std::vector<uint8_t> T1Atr() { return {0x3B, 0x80, 0x01, 0x81}; }
  // TS 3B, T0 00: T=0 only.
  static std::vector<uint8_t> T0Atr() { return {0x3B, 0x00}; }

  explicit EchoCard(std::vector<uint8_t> atr = T1Atr()) : atr_(std::move(atr)) {}
  std::vector<uint8_t> Atr() const override { return atr_; }
  std::vector<uint8_t> Transmit(const uint8_t* apdu, size_t n) override {
    ++commands_;
    std::vector<uint8_t> answer;
    if (n >= 5 && apdu[1] == 0xB0) {
      size_t le = apdu[4] ? apdu[4] : 256;
      for (size_t i = 0; i < le; ++i) answer.push_back(static_cast<uint8_t>(i));
    } else {
      answer.assign(apdu, apdu + n);
    }
    answer.push_back(0x90);
    answer.push_back(0x00);
    return answer;
  }
  size_t Commands() const { return commands_; }

 private:
  std::vector<uint8_t> atr_;
  size_t commands_ = 0;
};

// An echo card that answers `left` commands, then is pulled while the next
// one is under way.
class PulledCard : public EchoCard {
 public:
  explicit PulledCard(int left) : left_(left) {}
  std::vector<uint8_t> Transmit(const uint8_t* apdu, size_t n) override {
    if (left_-- <= 0) return {};
    return EchoCard::Transmit(apdu, n);
  }

 private:
  int left_;
};

}  // namespace mxtest
