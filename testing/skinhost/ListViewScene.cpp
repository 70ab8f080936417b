// The scene "listview": a skinned report list view (five columns, a
// selected row, a sort arrow on the first column) beside a skinned tree
// view with a selected node. Its check: both skinned, the list's header
// taken over and the list's own item painter installed.
#include "classlib/win/Forms.h"
#include "skin/composite/sListViewWin.h"
#include "skin/composite/sTreeViewWin.h"
#include "testing/skinhost/SkinHost.h"
#include "testing/skinhost/UpperScenes.h"

namespace Skinhost {

namespace {

template <class T>
T* FindChild(TForm* form) {
  for (Integer i = 0; i < form->ControlCount(); ++i)
    if (auto* c = dynamic_cast<T*>(form->Controls(i))) return c;
  return nullptr;
}

void FillListView(TScene& scene, bool) {
  TForm* form = scene.Form;
  auto* list = System::Create<TsListView>(form);
  list->SetParent(form);
  list->SetBounds(10, 10, 460, 300);
  list->SetViewStyle(vsReport);
  list->SetRowSelect(true);
  for (const char* caption : {"Name", "Size", "Type", "Date", "Note"}) {
    TListColumn* c = list->Columns()->Add();
    c->SetCaption(caption);
    c->SetWidth(88);
  }
  for (int i = 0; i < 20; ++i) {
    TListItem* item = list->Items()->Add();
    item->SetCaption("Item " + std::to_string(i));
    for (int s = 1; s < 5; ++s) item->SubItems()->Add("Cell " + std::to_string(i) + "." + std::to_string(s));
  }
  list->HandleNeeded();
  HDITEMA h{};
  h.mask = HDI_FORMAT;
  if (HWND header = list->HeaderHandle()) {
    SendMessageA(header, HDM_GETITEMA, 0, reinterpret_cast<LPARAM>(&h));
    h.fmt |= HDF_SORTUP;
    SendMessageA(header, HDM_SETITEMA, 0, reinterpret_cast<LPARAM>(&h));
  }
  list->Items()->Item(2)->SetSelected(true);

  auto* tree = System::Create<TsTreeView>(form);
  tree->SetParent(form);
  tree->SetBounds(480, 10, 280, 300);
  TTreeNode* root = tree->Items()->Add(nullptr, "Root");
  for (int i = 0; i < 6; ++i) tree->Items()->AddChild(root, "Node " + std::to_string(i));
  root->Expand(false);
  tree->SetHideSelection(false);
  tree->SetSelected(root->Item(1));
}

bool CheckListView(const TScene& scene) {
  auto* list = FindChild<TsListView>(scene.Form);
  auto* tree = FindChild<TsTreeView>(scene.Form);
  if (!list || !tree) return false;
  const TLVAdvancedCustomDrawItemEvent own =
      System::MethodOf<&TsCustomListView::NewAdvancedCustomDrawItem>(list);
  return list->SkinData()->Skinned() && tree->SkinData()->Skinned() && list->HeaderHandle() &&
         list->OnAdvancedCustomDrawItem == own;
}

}  // namespace

void RegisterListViewScene() {
  static const TBorderIcons icons{biSystemMenu, biMinimize, biMaximize};
  RegisterScene({"listview", bsSizeable, icons, wsNormal, fsNormal}, FillListView, CheckListView);
}

}  // namespace Skinhost
