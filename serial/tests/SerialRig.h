// A serial port on a simulated line with a reader engine, for the protocol
// tests. Everything runs in virtual time.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "serial/CxCardEngine.h"
#include "serial/CxSerialPort.h"
#include "testing/serial/SimCards.h"
#include "testing/serial/SimLine.h"
#include "testing/serial/SimReaders.h"

// Reaches the engine's internal steps.
struct CxEngineAccess {
  static bool Pulse(CxCardEngine& e, int code) { return e.PulseCode(code); }
};

struct SerialRig {
  sim::SimLine line;
  CxSerialPort port{&line.context};
  CxCardEngine engine;

  explicit SerialRig(sim::Device* device, int option = 0, bool keepUp = false, bool stay9600 = false) {
    line.Attach(device);
    int code = -1;
    open = port.PortOpen("COM1", code);
    engine.EngineInit(&port, option, keepUp, stay9600);
  }
  int Detect(int allowed = 0, int attempt = 0) {
    int kind = -1;
    detected = engine.EngineDetectReader(allowed, kind, attempt);
    return kind;
  }
  // Reset as the handle interface does it: probe, power on.
  bool PowerOn() { return engine.EngineProbeReader() && engine.EnginePowerOn(); }
  std::vector<uint8_t> Exchange(std::vector<uint8_t> apdu, bool* ok = nullptr,
                                uint32_t room = CxCardEngine::kBlockRoom) {
    std::vector<uint8_t> r(room);
    uint32_t n = room;
    bool result = engine.EngineExchange(apdu.data(), static_cast<uint32_t>(apdu.size()), r.data(), n);
    if (ok) *ok = result;
    if (result)
      r.resize(n);
    else
      r.clear();
    return r;
  }
  uint64_t Now() const { return line.Now(); }

  bool open = false;
  bool detected = false;
};

inline std::vector<uint8_t> Sw(std::vector<uint8_t> data, uint8_t a, uint8_t b) {
  data.push_back(a);
  data.push_back(b);
  return data;
}
