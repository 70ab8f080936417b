// The shell namespace model on the shell under Wine, over a temporary
// folder tree: identifier lists against shell32's own list functions,
// display names, the detail columns from the folder-2 interface and from
// the file system (a 5 GiB sparse file, a file gone since the listing),
// renaming, and the change notifier's worker (changes reach the handler in
// the GUI thread, prompt destruction, no threads or handles left behind).
#include "skin/composite/acShellCtrlsWin.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "classlib/rtl/SysUtils.h"
#include "classlib/win/Forms.h"
#include "skin/core/Acntutils.h"
#include "testing/skintest/SkinWinTest.h"

namespace shellctrlswin_test {

using namespace Acshellctrls;

// Copies n raw bytes out of an identifier list, so that two lists in different memory can be
// compared by value. The sizes passed in count the closing two-byte terminator, so a missing or
// misplaced end shows as a difference too.
std::vector<uint8_t> Bytes(LPCITEMIDLIST p, size_t n) {
  const auto* b = reinterpret_cast<const uint8_t*>(p);
  return {b, b + n};
}

// Makes an empty file, or empties an existing one. The handle is closed at once because the share
// mode 0 would keep others from opening, renaming or deleting the file. A failed ASSERT leaves
// only this function; the calling test runs on.
void Touch(const std::string& name) {
  HANDLE f = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE) << name;
  CloseHandle(f);
}

// A temporary folder tree: a\b\c\d, files one.txt and two.dat.
class ShellTree : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureStarted();
    root = skintest::TempDir("shellctrls");
    // CreateDirectoryA makes one level at a time, so each parent has to stand before its child in
    // this list.
    for (const char* d : {"\\a", "\\a\\b", "\\a\\b\\c", "\\a\\b\\c\\d"})
      CreateDirectoryA((root + d).c_str(), nullptr);
    Touch(root + "\\one.txt");
    Touch(root + "\\two.dat");
    // Tests overwrite single seams (FileExists, MajorVersion, ShellExecuteEx,
    // WithholdDetailInterfaces). The whole record is kept here and put back in TearDown, which
    // also runs after a failed ASSERT, so no replacement reaches the next test.
    saved = Seams();
  }
  void TearDown() override { Seams() = saved; }
  // Gives the absolute identifier list of a path; the caller disposes of it. The path is widened
  // byte by byte, which is right for plain ASCII names only. A path that does not parse fails the
  // test without ending it, and the answer stays null.
  PItemIDList Parse(const std::string& path) {
    std::wstring w(path.begin(), path.end());
    PItemIDList id = nullptr;
    ULONG eaten = 0;
    EXPECT_HRESULT_SUCCEEDED(DesktopFolderItem()->ShellFolder()->ParseDisplayName(nullptr, nullptr, w.data(),
                                                                                  &eaten, &id, nullptr))
        << path;
    return id;
  }
  // The item of a path with its parent folder's item as parent.
  TacShellFolder* Item(const std::string& path) {
    // The list serves only to build the item and is released right after. The item belongs to the
    // caller; the tests put it in a unique_ptr.
    PItemIDList abs = Parse(path);
    TacShellFolder* r = CreateRootFromPIDL(abs);
    DisposePIDL(abs);
    return r;
  }
  std::string root;
  TacShellSeams saved;
};

