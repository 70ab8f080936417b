/*
 * Shows the contents of one shell folder as the rows of a virtual list: the control holds only a
 * count and asks for each row's text and icon when it needs them. A new root, given as a text or
 * an identifier list, goes through RootChanged, which passes it to the linked tree and combo box,
 * rebuilds the rows and, in report style, the columns. While that runs, updating_ turns away calls
 * the linked views make back. Rows point to the root item as their parent, so replacing the root
 * must be followed by Populate. Change reports are posted to the window, as a refresh destroys the
 * notifier that sent them.
 */
#include "skin/composite/acShellListViewWin.h"

#include <algorithm>
#include <string>

#include "classlib/rtl/Exceptions.h"
#include "classlib/rtl/SysUtils.h"
#include "classlib/rtl/TypInfo.h"
#include "classlib/win/Forms.h"
#include "classlib/win/Menus.h"
#include "classlib/win/PublishFamilies.h"
#include "skin/composite/SkinCompositeHelpersWin.h"
#include "skin/controls/sComboBoxesWin.h"
#include "skin/hooks/acEditWndWin.h"
#include "skin/hooks/acScrollWin.h"

using namespace Acshellctrls;
using Skincompositehelpers::THourGlass;

namespace {

// A missing path gives INVALID_FILE_ATTRIBUTES, which has every bit set, so it is ruled out before
// the directory bit is tested. A plain file of that name counts as no directory.
bool DirectoryThere(const AnsiString& Path) {
  const DWORD a = GetFileAttributesA(Path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

TacCustomShellListView::TacCustomShellListView(TComponent* AOwner) : TsCustomListView(AOwner) {
  SetOwnerData(true);
  SetHideSelection(false);
  SHFILEINFOA sfi{};
  // With SHGFI_SYSICONINDEX the return value is the system's own image list and sfi is of no
  // interest. The lists are shared with the system, so the destructor leaves them alone; CreateWnd
  // hands them to the window.
  smallImages_ = reinterpret_cast<HIMAGELIST>(
      SHGetFileInfoA("C:\\", 0, &sfi, sizeof sfi, SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
  largeImages_ =
      reinterpret_cast<HIMAGELIST>(SHGetFileInfoA("C:\\", 0, &sfi, sizeof sfi, SHGFI_SYSICONINDEX));
}

TacCustomShellListView::~TacCustomShellListView() {
  // The notifier goes first, as its change event is bound to this object.
  System::FreeAndNil(notifier_);
  delete rootFolder_;
  rootFolder_ = nullptr;
  ClearFolders();
}

void TacCustomShellListView::InitControl(bool) {}

// folders_ and rowIsFolder_ share the row number as index and must be emptied and filled together.
// Pointers got from GetFolder or SelectedFolder are dead after this call. The icon places go too,
// so a refill asks the system for its icons again.
void TacCustomShellListView::ClearFolders() {
  for (TacShellFolder* f : folders_) delete f;
  folders_.clear();
  rowIsFolder_.clear();
  namesLeadCaptions_ = false;
  for (auto& places : iconsByPlace_) places.clear();
}

// A file's caption in a file-system folder is its name in the folder,
// without the extension when the system hides it, so never more than a
// prefix of that name (the extension rules of ShowExt keep that too). A
// folder may show a localised name, and so may any item of a folder with
// a desktop.ini; other namespaces name their items freely.
bool TacCustomShellListView::NamesLeadCaptions() const {
  if (!rootFolder_ || !rootFolder_->Properties().Contains(fpFileSystem)) return false;
  const AnsiString path = rootFolder_->PathName();
  // Namespace items without a path of their own parse to an empty text or to one starting with
  // "::"; there is no directory to look for a desktop.ini in.
  if (path.empty() || path.compare(0, 2, "::") == 0) return false;
  return GetFileAttributesA((Sysutils::IncludeTrailingPathDelimiter(path) + "desktop.ini").c_str()) ==
         INVALID_FILE_ATTRIBUTES;
}

void TacCustomShellListView::Loaded() {
  TsCustomListView::Loaded();
  // During loading SetAutoRefresh only stores the value. Calling it again here puts the stored
  // value into effect, provided there is a root folder by now.
  SetAutoRefresh(autoRefresh_);
}

// ReadOnly and HideSelection are published True but constructed False: a
// form file leaves out a True, so the first reading starts from it.
void TsShellListView::ReadState(TReader* Reader) {
  // An inherited form is read once for each ancestor. Setting the two properties on a later
  // reading would undo a False that an earlier one had read.
  if (!readFromForm_) {
    readFromForm_ = true;
    SetReadOnly(true);
    SetHideSelection(true);
  }
  TacCustomShellListView::ReadState(Reader);
}

// Only the link is dropped here. SetComboBox and SetTreeView also tell the old view, which cannot
// be done with one that is being destroyed.
void TacCustomShellListView::Notification(TComponent* AComponent, TOperation Operation) {
  TsCustomListView::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (combo_.Is(AComponent)) combo_ = nullptr;
  if (tree_.Is(AComponent)) tree_ = nullptr;
}

// Replaces the root item only; the rows still have the deleted item as parent until the caller
// runs RootChanged. The new item is made before the old one is deleted, so an exception leaves the
// old root in place.
void TacCustomShellListView::CreateRoot(bool Quiet) {
  if (ComponentState().Contains(csLoading) || DontFoldersGenerate) return;
  if (Quiet) {
    // Making the window: a root that names no folder shows no rows, and the
    // Root the form gave stays.
    TacShellFolder* folder = RootFolderOrNull(root_);
    delete rootFolder_;
    rootFolder_ = folder;
    return;
  }
  // RootFolderFromName may write the old text back into root_, so the text asked for is kept to
  // tell a failure from a success.
  const TacRoot asked = root_;
  TacShellFolder* fresh = RootFolderFromName(nullptr, oldRoot_, root_);
  // A text that failed gave the old text back: the rows shown have the old
  // root item as their parent, so it stays.
  if (rootFolder_ && root_ != asked) {
    delete fresh;
    return;
  }
  delete rootFolder_;
  rootFolder_ = fresh;
}

// Rebuilds every row from the root folder. The count is set to 0 before the items are freed and to
// its new value only once folders_ is in its final order, so the control does not count rows that
// have nothing behind them.
void TacCustomShellListView::Populate() {
  if ((ComponentState().Contains(csLoading) && !HandleAllocated()) || DontFoldersGenerate) return;
  SkinData()->BeginUpdate();
  Items()->BeginUpdate();
  try {
    if (!ComponentState().Contains(csDestroying)) Items()->SetCount(0);
    ClearFolders();
    THourGlass cursor;
    // Without a root, a folder interface or an enumerator the list stays empty. EnumObjects may
    // succeed with S_FALSE and give no enumerator, hence the separate test of en. The window
    // handle is the owner for any prompt the shell shows meanwhile.
    IShellFolder* folder = rootFolder_ ? rootFolder_->ShellFolder() : nullptr;
    TacIntf<IEnumIDList> en;
    if (folder &&
        SUCCEEDED(folder->EnumObjects(Forms::Application ? Forms::Application->Handle() : nullptr,
                                      ObjectTypeFlags(objectTypes_), en.Out())) &&
        en) {
      std::vector<AnsiString> words;
      // Splits the mask at semicolons. "*.txt;*.doc" has 11 characters: the first turn takes 0 to
      // 5 and moves to 6, the second finds no semicolon, takes 6 to 11 and moves to 12, which ends
      // the loop. Empty parts are dropped, so a mask of ";" filters nothing. Spaces are not
      // trimmed and belong to the pattern.
      for (size_t at = 0; at <= mask_.size();) {
        const size_t end = std::min(mask_.find(';', at), mask_.size());
        if (end > at) words.push_back(mask_.substr(at, end - at));
        at = end + 1;
      }
      PItemIDList id = nullptr;
      ULONG fetched = 0;
      while (en->Next(1, &id, &fetched) == S_OK && fetched == 1) {
        // The item's IsFolder (shell decides), asked once. Only a folder
        // has a folder of its own to bind: a file's bind fails after four
        // calls to the shell, which took most of the listing's time.
        SFGAOF attributes = SFGAO_FOLDER;
        LPCITEMIDLIST one = id;
        // The attributes word carries the question in and the answer out. It still holds the
        // question if the call fails, so the result is tested before the bit.
        const bool isFolder =
            SUCCEEDED(folder->GetAttributesOf(1, &one, &attributes)) && (attributes & SFGAO_FOLDER);
        TacIntf<IShellFolder> child;
        if (isFolder) BindChildFolder(folder, id, nullptr, child.Out());
        // The item copies the identifier list and takes its own reference on the child folder, so
        // the enumerator's list can be freed at once and child released at the end of the turn.
        // For a file the child is null.
        auto* item = new TacShellFolder(rootFolder_, id, child.Get());
        DisposePIDL(id);
        id = nullptr;
        // Folders pass whatever the mask says, so one can still navigate: with "*.txt" a folder
        // Docs is listed and a file a.doc is not.
        bool accept = isFolder || words.empty();
        if (!accept) {
          // The mask is matched against the seShow form of the name, whatever form showExt_ gives
          // the rows.
          const AnsiString name = item->DisplayName(seShow);
          for (const AnsiString& w : words)
            if (G_ValidateWildText(name, w, '?', '*')) accept = true;
        }
        // The handler is called for items the mask refused as well. A refused item is deleted just
        // below, so a handler must not keep the pointer.
        if (OnAddFolder) OnAddFolder(this, item, accept);
        if (accept) {
          folders_.push_back(item);
          rowIsFolder_.push_back(isFolder);
        } else {
          delete item;
        }
      }
      if (sorted_) {
        // Folders first, then the shell's order.
        std::vector<std::pair<bool, TacShellFolder*>> keyed;
        // The folder flag travels with its item through the sort, so that both arrays can be
        // written back in step.
        for (size_t i = 0; i < folders_.size(); ++i) keyed.emplace_back(rowIsFolder_[i], folders_[i]);
        std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
          // CompareIDs returns the order as a signed number in the low 16 bits of the HRESULT. For
          // "less" these are 0xFFFF: as a short that is -1, without the cast it would be 65535 and
          // read as "greater".
          const int shell =
              short(HRESULT_CODE(folder->CompareIDs(0, a.second->RelativeID(), b.second->RelativeID())));
          return CompareFoldersFirst(a.first, b.first, shell) < 0;
        });
        for (size_t i = 0; i < keyed.size(); ++i) {
          rowIsFolder_[i] = keyed[i].first;
          folders_[i] = keyed[i].second;
        }
      }
      // Worked out once for each fill, so that a search does not touch the disk for every row. It
      // comes after ClearFolders, which resets it.
      namesLeadCaptions_ = NamesLeadCaptions();
      Items()->SetCount(Integer(folders_.size()));
    }
  } catch (...) {
    // Both BeginUpdate calls are undone on this path too, the inner one first; otherwise the list
    // would stay frozen after an exception.
    Items()->EndUpdate();
    SkinData()->EndUpdate(false);
    throw;
  }
  Items()->EndUpdate();
  SkinData()->EndUpdate(false);
}

// Fills the control's row on demand. A row number outside folders_ is answered with true and the
// item left untouched, which can happen while the count and the array are being changed.
bool TacCustomShellListView::OwnerDataFetch(TListItem* Item, TItemRequest Request) {
  const Integer i = Item->Index();
  if (i < 0 || i >= FolderCount()) return true;
  TacShellFolder* f = folders_[size_t(i)];
  Item->SetCaption(f->DisplayName(showExt_));
  if (Request.Contains(irImage)) Item->SetImageIndex(RowImage(f, ViewStyle() == vsIcon));
  if (ViewStyle() == vsReport && rootFolder_) {
    const Integer count = Columns()->Count();
    // The details must be loaded before GetDetails is asked for them. Column 0 is the caption, so
    // with four columns the details 1 to 3 become the subitems 0 to 2.
    f->LoadColumnDetails(rootFolder_, HandleAllocated() ? Handle() : nullptr, count);
    Item->SubItems()->Clear();
    for (Integer c = 1; c < count; ++c) Item->SubItems()->Add(f->GetDetails(c));
  }
  return true;
}

// The system's icon index of an item costs milliseconds under Wine (the
// item's folder is bound afresh from the desktop down); the place its icon
// comes from is asked of the folder shown, which is at hand. Items of one
// place (the files of one type) get the index the first of them got. A
// place the shell says is no file or not to be kept is asked every time.
Integer TacCustomShellListView::RowImage(TacShellFolder* Item, bool Large) {
  if (Item->ImageKept(Large)) return Item->ImageIndex(Large);
  static const IID kIID_IExtractIconW = {0x000214FA, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
  AnsiString place;
  LPCITEMIDLIST one = Item->RelativeID();
  TacIntf<IExtractIconW> extract;
  // GetUIObjectOf takes only single-level lists relative to the folder asked, so the shortcut is
  // limited to direct children of the root; other items take the slow way.
  if (rootFolder_ && Item->Parent() == rootFolder_ && rootFolder_->ShellFolder() &&
      PidlItemCount(Item->RelativeID()) == 1 &&
      SUCCEEDED(rootFolder_->ShellFolder()->GetUIObjectOf(nullptr, 1, &one, kIID_IExtractIconW, nullptr,
                                                          extract.OutVoid())) &&
      extract) {
    wchar_t file[MAX_PATH + 1] = {};
    int index = 0;
    UINT flags = 0;
    // Only S_OK names a place; S_FALSE asks the caller to use a default icon. With the flags
    // tested here the file and index do not stand for an icon that other items may share.
    if (extract->GetIconLocation(GIL_FORSHELL, file, MAX_PATH, &index, &flags) == S_OK &&
        !(flags & (GIL_NOTFILENAME | GIL_DONTCACHE | GIL_PERINSTANCE))) {
      // A UTF-16 unit takes at most three bytes in UTF-8, which sets the buffer's size. The key
      // joins file, index and flags, such as "shell32.dll|3|0"; a file name cannot contain the
      // bar, so two places cannot give the same key.
      char narrow[3 * MAX_PATH + 1] = {};
      WideCharToMultiByte(CP_UTF8, 0, file, -1, narrow, sizeof narrow - 1, nullptr, nullptr);
      place = AnsiString(narrow) + "|" + std::to_string(index) + "|" + std::to_string(flags);
    }
  }
  if (place.empty()) return Item->ImageIndex(Large);
  // Large serves as index 0 or 1: small and large icons have separate tables. A hit is also kept
  // in the item, so the next drawing of the row returns at the first line.
  const auto kept = iconsByPlace_[Large].find(place);
  if (kept != iconsByPlace_[Large].end()) {
    Item->KeepImageIndex(Large, false, kept->second);
    return kept->second;
  }
  const Integer image = Item->ImageIndex(Large);
  iconsByPlace_[Large][place] = image;
  return image;
}

// Finds the next row whose caption starts with the text, ignoring case; the start row itself is
// included and the search runs forward. With 5 rows, a start of 3 and Wrap the order is 3, 4, 0,
// 1, 2; without Wrap it ends after 4. The count in seen stops a wrapped search after one round.
Integer TacCustomShellListView::OwnerDataFind(TItemFind Find, const AnsiString& FindString, const TPoint&,
                                              void*, Integer StartIndex, TSearchDirection, bool Wrap) {
  if (Find != ifPartialString && Find != ifExactString) return -1;
  const Integer n = FolderCount();
  if (n == 0) return -1;
  const AnsiString want = Sysutils::AnsiUpperCase(FindString);
  // A start beyond the last row is moved to the last one. The range 0 to n - 1 is valid only
  // because an empty list has returned already.
  Integer i = std::clamp<Integer>(StartIndex, 0, n - 1);
  for (Integer seen = 0; seen < n; ++seen) {
    TacShellFolder* f = folders_[size_t(i)];
    // The caption costs a call to the shell the first time a row is asked
    // (a fifth of a millisecond under Wine), the name in the folder almost
    // nothing: a row whose name rules the text out is passed over by it.
    bool ruledOut = false;
    // This test can only reject a row, never accept it. For "REP" the file notes.txt is passed
    // over without asking for its caption. For "REPORT.T" the name report.txt passes, but if
    // extensions are hidden the caption "report" is then refused below. Folders skip the test, as
    // their captions may be localised.
    if (namesLeadCaptions_ && !rowIsFolder_[size_t(i)]) {
      const AnsiString name = f->ParsingNameInFolder();
      ruledOut = !name.empty() && name.compare(0, 2, "::") != 0 &&
                 Sysutils::AnsiUpperCase(name).compare(0, want.size(), want) != 0;
    }
    if (!ruledOut && Sysutils::AnsiUpperCase(f->DisplayName(showExt_)).compare(0, want.size(), want) == 0)
      return i;
    if (++i >= n) {
      if (!Wrap) break;
      i = 0;
    }
  }
  return -1;
}

namespace {

// What a list view and its header keep free on each side of a text.
constexpr Integer kColumnTextMargin = 8;

// The widest date and time the user's formats make, as the shell writes a
// file's dates into its detail column.
std::string SampleDate() {
  SYSTEMTIME st{};
  // The month, day, hour and minute all have two digits, so formats that drop leading zeros still
  // give their full length.
  st.wYear = 2000;
  st.wMonth = 12;
  st.wDay = 28;
  st.wHour = 22;
  st.wMinute = 58;
  st.wSecond = 58;
  char date[64] = {}, time[64] = {};
  GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, date, sizeof date);
  GetTimeFormatA(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &st, nullptr, time, sizeof time);
  return std::string(date) + " " + time;
}

}  // namespace

// Adds one column and sets its width in pixels to the largest of three needs. With an X of 7
// pixels, 14 characters need 98; a sample date of 110 pixels needs 126 with its margins and wins.
// Without a window nothing can be measured: each character counts as 8 pixels and the margin is 0.
void TacCustomShellListView::AddColumn(const AnsiString& Caption, Integer Format, Integer Chars, bool Date) {
  if (Caption.empty()) return;
  TListColumn* c = Columns()->Add();
  c->SetCaption(Caption);
  // The numbers are those of the list view's column formats: 1 is right, 2 is centre. Other
  // values, 0 among them, fall to the left.
  c->SetAlignment(Format == 1 ? taRightJustify : Format == 2 ? taCenter : taLeftJustify);
  SIZE x{}, caption{}, date{};
  if (HandleAllocated()) {
    HDC dc = GetDC(Handle());
    // A fresh device context has the system font selected, so the list's font is put in before
    // measuring and the old one put back before the release.
    HGDIOBJ old = SelectObject(dc, Font()->Handle());
    GetTextExtentPoint32A(dc, "X", 1, &x);
    GetTextExtentPoint32A(dc, Caption.c_str(), int(Caption.size()), &caption);
    if (Date) {
      const std::string sample = SampleDate();
      GetTextExtentPoint32A(dc, sample.c_str(), int(sample.size()), &date);
    }
    SelectObject(dc, old);
    ReleaseDC(Handle(), dc);
  }
  // The shell's character counts are too few for its own captions and dates
  // in some fonts: a column shows at least its caption and, for dates, a
  // whole date, with the margins the list and its header keep round a text.
  const Integer margin = caption.cx || date.cx ? 2 * kColumnTextMargin : 0;
  c->SetWidth(std::max(
      {Integer(Chars * (x.cx ? x.cx : 8)), Integer(caption.cx) + margin, Integer(date.cx) + margin}));
}

// Builds the columns from the best source the folder has: the folder-2 interface, else the details
// interface, else a fixed set for files. A root without a folder interface keeps the columns it
// has.
void TacCustomShellListView::EnumColumns() {
  if (!rootFolder_ || !rootFolder_->ShellFolder()) return;
  Columns()->BeginUpdate();
  if (HandleAllocated()) SendMessageA(Handle(), WM_SETREDRAW, 0, 0);
  try {
    Columns()->Clear();
    // Set before the detail interfaces are first asked for, as they are bound for this window and
    // then cached.
    rootFolder_->SetOwnerWindow(HandleAllocated() ? Handle() : nullptr);
    if (IShellFolder2* f2 = rootFolder_->GeTacShellFolder2()) {
      bool metDefault = false;
      // The number of columns is not known beforehand: a failing GetDetailsOf marks the end.
      for (UINT c = 0;; ++c) {
        SHELLDETAILS sd;
        std::memset(&sd, 0, sizeof sd);
        if (FAILED(f2->GetDetailsOf(nullptr, c, &sd))) break;
        // Starts at 0, so a folder that cannot tell a column's state counts it as not shown by
        // default.
        SHCOLSTATEF state = 0;
        f2->GetDefaultColumnState(c, &state);
        const bool onByDefault = (state & SHCOLSTATE_ONBYDEFAULT) != 0;
        // Takes the columns up to the end of the first run shown by default. For the states on,
        // on, on, off, on the loop stops at column 3 and three columns are added. Skipping the gap
        // instead would shift later columns against the detail numbers OwnerDataFetch asks for.
        if (metDefault && !onByDefault) break;
        metDefault = metDefault || onByDefault;
        AddColumn(StrRetToString(sd.str, nullptr), sd.fmt, sd.cxChar,
                  (state & SHCOLSTATE_TYPEMASK) == SHCOLSTATE_TYPE_DATE);
      }
    } else if (IShellDetails* d = rootFolder_->GetShellDetails()) {
      std::vector<AnsiString> seen;
      for (UINT c = 0;; ++c) {
        SHELLDETAILS sd;
        std::memset(&sd, 0, sizeof sd);
        if (FAILED(d->GetDetailsOf(nullptr, c, &sd))) break;
        const AnsiString caption = StrRetToString(sd.str, nullptr);
        // A caption that was given before also ends the loop, for folders that go on answering
        // past their last column.
        if (std::any_of(seen.begin(), seen.end(),
                        [&](const AnsiString& s) { return Sysutils::SameText(s, caption); }))
          break;
        seen.push_back(caption);
        AddColumn(caption, sd.fmt, sd.cxChar);
      }
    } else {
      AddColumn("Name", 0, 25);
      if (rootFolder_->Properties().Contains(fpFileSystem)) {
        AddColumn("Size", 1, 10);
        AddColumn("Type", 0, 10);
        AddColumn("Modified", 0, 14, true);
      }
    }
  } catch (...) {
    if (HandleAllocated()) SendMessageA(Handle(), WM_SETREDRAW, 1, 0);
    Columns()->EndUpdate();
    throw;
  }
  // Drawing was switched off for the whole rebuild and must come back on both ways out, or the
  // list would stay unpainted.
  if (HandleAllocated()) SendMessageA(Handle(), WM_SETREDRAW, 1, 0);
  Columns()->EndUpdate();
  // New columns change the horizontal range the emulated bars show.
  if (SkinData()->Skinned()) Acsbutils::UpdateScrolls(ScrollWnd(), true);
}

// The list stays the caller's. Asking for the folder already shown does nothing, which is why
// Refresh drops the root first. The new item is made before the old one is deleted, so a failure
// keeps the present folder.
void TacCustomShellListView::SetPathFromID(PItemIDList ID) {
  if (updating_ || !ID) return;
  if (rootFolder_ && PidlSame(rootFolder_->AbsoluteID(), ID)) return;
  TacShellFolder* fresh = CreateRootFromPIDL(ID);
  delete rootFolder_;
  rootFolder_ = fresh;
  // Tells SynchPaths to pass the identifier list on, as root_ does not describe this folder.
  rootByName_ = false;
  RootChanged();
}

void TacCustomShellListView::TreeUpdate(PItemIDList NewPath) {
  SetPathFromID(NewPath);
}

// During loading only the text is stored, as CreateRoot returns early; CreateWnd builds the folder
// from it later. If CreateRoot puts the old text back, the last test sees no change and the rows
// stay.
void TacCustomShellListView::SetRoot(const TacRoot& Value) {
  if (Sysutils::SameText(Value, root_)) return;
  oldRoot_ = root_;
  root_ = Value;
  CreateRoot();
  rootByName_ = true;
  if (root_ != oldRoot_) RootChanged();
}

void TacCustomShellListView::RootChanged() {
  if (updating_ || ComponentState().Contains(csLoading)) return;
  updating_ = true;
  // Saved because SetAutoRefresh(false) overwrites the field. The watch is taken down for the
  // change and set up again at the end, when it picks up the new root's path.
  const bool autoRefresh = autoRefresh_;
  try {
    SetAutoRefresh(false);
    // The linked views are told while updating_ is set, so when they report the same folder back
    // SetPathFromID returns at once.
    SynchPaths();
    Populate();
    if (ViewStyle() == vsReport) EnumColumns();
  } catch (...) {
    updating_ = false;
    SetAutoRefresh(autoRefresh);
    throw;
  }
  updating_ = false;
  SetAutoRefresh(autoRefresh);
}

void TacCustomShellListView::SynchPaths() {
  // A root chosen by text is passed on as text, so the linked views take the same Root; otherwise
  // they get the absolute list. The flag holds for one pass only and falls back to the list.
  if (rootByName_) {
    if (tree_) tree_->SetRoot(root_);
    if (combo_) combo_->SetRoot(root_);
  } else if (rootFolder_) {
    if (tree_) tree_->SetPathFromID(rootFolder_->AbsoluteID());
    if (combo_) combo_->TreeUpdate(rootFolder_->AbsoluteID());
  }
  rootByName_ = false;
}

void TacCustomShellListView::Refresh() {
  const Integer selected = ItemIndex();
  SetItemIndex(-1);
  if (!rootFolder_) return;
  // The copy must outlive the root item, whose deletion frees its own list. With the root gone
  // SetPathFromID no longer takes the folder for the one already shown.
  PItemIDList id = PidlDuplicate(rootFolder_->AbsoluteID());
  delete rootFolder_;
  rootFolder_ = nullptr;
  try {
    SetPathFromID(id);
  } catch (...) {
    DisposePIDL(id);
    throw;
  }
  DisposePIDL(id);
  // The selection returns by row number, not by item. If row 4 was selected and only rows 0 to 3
  // remain, nothing is selected.
  if (selected >= 0 && selected < Items()->Count()) SetItemIndex(selected);
}

void TacCustomShellListView::Back() {
  // An empty absolute list is the desktop, which has no parent. Elsewhere the last entry is cut
  // off, so a list of three entries becomes the two of the parent folder.
  if (!rootFolder_ || PidlItemCount(rootFolder_->AbsoluteID()) == 0) return;
  PItemIDList id = PidlDuplicate(rootFolder_->AbsoluteID());
  PidlRemoveLast(id);
  try {
    SetPathFromID(id);
  } catch (...) {
    DisposePIDL(id);
    throw;
  }
  DisposePIDL(id);
}

void TacCustomShellListView::MakeNewFolder() {
  if (!rootFolder_) return;
  const bool autoRefresh = autoRefresh_;
  // Off until the caption editor is open: a report of the new folder would bring a second refresh
  // that rebuilds the rows under the edit.
  SetAutoRefresh(false);
  if (HandleAllocated()) SendMessageA(Handle(), WM_SETREDRAW, 0, 0);
  const AnsiString dir = Sysutils::IncludeTrailingPathDelimiter(rootFolder_->PathName());
  const AnsiString name = NewFolderName([&](const AnsiString& n) { return DirectoryThere(dir + n); });
  CreateDirectoryA((dir + name).c_str(), nullptr);
  Refresh();
  if (HandleAllocated() && CanFocus()) SetFocus();
  // The rows were rebuilt and perhaps sorted, so the new folder is looked up by name. If no row
  // has it, nothing is selected and no edit starts.
  Integer row = -1;
  for (Integer i = 0; i < FolderCount() && row < 0; ++i)
    if (folders_[size_t(i)]->DisplayName(seShow) == name) row = i;
  if (row >= 0) SetItemIndex(row);
  if (HandleAllocated()) SendMessageA(Handle(), WM_SETREDRAW, 1, 0);
  if (row >= 0) {
    if (TListItem* item = Items()->Item(row))
      if (CanEdit(item)) item->EditCaption();
  }
  SetAutoRefresh(autoRefresh);
}

TacShellFolder* TacCustomShellListView::SelectedFolder() {
  return GetFolder(ItemIndex());
}

// The item is borrowed and lives until the rows are next cleared. Null for any index outside the
// rows, including the -1 of an empty selection.
TacShellFolder* TacCustomShellListView::GetFolder(Integer Index) {
  return Index >= 0 && Index < FolderCount() ? folders_[size_t(Index)] : nullptr;
}

void TacCustomShellListView::EditText() {
  const Integer i = ItemIndex();
  if (i >= 0 && i < Items()->Count())
    if (TListItem* item = Items()->Item(i)) item->EditCaption();
}

// Only stores the link; unlike SetTreeView it neither calls the tree nor asks for its free
// notification.
void TacCustomShellListView::SetTreeLink(IacShellTree* Tree) {
  tree_ = Tree;
}

void TacCustomShellListView::SetTreeView(TacCustomShellTreeView* Value) {
  if (tree_ == Value) return;
  if (tree_) {
    // The old tree is released before tree_ changes. The link is an interface, so the cast finds
    // out whether its object has a list view to unset.
    tree_->TreeComponent()->RemoveFreeNotification(this);
    if (auto* t = dynamic_cast<TacCustomShellTreeView*>(tree_.Get())) t->SetListView(nullptr);
  }
  tree_ = Value;
  if (!Value) return;
  Value->SetRoot(root_);
  Value->SetListView(this);
  // Makes the tree's destruction reach Notification even when another component owns it.
  Value->FreeNotification(this);
}

void TacCustomShellListView::SetComboBox(IacShellView* Value) {
  if (combo_ == Value) return;
  if (combo_) {
    combo_.Component()->RemoveFreeNotification(this);
    combo_->ListLinked(nullptr);
  }
  combo_ = Value;
  if (!Value) return;
  // The list's root wins: the box is set to it before it learns of the list.
  Value->SetRoot(root_);
  // Linked both ways, as the box links itself.
  Value->ListLinked(this);
  Value->ViewComponent()->FreeNotification(this);
}

void TacCustomShellListView::SetObjectTypes(TacShellObjectTypes Value) {
  objectTypes_ = Value;
  // A full RootChanged rather than Populate alone, so the linked views are synchronised as well.
  if (!ComponentState().Contains(csLoading)) RootChanged();
}

void TacCustomShellListView::SetSorted(bool Value) {
  if (sorted_ == Value) return;
  sorted_ = Value;
  Populate();
}

void TacCustomShellListView::SetMask(const AnsiString& Value) {
  if (mask_ == Value) return;
  mask_ = Value;
  if (!ComponentState().Contains(csLoading)) Populate();
}

// The value is stored even when it cannot take effect yet; Loaded and RootChanged call again
// later. A running notifier is replaced even if the value is the same, since the root may have
// changed.
void TacCustomShellListView::SetAutoRefresh(bool Value) {
  autoRefresh_ = Value;
  if (ComponentState().Contains(csLoading) || ComponentState().Contains(csDesigning) || !rootFolder_) return;
  System::FreeAndNil(notifier_);
  if (!Value) return;
  notifier_ = new TacShellChangeNotifier(this);
  notifier_->SetSubComponent(true);
  // The rows show only the folder's direct contents, so changes deeper down are not watched.
  notifier_->SetWatchSubTree(false);
  notifier_->SetRoot(rootFolder_->PathName());
  notifier_->SetOnChange(System::MethodOf<&TacCustomShellListView::DeferredRefresh>(this));
}

// A refresh frees the notifier (the folder is shown again with the watch
// off): run from the notifier's own report it would wait for the notifier's
// thread, which waits for the report to return.
void TacCustomShellListView::DeferredRefresh() {
  // Without a window the report is dropped; CreateWnd fills the list anew anyway.
  if (HandleAllocated()) PostMessageA(Handle(), WM_DEFERREDREFRESH, 0, 0);
}

void TacCustomShellListView::ShowFolder(TacShellFolder* Item) {
  // Item is usually one of the rows, and showing its folder frees them all. The copy keeps the
  // list valid until the end of the call; callers must not use Item afterwards.
  PItemIDList id = PidlDuplicate(Item->AbsoluteID());
  try {
    SetPathFromID(id);
  } catch (...) {
    DisposePIDL(id);
    throw;
  }
  DisposePIDL(id);
}

void TacCustomShellListView::DblClick() {
  if (AutoNavigate) {
    if (TacShellFolder* f = SelectedFolder()) {
      if (f->IsFolder("", true)) {
        ShowFolder(f);
      } else {
        const AnsiString path = f->PathName();
        // No verb means the file type's default action. The file's own directory becomes the
        // working directory of the program started.
        Seams().ShellExecute(HandleAllocated() ? Handle() : nullptr, nullptr, path.c_str(), nullptr,
                             Sysutils::ExtractFilePath(path).c_str(), SW_SHOW);
      }
    }
  }
  TsCustomListView::DblClick();
}

void TsDlgShellListView::DblClick() {
  // The dialog's list leaves the double click to its event and does not navigate by itself.
  if (OnDblClick) OnDblClick(this);
}

void TacCustomShellListView::KeyDown(Word& Key, TShiftState Shift) {
  if (AutoNavigate) {
    // While a caption is being edited Backspace belongs to the editor. Further down Alt+Enter is
    // tested before plain Enter, whose test it would also pass.
    if (Key == VK_BACK && !IsEditing()) {
      Back();
    } else if (Key == VK_RETURN && Shift.Contains(ssAlt)) {
      InvokeFolderVerb(SelectedFolder(), "properties");
      // Cleared so that the inherited handler does not act on the same Enter again.
      Key = 0;
    } else if (Key == VK_RETURN) {
      if (TacShellFolder* f = SelectedFolder()) {
        if (f->IsFolder("", true))
          ShowFolder(f);
        else
          f->ExecuteDefault();
      }
    } else if (Key == VK_F5) {
      Refresh();
    }
  }
  TsCustomListView::KeyDown(Key, Shift);
}

void TacCustomShellListView::DoContextPopup(TPoint MousePos, bool& Handled) {
  // Handled keeps its value here, so WndProc goes on to the inherited menu handling.
  if (!AutoContextMenus || !SelectedFolder()) return;
  InvokeContextMenu(this, SelectedFolder(), MousePos.X, MousePos.Y);
  Handled = true;
}

void TacCustomShellListView::Edit(TListItem* Item, AnsiString& S) {
  if (!Item || S.empty()) return;
  const Integer i = Item->Index();
  if (i < 0 || i >= FolderCount()) return;
  try {
    folders_[size_t(i)]->Rename(Widen(S));
  } catch (...) {
    // A refused rename raises: the editor's text goes back to the old caption and the error is
    // shown here instead of passing through the control's message handling.
    S = Item->Caption();
    Controls::HandleCurrentException(this);
    return;
  }
  // The list view reads the row from its copy, fetched before the rename:
  // fetched again, the row shows the new name (and icon) at once.
  OwnerDataFetch(Item, TItemRequest{irText, irImage});
  // First and last row are the same, so only this row is redrawn.
  if (HandleAllocated()) SendMessageA(Handle(), LVM_REDRAWITEMS, WPARAM(i), LPARAM(i));
}

// Rename is done by the list's own caption editor, and Handled keeps the shell from running its
// version. Open is left to the shell, but runs with the item's directory as the current one;
// CommandCompleted goes back to savedDir_.
void TacCustomShellListView::ExecuteCommand(const AnsiString& Verb, bool& Handled) {
  if (Sysutils::SameText(Verb, "rename")) {
    EditText();
    Handled = true;
  } else if (Sysutils::SameText(Verb, "open")) {
    char dir[MAX_PATH + 1] = {};
    GetCurrentDirectoryA(MAX_PATH, dir);
    savedDir_ = dir;
    if (TacShellFolder* f = SelectedFolder())
      SetCurrentDirectoryA(Sysutils::ExtractFilePath(f->PathName()).c_str());
  }
}

void TacCustomShellListView::CommandCompleted(const AnsiString& Verb, bool Succeeded) {
  if (!Succeeded) return;
  // These two change what the folder holds, so the rows are read again.
  if (Sysutils::SameText(Verb, "delete") || Sysutils::SameText(Verb, "paste"))
    Refresh();
  else if (Sysutils::SameText(Verb, "open"))
    SetCurrentDirectoryA(savedDir_.c_str());
}

void TacCustomShellListView::CreateWnd() {
  TsCustomListView::CreateWnd();
  // The image lists belong to the window's state and have to be set again each time the window is
  // recreated.
  if (smallImages_)
    SendMessageA(Handle(), LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(smallImages_));
  if (largeImages_)
    SendMessageA(Handle(), LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(largeImages_));
  // Quiet, so that a root text naming no folder gives an empty list instead of a message while the
  // window is being made. RootChanged then fills the rows.
  CreateRoot(true);
  RootChanged();
}

void TacCustomShellListView::DestroyWnd() {
  // The rows go before the window does; CreateWnd builds them again. The count falls first, as in
  // Populate.
  Items()->SetCount(0);
  ClearFolders();
  TsCustomListView::DestroyWnd();
}

void TacCustomShellListView::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_INITMENUPOPUP:
    case WM_DRAWITEM:
    case WM_MENUCHAR:
    case WM_MEASUREITEM:
      // The shell's owner-drawn and late-filled submenus work only if these messages reach the
      // open menu's interface. It is set only while such a menu is open, so at other times they
      // take the normal way.
      if (OpenContextMenu2) {
        OpenContextMenu2->HandleMenuMsg(Message.Msg, Message.WParam, Message.LParam);
        Message.Result = 0;
        return;
      }
      if (Message.Msg == WM_DRAWITEM && updating_) return;
      break;
    case WM_CONTEXTMENU: {
      // The coordinates are signed: a screen left of the main one gives negative values, which
      // would turn into large positive ones without the casts. A menu called by keyboard sends -1,
      // -1 and opens at the client corner.
      TPoint p{short(LOWORD(Message.LParam)), short(HIWORD(Message.LParam))};
      if (p.X == -1 && p.Y == -1)
        p = TPoint{0, 0};
      else
        p = ScreenToClient(p);
      bool handled = false;
      try {
        DoContextPopup(p, handled);
      } catch (...) {
        Controls::HandleCurrentException(this);
        // Counted as handled, so that an error does not bring up the inherited menu as well.
        handled = true;
      }
      if (handled) {
        Message.Result = 1;
        return;
      }
      break;
    }
    // By now the notifier's report has returned, so the refresh may free the notifier.
    case WM_DEFERREDREFRESH:
      try {
        Refresh();
      } catch (...) {
        Controls::HandleCurrentException(this);
      }
      return;
    default:
      break;
  }
  TsCustomListView::WndProc(Message);
  // RootChanged builds columns only in report style, so a switch to that style has to build them
  // here, after the inherited handler has taken in the new style.
  if (Message.Msg == WM_STYLECHANGED && ViewStyle() == vsReport && !ComponentState().Contains(csLoading) &&
      !ComponentState().Contains(csReading)) {
    try {
      EnumColumns();
    } catch (...) {
      Controls::HandleCurrentException(this);
    }
  }
}

namespace Acshelllistview {

// Names left out of the list view's set are not published, except ReadOnly and HideSelection,
// which come back below with True as default; that default must agree with what
// TsShellListView::ReadState sets. A box assigned to ShellComboBox that offers no IacShellView
// becomes null in the cast and so removes the link.
void Initialization() {
  using L = TacCustomShellListView;
  auto b = Typinfo::Register<TsShellListView>();
  // The list view's set less what the shell list keeps to itself (its
  // items, columns, images and drawing are its own).
  Publish::ListView(b, {"BiDiMode",
                        "Constraints",
                        "DragKind",
                        "ParentBiDiMode",
                        "OnResize",
                        "OnEndDock",
                        "OnStartDock",
                        "Checkboxes",
                        "Columns",
                        "FlatScrollBars",
                        "FullDrag",
                        "HideSelection",
                        "LargeImages",
                        "OwnerData",
                        "OwnerDraw",
                        "ReadOnly",
                        "SmallImages",
                        "SortType",
                        "StateImages",
                        "OnAdvancedCustomDraw",
                        "OnAdvancedCustomDrawItem",
                        "OnAdvancedCustomDrawSubItem",
                        "OnCompare",
                        "OnCustomDraw",
                        "OnCustomDrawItem",
                        "OnCustomDrawSubItem",
                        "OnData",
                        "OnDataFind",
                        "OnDataHint",
                        "OnDeletion",
                        "OnDrawItem",
                        "OnEdited",
                        "OnGetImageIndex",
                        "OnInfoTip",
                        "OnSelectItem"});
  // ObjectTypes, Sorted and ShowExt have no declared default: always stored.
  // ReadOnly and HideSelection are published True, constructed False.
  b.Prop("ReadOnly", &L::ReadOnly, &L::SetReadOnly)
      .Default(1)
      .Prop("HideSelection", &L::HideSelection, &L::SetHideSelection)
      .Default(1)
      .Prop("Root", &L::Root, &L::SetRoot)
      .DefaultText("rfDesktop")
      .Prop("ObjectTypes", &L::ObjectTypes, &L::SetObjectTypes)
      .Prop("Mask", &L::Mask, &L::SetMask)
      .Prop("Sorted", &L::Sorted, &L::SetSorted)
      .Prop("ShowExt", &L::ShowExt, &L::SetShowExt)
      .Prop("AutoNavigate", &L::AutoNavigate)
      .Default(1)
      .Prop("AutoContextMenus", &L::AutoContextMenus)
      .Default(1)
      .Prop("AutoRefresh", &L::AutoRefresh, &L::SetAutoRefresh)
      .Default(0)
      .Prop(
          "ShellTreeView", [](L* l) { return dynamic_cast<TacCustomShellTreeView*>(l->ShellTreeView()); },
          &L::SetTreeView)
      .Prop(
          "ShellComboBox", [](L* l) { return dynamic_cast<TsCustomComboBoxEx*>(l->ShellComboBox()); },
          [](L* l, TsCustomComboBoxEx* v) { l->SetComboBox(dynamic_cast<IacShellView*>(v)); })
      .Prop("OnAddFolder", &L::OnAddFolder);
  Typinfo::Register<TsDlgShellListView>();
}

void Finalization() {}

}  // namespace Acshelllistview
