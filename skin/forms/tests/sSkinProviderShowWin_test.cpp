// What showing a skinned form talks to outside the form: the skin editor's
// handshake, and Windows asking the session to end while animations run.
#include "skin/forms/sSkinProviderWin.h"

#include <gtest/gtest.h>

#include <atomic>

#include "skin/core/sConst.h"
#include "skin/forms/sProviderRoute.h"
#include "testing/skinhost/SkinHost.h"

namespace {

// A stand-in of the skin editor: a window with the editor's title in a
// thread of its own, counting the announcements it gets.
class EditorStandIn {
 public:
  // answerAt: the announcement (1-based) answered 1, 0 never; hung: the
  // thread stops reading its messages once the window exists.
  EditorStandIn(int answerAt, bool hung) : answerAt_(answerAt), hung_(hung) {
    release_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ready_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    thread_ = CreateThread(nullptr, 0, Run, this, 0, nullptr);
    WaitForSingleObject(ready_, 10000);
  }
  ~EditorStandIn() {
    SetEvent(release_);
    if (wnd_) PostMessageA(wnd_, WM_CLOSE, 0, 0);
    WaitForSingleObject(thread_, 10000);
    CloseHandle(thread_);
    CloseHandle(release_);
    CloseHandle(ready_);
  }
  int Count() const { return count_; }
  HWND LastForm() const { return form_; }

 private:
  static LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    auto* self = reinterpret_cast<EditorStandIn*>(GetWindowLongPtrA(w, GWLP_USERDATA));
    if (m == 0xA400 && wp == 3 && self) {
      int n = ++self->count_;
      self->form_ = reinterpret_cast<HWND>(lp);
      return self->answerAt_ && n >= self->answerAt_ ? 1 : 0;
    }
    if (m == WM_CLOSE) {
      DestroyWindow(w);
      return 0;
    }
    if (m == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcA(w, m, wp, lp);
  }
  static DWORD WINAPI Run(void* arg) {
    auto* self = static_cast<EditorStandIn*>(arg);
    WNDCLASSA wc{};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "EditorStandIn";
    RegisterClassA(&wc);
    self->wnd_ = CreateWindowExA(0, "EditorStandIn", "Vellumark Skin Editor", WS_POPUP, 0, 0, 10, 10, nullptr,
                                 nullptr, wc.hInstance, nullptr);
    SetWindowLongPtrA(self->wnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    SetEvent(self->ready_);
    if (self->hung_) WaitForSingleObject(self->release_, INFINITE);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
    return 0;
  }
  int answerAt_;
  bool hung_;
  std::atomic<int> count_{0};
  std::atomic<HWND> form_{nullptr};
  HWND wnd_ = nullptr;
  HANDLE thread_ = nullptr;
  HANDLE release_ = nullptr;
  HANDLE ready_ = nullptr;
};

class ProviderShow : public ::testing::Test {
 protected:
  void SetUp() override {
    manager = Skinhost::MakeManager();
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(Forms::Application->MainForm(), nullptr);
  }
  void TearDown() override {
    Skinhost::FreeScene(scene);
    System::Free(manager);
    Sconst::acPreviewNeeded = false;
    Sconst::acPreviewHandle = nullptr;
    Sconst::acAnimCount = 0;
    Sconst::FadingForbidden = false;
  }
  // A skinned form that shows asking for the preview (as a program started
  // with "/acpreview" does).
  void ShowAskingForPreview(bool first = true) {
    scene = Skinhost::MakeScene(*Skinhost::FindScene("sizeable"), false, TRect(30, 30, 330, 230));
    scene.Form->HandleNeeded();
    Sconst::acPreviewNeeded = true;
    if (first) Sconst::acPreviewHandle = nullptr;
    scene.Form->Show();
    Skinhost::Pump();
  }
  TsSkinManager* manager = nullptr;
  Skinhost::TScene scene;
};

}  // namespace

TEST_F(ProviderShow, EditorHandshake) {
  struct Case {
    const char* what;
    bool editor;
    int answerAt;
    bool hung;
    int announcements;
  };
  const Case cases[] = {
      {"no editor", false, 0, false, 0},
      {"answers the third", true, 3, false, 3},
      {"never answers", true, 0, false, Sproviderroute::PreviewAttempts},
      // The one announcement times out undelivered; the form shows anyway.
      {"hung", true, 0, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditorStandIn* ed = c.editor ? new EditorStandIn(c.answerAt, c.hung) : nullptr;
    ShowAskingForPreview();
    EXPECT_TRUE(IsWindowVisible(scene.Form->Handle()));
    EXPECT_EQ(Sconst::acPreviewHandle, scene.Form->Handle());
    EXPECT_FALSE(Sconst::acPreviewNeeded);
    if (ed) {
      EXPECT_EQ(ed->Count(), c.announcements);
      if (c.announcements) {
        EXPECT_EQ(ed->LastForm(), scene.Form->Handle());
      }
    }
    delete ed;
    Skinhost::FreeScene(scene);
    // Announced once: a second form shown later asks nobody.
    EditorStandIn again(1, false);
    ShowAskingForPreview(false);
    EXPECT_EQ(again.Count(), 0);
    Skinhost::FreeScene(scene);
  }
}

TEST_F(ProviderShow, EndOfSessionDoesNotWaitForeverForAnimations) {
  scene = Skinhost::MakeScene(*Skinhost::FindScene("sizeable"), true, TRect(30, 30, 330, 230));
  // An animation that never ends.
  Sconst::acAnimCount = 1;
  LRESULT r = SendMessageA(scene.Form->Handle(), WM_QUERYENDSESSION, 0, 0);
  EXPECT_TRUE(Sconst::FadingForbidden);
  EXPECT_NE(r, 0);  // the form agrees to end
}