// Each list function of the model runs beside its shell32 counterpart on the same input, and the
// results have to match byte for byte. PidlSame is used where only the folder, not the memory or
// the bytes, has to agree.
TEST_F(ShellTree, ListsAgreeWithShell32) {
  PItemIDList deep = Parse(root + "\\a\\b\\c");
  PItemIDList file = Parse(root + "\\one.txt");
  ASSERT_TRUE(deep && file);
  EXPECT_EQ(PidlByteSize(deep), ILGetSize(deep));

  PItemIDList dup = PidlDuplicate(deep);
  PItemIDList clone = ILClone(deep);
  EXPECT_EQ(Bytes(dup, PidlByteSize(dup)), Bytes(clone, ILGetSize(clone)));

  // PidlLastItem answers a list of its own, which is disposed of at the end. ILFindLastID answers
  // a pointer into file, so shellLast is never freed and is good only while file lives.
  PItemIDList last = PidlLastItem(file);
  LPITEMIDLIST shellLast = ILFindLastID(file);
  EXPECT_EQ(Bytes(last, PidlByteSize(last)), Bytes(shellLast, ILGetSize(shellLast)));

  PItemIDList joined = PidlJoin(deep, last);
  PItemIDList combined = ILCombine(deep, last);
  EXPECT_EQ(Bytes(joined, PidlByteSize(joined)), Bytes(combined, ILGetSize(combined)));

  // Both copies lose their last item and now name a\b, the parent of deep. The shortened clone is
  // the expected parent in the ancestor check below.
  PidlRemoveLast(dup);
  ILRemoveLastID(clone);
  EXPECT_EQ(Bytes(dup, PidlByteSize(dup)), Bytes(clone, ILGetSize(clone)));

  // The last ancestor is the parent; the shell finds it the same folder.
  TacPidlList* ancestors = PidlAncestors(deep);
  ASSERT_FALSE(ancestors->empty());
  // The first ancestor is the desktop, whose list holds no item: the two bytes are the terminator
  // alone.
  EXPECT_EQ(PidlByteSize(ancestors->front()), 2u);
  EXPECT_TRUE(PidlSame(ancestors->back(), clone));
  FreePidlList(ancestors);

  // Parsed twice: other memory, the same folder.
  PItemIDList again = Parse(root + "\\a\\b\\c");
  EXPECT_NE(again, deep);
  EXPECT_TRUE(PidlSame(again, deep));
  EXPECT_FALSE(PidlSame(again, file));

  // Lists made by the model go back through DisposePIDL, those made by shell32 through ILFree.
  for (PItemIDList p : {deep, file, dup, last, joined, again}) DisposePIDL(p);
  ILFree(clone);
  ILFree(combined);
}

TEST_F(ShellTree, ItemsNamesAndAttributes) {
  std::unique_ptr<TacShellFolder> folder(Item(root + "\\a"));
  std::unique_ptr<TacShellFolder> file(Item(root + "\\one.txt"));
  EXPECT_TRUE(Sysutils::SameText(folder->PathName(), root + "\\a"));
  EXPECT_EQ(folder->DisplayName(seSystem), "a");
  EXPECT_TRUE(folder->IsFolder());
  EXPECT_TRUE(folder->IsFileFolder());
  EXPECT_FALSE(folder->IsFile());
  EXPECT_TRUE(folder->SubFolders());
  EXPECT_TRUE(folder->Properties().Contains(fpFileSystem));
  EXPECT_EQ(folder->Level(), 0) << "the desktop item has no ancestors";

  EXPECT_TRUE(file->IsFile());
  EXPECT_FALSE(file->IsFolder());
  EXPECT_FALSE(file->SubFolders());
  EXPECT_TRUE(file->Capabilities().Contains(fcCanRename));
  // The shell shows the extension here: seHide cuts it, seShow keeps it.
  EXPECT_EQ(file->DisplayName(seSystem), "one.txt");
  EXPECT_EQ(file->DisplayName(seHide), "one");
  EXPECT_EQ(file->DisplayName(seShow), "one.txt");
  // Without the file on the file-existence seam the name stays as shown.
  Seams().FileExists = [](const AnsiString&) { return false; };
  EXPECT_EQ(file->DisplayName(seHide), "one.txt");
  // ".zip" decides without the shell.
  EXPECT_FALSE(folder->IsFolder("x.ZIP", false));
  // The item asked is the folder "a", yet the answer follows the name passed in. With false
  // "x.zip" is a file, with true it is a folder, and "x.ZIP" above shows that case does not
  // matter.
  EXPECT_TRUE(folder->IsFile("x.zip", false));
  EXPECT_TRUE(folder->IsFolder("x.zip", true));

  // Without a parent folder there is nobody to ask for the name; the answer is this fixed text,
  // not an exception.
  EXPECT_EQ(GetDisplayName(nullptr, file->RelativeID(), 0, seSystem), "parentfolder = nil");
}

