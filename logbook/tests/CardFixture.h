// A virtual card in a terminal double, a recording UI, a clean session.
#pragma once

#include <gtest/gtest.h>

#include "appcore/Log.h"
#include "logbook/Cardfunc.h"
#include "logbook/Cardos.h"
#include "logbook/Fbdef.h"
#include "logbook/tests/CardTestSupport.h"
#include "testing/logbookcard/CardImageBuilder.h"

namespace cardtest {

class CardFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    term = new CardTerminalDouble(card);
    Cardterm::CardTerminal = term;
    ui.Bind();
    Cardfunc::ClearFileCache();
    Cardfunc::PollCountdown = 1000;
    Cardos::State = {};
    Cardfunc::CardChanged = false;
    Fbdef::anzfiles = 0;
    Log::ResetForTests();
    Sysutils::SetClock(clock);
  }
  void TearDown() override {
    Sysutils::SetClock(nullptr);
    delete Cardterm::CardTerminal;
    Cardterm::CardTerminal = nullptr;
    Cardui::Unbind();
    UnloadLanguage();
    Log::ResetForTests();
  }
  // The terminal reports the card and connects it with T=1.
  void Connect() { term->PollState(); }
  void Use(const std::vector<std::vector<uint8_t>>& files) {
    card.SetImage(mxtest::JoinFiles(files));
  }

  mxtest::VirtualLogbookCard card{0xC806, 0};
  CardTerminalDouble* term = nullptr;
  std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
  UiRecorder ui;
};

}  // namespace cardtest
