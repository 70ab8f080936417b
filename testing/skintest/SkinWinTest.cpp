/*
 * Runs skinned windows under Wine: it prepares directories, pumps messages, and supplies small
 * controls and a form to skin. Each control owns a TsCommonData and offers it every message first;
 * the base class gets those for which CommonWndProc returns false. The form instead answers two
 * skin queries itself and hands WM_COPYDATA to its provider's manager. Two functions at the end
 * pick announcements and redraw switches out of a recorded message sequence, keeping their order.
 */
#include "testing/skintest/SkinWinTest.h"

#include "skin/core/sStyleSimplyWin.h"
#include "skin/core/sVclUtilsWin.h"

namespace skintest {

using Smessages::SM_ALPHACMD;

std::string SkinsDir() {
  // Wine maps drive Z: to the host's root, so /a/b becomes Z:\a\b.
  std::string s = "Z:" + std::string(MX_TEST_SKINS);
  for (char& c : s)
    if (c == '/') c = '\\';
  return s;
}

std::string SkinsPath(const std::string& rel) {
  return SkinsDir() + "\\" + rel;
}

std::string TempDir(const std::string& name) {
  char tmp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, tmp);
  std::string d = std::string(tmp) + "skincore-" + std::to_string(GetCurrentProcessId()) + "-" + name;
  // Leftovers of an earlier run go first.
  std::string cmd = d + '\0' + '\0';
  SHFILEOPSTRUCTA op{};
  op.wFunc = FO_DELETE;
  // The shell reads pFrom as a list of names closed by an empty one, hence the extra null
  // characters in cmd.
  op.pFrom = cmd.c_str();
  op.fFlags = FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;
  SHFileOperationA(&op);
  CreateDirectoryA(d.c_str(), nullptr);
  return d;
}

bool CopyTree(const std::string& from, const std::string& to) {
  CreateDirectoryA(to.c_str(), nullptr);
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA((from + "\\*").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return false;
  bool ok = true;
  do {
    std::string n = fd.cFileName;
    if (n == "." || n == "..") continue;
    // The copy stands left of && so that it still runs after an earlier failure; ok then reports
    // whether everything was copied.
    if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
      ok = CopyTree(from + "\\" + n, to + "\\" + n) && ok;
    else
      ok = CopyFileA((from + "\\" + n).c_str(), (to + "\\" + n).c_str(), FALSE) && ok;
  } while (FindNextFileA(h, &fd));
  FindClose(h);
  return ok;
}

void ActestFormTest::SetUp() {
  manager = new TsSkinManager(Forms::Application);
  manager->AfterConstruction();
  manager->SetSkinDirectory(SkinsDir());
  manager->SetSkinName("ACTEST");
  ASSERT_EQ(Sskinmanager::DefaultManager, manager);
  form = Forms::Create<TForm>(nullptr);
  form->SetBounds(0, 0, 300, 200);
}

void ActestFormTest::TearDown() {
  System::Free(form);
  System::Free(manager);
  Pump();
}

void Pump() {
  Forms::Application->ProcessMessages();
}

bool PumpUntil(const std::function<bool()>& done, DWORD ms) {
  // The unsigned difference survives the tick count's wrap: from 0xFFFFFFF0 to 0x10 it gives 32
  // ms.
  DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > ms) return false;
    // Waking at least every 50 ms lets done() notice a change that posts no message, such as a
    // thread's end.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    Pump();
  }
  return true;
}

namespace {
// Announcements a container passes on to its children itself.
bool PassesOn(uint16_t code) {
  return code == Smessages::accSkinLoaded || code == Smessages::accSkinUnloaded ||
         code == Smessages::accSkinRefresh || code == Smessages::accStopFade ||
         code == Smessages::accSectionRepaint;
}
}  // namespace