TEST_F(ShellTree, RootNames) {
  TacRoot text = root + "\\a";
  // The arguments are the old item, the old root's name and the wanted root. On success the old
  // item is handed over and the result takes its place in r. After an exception it is still the
  // caller's, which is why r can be passed again further down.
  TacShellFolder* r = RootFolderFromName(nullptr, "rfDesktop", text);
  ASSERT_NE(r, nullptr);
  EXPECT_TRUE(Sysutils::SameText(r->PathName(), root + "\\a"));
  // An unresolvable text shows the error and goes on with the old root.
  std::vector<std::string> shown;
  const Acntutils::TacMessageSink before = Acntutils::MessageSink();
  // The sink collects the text and answers 1 in place of a message box that would wait for a user.
  // It refers to the local vector, so the former sink returns before the first ASSERT that could
  // leave the test.
  Acntutils::SetMessageSink([&](const std::string& t, Acntutils::TacMsgKind, int) {
    shown.push_back(t);
    return 1;
  });
  const std::string bad = root + "\\missing\\x";
  text = bad;
  r = RootFolderFromName(r, root + "\\a\\b", text);
  Acntutils::SetMessageSink(before);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "Error Setting Path : " + bad);
  // The wanted root is also an output: after the fallback it holds the old root's name, no longer
  // the bad one.
  EXPECT_EQ(text, root + "\\a\\b");
  EXPECT_TRUE(Sysutils::SameText(r->PathName(), root + "\\a\\b"));
  // Both unresolvable: raised, the old item kept by the caller.
  text = bad;
  EXPECT_THROW(RootFolderFromName(r, bad, text), Exception);
  text = "rfMyComputer";
  TacShellFolder* computer = RootFolderFromName(r, "", text);
  PItemIDList c = nullptr;
  // nFolder turns a root folder value into the number the shell knows the special folder by, so
  // the expected list comes from the shell itself.
  ASSERT_HRESULT_SUCCEEDED(SHGetSpecialFolderLocation(nullptr, nFolder[rfMyComputer], &c));
  EXPECT_TRUE(PidlSame(computer->AbsoluteID(), c));
  DisposePIDL(c);
  delete computer;
}

