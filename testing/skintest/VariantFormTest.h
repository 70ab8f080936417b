// The fixture of the window tests on one generated skin variant: a manager
// on the variant (Skinhost::MakeManager) and a shown form at the bounds the
// test asks for, both freed after the test. Header only: the programs that
// include it link the skinhost library.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "classlib/win/Forms.h"
#include "skin/core/sSkinManagerWin.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/skintest/SkinWinTest.h"

namespace skintest {

class VariantFormTest : public ::testing::Test {
 protected:
  VariantFormTest(std::string skin, Integer left, Integer top, Integer width, Integer height)
      : skin_(std::move(skin)), bounds_{left, top, width, height} {}
  void SetUp() override {
    manager = Skinhost::MakeManager(skin_);
    ASSERT_NE(manager, nullptr);
    form = Forms::Create<TForm>(nullptr);
    form->SetBounds(bounds_[0], bounds_[1], bounds_[2], bounds_[3]);
    form->Show();
  }
  // A fixture freeing more first frees the form itself and sets it null.
  void TearDown() override {
    System::Free(form);
    form = nullptr;
    System::Free(manager);
    manager = nullptr;
    Pump();
  }

  TsSkinManager* manager = nullptr;
  TForm* form = nullptr;

 private:
  std::string skin_;
  Integer bounds_[4];
};

}  // namespace skintest
