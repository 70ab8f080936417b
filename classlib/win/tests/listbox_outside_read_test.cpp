// List boxes read from another process, wide and ANSI, with lines longer
// than the system's conversion buffers: the program goes on and each line
// comes back whole, to the reader and to the program itself.
#include <gtest/gtest.h>

#include <string>

#include "classlib/win/Forms.h"
#include "classlib/win/StdCtrls.h"
#include "testing/wintest/OutsideListReader.h"
#include "testing/wintest/SelfProcess.h"
#include "testing/wintest/WinTestUtil.h"

namespace {

using outsidelist::AnsiLine;

class ListBoxOutsideRead : public testing::Test {
 protected:
  void SetUp() override {
    form = Forms::Create<TForm>(nullptr);
    form->SetBounds(30, 30, 300, 220);
    list = new TListBox(form);
    list->SetParent(form);
    list->SetBounds(0, 0, 280, 180);
    for (size_t n : kLengths) list->Items()->Add(AnsiLine(n));
    form->Show();
    wintest::Pump();
  }
  void TearDown() override {
    System::Free(form);
    wintest::Pump();
  }
  // Around the 255 characters a language file's listing lines reach, and
  // far past any fixed buffer.
  static constexpr size_t kLengths[] = {255, 256, 4000};
  TForm* form = nullptr;
  TListBox* list = nullptr;
};

int ReadFromOutside(HWND list, size_t index, size_t length, const char* flavour) {
  const std::string args = std::string(outsidelist::kReadListSwitch) + " " +
                           std::to_string(reinterpret_cast<uintptr_t>(list)) + " " + std::to_string(index) +
                           " " + std::to_string(length) + " " + flavour;
  // A process that could not start (a busy machine) is tried once more.
  const int rc = wintest::RunSelf(args);
  return rc == -1 ? wintest::RunSelf(args) : rc;
}

TEST_F(ListBoxOutsideRead, EveryLineComesBackWholeToTheReaderAndToTheProgram) {
  for (const char* flavour : {"W", "A"})
    for (size_t i = 0; i < std::size(kLengths); ++i) {
      SCOPED_TRACE(std::string(flavour) + " read of " + std::to_string(kLengths[i]) + " characters");
      EXPECT_EQ(ReadFromOutside(list->Handle(), i, kLengths[i], flavour), outsidelist::rrWhole);
      EXPECT_EQ(list->Items()->Get(static_cast<Integer>(i)), AnsiLine(kLengths[i]));
    }
}

TEST_F(ListBoxOutsideRead, ALineThatIsNotThereIsAnErrorForEitherFlavour) {
  const auto n = static_cast<WPARAM>(std::size(kLengths));
  wchar_t wide[8] = {};
  char ansi[8] = {};
  EXPECT_EQ(SendMessageW(list->Handle(), LB_GETTEXTLEN, n, 0), LB_ERR);
  EXPECT_EQ(SendMessageW(list->Handle(), LB_GETTEXT, n, reinterpret_cast<LPARAM>(wide)), LB_ERR);
  EXPECT_EQ(SendMessageA(list->Handle(), LB_GETTEXTLEN, n, 0), LB_ERR);
  EXPECT_EQ(SendMessageA(list->Handle(), LB_GETTEXT, n, reinterpret_cast<LPARAM>(ansi)), LB_ERR);
}

TEST_F(ListBoxOutsideRead, TheProgramsOwnReadsKeepLongLinesWholeAcrossANewWindow) {
  list->Items()->Add(AnsiLine(5000));
  list->RecreateWnd();
  form->Show();
  ASSERT_EQ(list->Items()->Count(), 4);
  for (size_t i = 0; i < std::size(kLengths); ++i)
    EXPECT_EQ(list->Items()->Get(static_cast<Integer>(i)), AnsiLine(kLengths[i]));
  EXPECT_EQ(list->Items()->Get(3), AnsiLine(5000));
}

}  // namespace