// A folder whose every name is a "::{" form, as a junction may answer: the
// name is asked once more with flags 0 and that answer stands.
struct TJunctionFolder : IShellFolder {
  // The flags of each name request, in the order they came.
  std::vector<DWORD> asked;
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // The object lives on the test's stack, so the reference count is a constant and a Release can
  // never destroy it.
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE ParseDisplayName(HWND, IBindCtx*, LPWSTR, ULONG*, PIDLIST_RELATIVE*,
                                             ULONG*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE EnumObjects(HWND, SHCONTF, IEnumIDList**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE BindToObject(PCUIDLIST_RELATIVE, IBindCtx*, REFIID, void**) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE BindToStorage(PCUIDLIST_RELATIVE, IBindCtx*, REFIID, void**) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE CompareIDs(LPARAM, PCUIDLIST_RELATIVE, PCUIDLIST_RELATIVE) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE CreateViewObject(HWND, REFIID, void**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetAttributesOf(UINT, PCUITEMID_CHILD_ARRAY, SFGAOF*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetUIObjectOf(HWND, UINT, PCUITEMID_CHILD_ARRAY, REFIID, UINT*, void**) override {
    return E_NOTIMPL;
  }
  // The one method that answers. STRRET_CSTR puts the text inside the caller's own record, so
  // there is no string to free afterwards.
  HRESULT STDMETHODCALLTYPE GetDisplayNameOf(PCUITEMID_CHILD, SHGDNF flags, STRRET* name) override {
    asked.push_back(flags);
    name->uType = STRRET_CSTR;
    std::strcpy(name->cStr, "::{20D04FE0-3AEA-1069-A2D8-08002B30309D}");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetNameOf(HWND, PCUITEMID_CHILD, LPCWSTR, SHGDNF, PITEMID_CHILD*) override {
    return E_NOTIMPL;
  }
};

TEST_F(ShellTree, AJunctionIsAskedOnceMore) {
  PItemIDList file = Parse(root + "\\one.txt");
  TJunctionFolder junction;
  EXPECT_EQ(GetDisplayName(&junction, PidlLastItem(file), SHGDN_INFOLDER, seSystem),
            "::{20D04FE0-3AEA-1069-A2D8-08002B30309D}");
  // First the caller's flags, then 0, and no more: the second answer has the "::{" form again but
  // does not lead to a third request, so such a folder cannot cause an endless loop.
  EXPECT_EQ(junction.asked, (std::vector<DWORD>{SHGDN_INFOLDER, SHGDN_NORMAL}));
  DisposePIDL(file);
}

TEST_F(ShellTree, DetailColumns) {
  std::unique_ptr<TacShellFolder> folder(Item(root));
  std::unique_ptr<TacShellFolder> file(Item(root + "\\one.txt"));
  // Bound by the published identifier: the folder gives its columns.
  ASSERT_NE(folder->GeTacShellFolder2(), nullptr);
  // Four columns are asked for, so details 1 to 4 can be read afterwards.
  file->LoadColumnDetails(folder.get(), nullptr, 4);
  EXPECT_EQ(file->DetailCount(), 4);
  EXPECT_NE(file->GetDetails(2), "");
  file->SetDetails(2, "x");
  EXPECT_EQ(file->GetDetails(2), "x");
  // Index 9 lies past the loaded details. The text is appended, not stored at 9 with a gap before
  // it, and so is read back at 5, right after the four loaded ones.
  file->SetDetails(9, "tail");
  EXPECT_EQ(file->GetDetails(5), "tail");
  std::unique_ptr<TacShellFolder> fresh(Item(root + "\\two.dat"));
  // Reading a detail of an item whose columns were never loaded raises.
  EXPECT_THROW(fresh->GetDetails(1), Exception);
}

TEST_F(ShellTree, FolderTwoFromVersionFiveOn) {
  EXPECT_TRUE(IsEqualIID(IID_acShellFolder2, IID_IShellFolder2));
  Seams().MajorVersion = 4;
  std::unique_ptr<TacShellFolder> old(Item(root));
  // A pointer that is not null beforehand shows that BindShellFolder2 itself clears the output
  // when the version is below 5.
  IShellFolder2* f2 = reinterpret_cast<IShellFolder2*>(1);
  BindShellFolder2(old->ShellFolder(), old->AbsoluteID(), nullptr, &f2);
  EXPECT_EQ(f2, nullptr);
  EXPECT_EQ(old->GetDetailInterface(), nullptr) << "no details interface under Wine either";
  Seams().MajorVersion = 5;
  // A new item is made for version 5, so that nothing the first one settled under version 4 plays
  // a part.
  std::unique_ptr<TacShellFolder> fresh(Item(root));
  EXPECT_NE(fresh->GetDetailInterface(), nullptr);
  EXPECT_EQ(fresh->GetDetailInterface(), static_cast<IUnknown*>(fresh->GeTacShellFolder2()));
}

struct TExecuteEx {
  // Static because Run has no object to write to. The copy is shallow: its pointers are good only
  // as long as the item that filled the record.
  static inline SHELLEXECUTEINFOA seen{};
  static BOOL Run(SHELLEXECUTEINFOA* Info) {
    seen = *Info;
    // Reports success without starting anything, which is what ExecuteDefault then answers.
    return TRUE;
  }
};

TEST_F(ShellTree, DefaultVerbRecord) {
  Seams().ShellExecuteEx = &TExecuteEx::Run;
  std::unique_ptr<TacShellFolder> file(Item(root + "\\one.txt"));
  EXPECT_TRUE(file->ExecuteDefault());
  EXPECT_EQ(TExecuteEx::seen.cbSize, sizeof(SHELLEXECUTEINFOA));
  EXPECT_EQ(TExecuteEx::seen.fMask, ULONG(SEE_MASK_INVOKEIDLIST));
  EXPECT_EQ(TExecuteEx::seen.nShow, SW_SHOW);
  // The record has to carry the item's own list, so the addresses are compared, not the contents.
  EXPECT_EQ(TExecuteEx::seen.lpIDList, static_cast<void*>(file->AbsoluteID()));
}

TEST_F(ShellTree, FileSystemColumnsWithoutTheDetailInterfaces) {
  const std::string big = root + "\\big.bin";
  HANDLE h = CreateFileA(big.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  LARGE_INTEGER at;
  // 5 * 2^30 = 5368709120 does not fit in 32 bits: a size read from the low half alone would come
  // out as 1073741824. The LL keeps the shift itself from overflowing an int.
  at.QuadPart = 5LL << 30;
  SetFilePointerEx(h, at, nullptr, FILE_BEGIN);
  // Moves the end of the file to the pointer, so the size is reached without writing any data.
  SetEndOfFile(h);
  CloseHandle(h);
  // Set before the items are made, so that they find no detail interface and LoadColumnDetails has
  // to take the columns from the file system.
  Seams().WithholdDetailInterfaces = true;
  std::unique_ptr<TacShellFolder> folder(Item(root));
  std::unique_ptr<TacShellFolder> file(Item(big));
  std::unique_ptr<TacShellFolder> sub(Item(root + "\\a"));
  EXPECT_EQ(folder->GetDetailInterface(), nullptr);
  file->LoadColumnDetails(folder.get(), nullptr, 5);
  EXPECT_EQ(file->GetDetails(1), "5368709120");
  EXPECT_EQ(file->GetDetails(2), ".bin");
  EXPECT_EQ(file->GetDetails(4), "32");
  sub->LoadColumnDetails(folder.get(), nullptr, 4);
  // A folder has no size here: the column shows -1, and the time column below is the date value -1
  // put through the same formatting function.
  EXPECT_EQ(sub->GetDetails(1), "-1");
  EXPECT_EQ(sub->GetDetails(3), Sysutils::DateTimeToStr(-1));
  // Gone between listing and painting: empty details, no error.
  std::unique_ptr<TacShellFolder> gone(Item(root + "\\two.dat"));
  // The item has to be made before the file is deleted, since a path that no longer exists would
  // not parse.
  ASSERT_TRUE(DeleteFileA((root + "\\two.dat").c_str()));
  EXPECT_NO_THROW(gone->LoadColumnDetails(folder.get(), nullptr, 4));
  EXPECT_EQ(gone->GetDetails(1), "");
  DeleteFileA(big.c_str());
}

TEST_F(ShellTree, RenameThroughTheShell) {
  std::unique_ptr<TacShellFolder> folder(Item(root));
  PItemIDList abs = Parse(root + "\\one.txt");
  // Built from the parent item and the last identifier, not through Item, so that the rename goes
  // through this very folder. The parent is declared first and therefore outlives the file item.
  auto file = std::make_unique<TacShellFolder>(folder.get(), PidlLastItem(abs), nullptr);
  DisposePIDL(abs);
  ASSERT_TRUE(file->Rename(L"renamed.txt"));
  EXPECT_NE(GetFileAttributesA((root + "\\renamed.txt").c_str()), INVALID_FILE_ATTRIBUTES);
  // The item follows its file: after the rename its path is the new one, without being made again.
  EXPECT_TRUE(Sysutils::SameText(file->PathName(), root + "\\renamed.txt"));
  // Onto an existing name the shell refuses.
  try {
    // two.dat comes from SetUp. A try block stands here in place of EXPECT_THROW because the
    // message, with the refused name in it, is checked as well.
    file->Rename(L"two.dat");
    ADD_FAILURE() << "rename onto an existing file";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Rename to two.dat failed");
  }
  EXPECT_TRUE(FolderHasItems(folder->ShellFolder(), ObjectTypeFlags({otFolders, otNonFolders})));
}

// ----- change notification

struct TChangeSink : TObject {
  int calls = 0;
  DWORD thread = 0;
  void Changed() {
    ++calls;
    thread = GetCurrentThreadId();
  }
};

// The same folder tree and seams under a test name of its own.
class Notifier : public ShellTree {};

TEST_F(Notifier, ReportsCreateRenameDeleteInTheGuiThread) {
  TChangeSink sink;
  auto* n = new TacShellChangeNotifier(nullptr);
  EXPECT_EQ(n->Thread(), nullptr) << "no handler, no worker";
  n->SetWatchSubTree(false);
  n->SetRoot(root);
  // Setting the handler is what starts the worker, so the root and the subtree option are set
  // before it.
  n->SetOnChange(System::MethodOf<&TChangeSink::Changed>(&sink));
  ASSERT_NE(n->Thread(), nullptr);
  ASSERT_TRUE(skintest::PumpUntil([&] { return n->Thread()->Running(); }, 2000));
  const struct {
    const char* what;
    std::function<void()> act;
  } steps[] = {
      {"create", [&] { Touch(root + "\\new.txt"); }},
      {"rename", [&] { MoveFileA((root + "\\new.txt").c_str(), (root + "\\newer.txt").c_str()); }},
      {"delete", [&] { DeleteFileA((root + "\\newer.txt").c_str()); }},
  };
  // The worker re-arms its watch only after the handler of the last report
  // ran; a change made before that may be dropped by the system, so each
  // change waits for the armed watch (however long a loaded machine keeps
  // the worker from running) and the bound counts from the change.
  const auto armed = [&] { return n->Thread()->Watching(); };
  for (const auto& s : steps) {
    ASSERT_TRUE(skintest::PumpUntil(armed)) << s.what;
    // Cleared only once the watch is armed, so that a late report of the step before is not taken
    // for this one. One change may bring several reports; at least one is required.
    sink.calls = 0;
    s.act();
    EXPECT_TRUE(skintest::PumpUntil([&] { return sink.calls > 0; }, 2000)) << s.what;
    // PumpUntil runs this thread's message loop, and the handler has to be called from there, not
    // from the worker.
    EXPECT_EQ(sink.thread, GetCurrentThreadId()) << s.what;
  }
  // Another folder: watched after the wake-up the options bring.
  n->SetRoot(root + "\\a");
  ASSERT_TRUE(skintest::PumpUntil(armed));
  sink.calls = 0;
  Touch(root + "\\a\\there.txt");
  EXPECT_TRUE(skintest::PumpUntil([&] { return sink.calls > 0; }, 2000));
  delete n;
}

TEST_F(Notifier, DestroyWhileWaitingJoinsPromptly) {
  TChangeSink sink;
  auto* n = new TacShellChangeNotifier(nullptr);
  n->SetRoot(root);
  n->SetOnChange(System::MethodOf<&TChangeSink::Changed>(&sink));
  ASSERT_TRUE(skintest::PumpUntil([&] { return n->Thread()->Running(); }, 2000));
  HANDLE thread = nullptr;
  // The notifier's own handle goes away with it. This second handle stays good after the delete,
  // and the right to wait on it is all it needs.
  ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), n->Thread()->Handle(), GetCurrentProcess(), &thread,
                              SYNCHRONIZE, FALSE, 0));
  const DWORD start = GetTickCount();
  delete n;
  // The unsigned difference stays right even if the tick count wraps round to 0 in between.
  EXPECT_LT(GetTickCount() - start, 1000u);
  // A wait of 0 ms only looks: the thread must have ended by the time delete returned. A longer
  // wait would hide a destructor that does not join.
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0) << "joined";
  CloseHandle(thread);
}

TEST_F(Notifier, MissingFolderEndsTheWorker) {
  TChangeSink sink;
  auto* n = new TacShellChangeNotifier(nullptr);
  n->SetRoot(root + "\\missing");
  n->SetOnChange(System::MethodOf<&TChangeSink::Changed>(&sink));
  // The thread object is still there after its thread has ended, so Finished can be asked.
  ASSERT_TRUE(skintest::PumpUntil([&] { return n->Thread()->Finished(); }, 2000));
  // An ended worker is not started again.
  n->SetRoot(root);
  Touch(root + "\\late.txt");
  // The absence of a report cannot be waited for. The pause gives a wrongly restarted worker time
  // to notice the file, and the Pump after it would deliver its report.
  Sleep(200);
  skintest::Pump();
  EXPECT_EQ(sink.calls, 0);
  delete n;
}

TEST_F(Notifier, CyclesLeaveThreadsAndHandles) {
  TChangeSink sink;
  int unjoined = 0;
  // One notifier from creation to destruction. It does not wait for Running, so the delete may
  // also meet a worker that has hardly started.
  auto cycle = [&] {
    auto* n = new TacShellChangeNotifier(nullptr);
    n->SetRoot(root);
    n->SetOnChange(System::MethodOf<&TChangeSink::Changed>(&sink));
    HANDLE thread = nullptr;
    DuplicateHandle(GetCurrentProcess(), n->Thread()->Handle(), GetCurrentProcess(), &thread, SYNCHRONIZE,
                    FALSE, 0);
    delete n;
    // Counted, not asserted, so that the remaining cycles still run. Had the handle not been
    // duplicated, the wait would fail and count as unjoined too.
    if (WaitForSingleObject(thread, 0) != WAIT_OBJECT_0) ++unjoined;
    CloseHandle(thread);
  };
  // The first cycles let the process open what it opens once and keeps. Only then is the base
  // count taken, so that 100 further cycles have to end on exactly the same number; one handle
  // lost per cycle would show as 100 more.
  for (int i = 0; i < 5; ++i) cycle();
  DWORD handlesBefore = 0;
  ASSERT_TRUE(GetProcessHandleCount(GetCurrentProcess(), &handlesBefore));
  for (int i = 0; i < 100; ++i) cycle();
  DWORD handlesAfter = 0;
  GetProcessHandleCount(GetCurrentProcess(), &handlesAfter);
  EXPECT_EQ(unjoined, 0) << "every worker ended with its notifier";
  EXPECT_EQ(handlesAfter, handlesBefore);
}

}  // namespace shellctrlswin_test