TTestPanel::TTestPanel(TComponent* owner, Integer kind) : TPanel(owner) {
  SkinData = new TsCommonData(this, true);
  SkinData->KindCode = kind;
  Scommondata::UpdateData(SkinData);
}
TTestPanel::~TTestPanel() {
  System::Free(SkinData);
}
void TTestPanel::WndProc(TMessage& m) {
  if (Scommondata::CommonWndProc(m, SkinData)) return;
  // Children hear the announcement before the panel's base class does; one that CommonWndProc has
  // fully handled never gets this far.
  if (m.Msg == SM_ALPHACMD && PassesOn(Smessages::AlphaCode(m.WParam))) Svclutils::AlphaBroadCast(this, m);
  TPanel::WndProc(m);
}

TTestButton::TTestButton(TComponent* owner) : TCustomControl(owner) {
  SkinData = new TsCommonData(this, true);
  SkinData->KindCode = 93;
  Scommondata::UpdateData(SkinData);
}
TTestButton::~TTestButton() {
  System::Free(SkinData);
}
void TTestButton::WndProc(TMessage& m) {
  if (Scommondata::CommonWndProc(m, SkinData)) return;
  TCustomControl::WndProc(m);
}

TTestGraphic::TTestGraphic(TComponent* owner) : TGraphicControl(owner) {
  SkinData = new TsCommonData(this, false);
  SkinData->KindCode = 92;
  Scommondata::UpdateData(SkinData);
}
TTestGraphic::~TTestGraphic() {
  System::Free(SkinData);
}
void TTestGraphic::WndProc(TMessage& m) {
  if (Scommondata::CommonWndProc(m, SkinData)) return;
  TGraphicControl::WndProc(m);
}

TTestSkinForm::TTestSkinForm(TComponent* owner) : TForm(owner, 1) {
  Sstylesimply::IntSkinForm(this);
}
TTestSkinForm::~TTestSkinForm() {
  Sstylesimply::IntUnSkinForm(this);
}
void TTestSkinForm::WndProc(TMessage& m) {
  if (m.Msg == SM_ALPHACMD) {
    uint16_t code = Smessages::AlphaCode(m.WParam);
    if (code == Smessages::accQueryProvider) {
      // The answer points into this form, so it must not be used after the form is freed.
      m.Result = reinterpret_cast<LRESULT>(&Provider);
      return;
    }
    if (code == Smessages::accQuerySkinned) {
      m.Result = 1;
      return;
    }
  }
  if (m.Msg == WM_COPYDATA) {
    Sskinmanager::ReceiveData(m, Provider.Manager);
    return;
  }
  TForm::WndProc(m);
}

// The lock receives pointers to the provider's own fields, so writes through them change the
// provider. For null or an object of another type the hook returns false and leaves the lock as it
// was.
void InstallProviderCalls() {
  Acskincalls::Calls.ProviderLock = [](TObject* p, TacProviderLock& lock) {
    auto* tp = dynamic_cast<TTestProvider*>(p);
    if (!tp) return false;
    lock.Manager = tp->Manager;
    lock.FormState = &tp->FormState;
    lock.InAnimation = &tp->InAnimation;
    return true;
  };
}

std::vector<Cmd> Announcements(const wintest::MsgSeq& seq, const std::string& who) {
  std::vector<Cmd> v;
  for (const auto& r : seq.Got())
    if (r.who == who && r.message == SM_ALPHACMD) {
      uint16_t code = Smessages::AlphaCode(r.wParam);
      // The update pair is recorded too, although a container does not pass it on.
      if (PassesOn(code) || code == Smessages::accUpdateBegun || code == Smessages::accUpdateEnded)
        v.push_back({code, r.lParam});
    }
  return v;
}

// A zero stands for redraw switched off and nonzero for on, so one off-and-on pair reads {0, 1}.
std::vector<WPARAM> SetRedraws(const wintest::MsgSeq& seq, const std::string& who) {
  std::vector<WPARAM> v;
  for (const auto& r : seq.Got())
    if (r.who == who && r.message == WM_SETREDRAW) v.push_back(r.wParam);
  return v;
}

}  // namespace skintest
