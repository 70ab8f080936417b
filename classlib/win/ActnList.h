// Actions: one place for a command's caption, state, image, shortcut and
// handler, shared by the controls and menu items linked to it. An action
// tells its links of every change; a link copies a value to its client only
// while the client still shows the action's old value.
#pragma once

#include "classlib/rtl/Win32.h"

#include <vector>

#include "classlib/rtl/Classes.h"
#include "classlib/win/ImgList.h"

class TBasicAction;
class TCustomAction;
class TCustomActionList;
using TShortCut = Word;

class TBasicActionLink : public TObject {
  MX_CLASS(TBasicActionLink, TObject)
 public:
  explicit TBasicActionLink(TObject* AClient) : client_(AClient) {}
  ~TBasicActionLink() override;
  TBasicAction* Action() const { return action_; }
  virtual void SetAction(TBasicAction* Value);
  // The action's Execute with Target as its ActionComponent.
  virtual bool Execute(TComponent* Target = nullptr);
  virtual bool Update();
  virtual bool IsOnExecuteLinked() { return true; }
  virtual void SetOnExecute(TNotifyEvent) {}
  TNotifyEvent OnChange;

 protected:
  friend class TBasicAction;
  virtual void Change();
  TObject* client_;
  TBasicAction* action_ = nullptr;
};

class TBasicAction : public TComponent {
  MX_CLASS(TBasicAction, TComponent)
 public:
  explicit TBasicAction(TComponent* AOwner) : TComponent(AOwner) {}
  ~TBasicAction() override;
  // OnExecute; true when there was one.
  virtual bool Execute();
  // OnUpdate; true when there was one.
  virtual bool Update();
  virtual bool HandlesTarget(TObject*) { return false; }
  virtual void ExecuteTarget(TObject*) {}
  virtual void UpdateTarget(TObject*) {}
  TComponent* ActionComponent() const { return actionComponent_; }
  void SetActionComponent(TComponent* v);
  void RegisterChanges(TBasicActionLink* Link);
  void UnRegisterChanges(TBasicActionLink* Link);
  Integer ClientCount() const { return static_cast<Integer>(clients_.size()); }
  TNotifyEvent OnExecute;
  TNotifyEvent OnUpdate;
  void SetOnExecute(TNotifyEvent v);
  void Notification(TComponent* AComponent, TOperation Operation) override;

 protected:
  virtual void Change();
  std::vector<TBasicActionLink*> clients_;
  TComponent* actionComponent_ = nullptr;
};

class TContainedAction : public TBasicAction {
  MX_CLASS(TContainedAction, TBasicAction)
 public:
  explicit TContainedAction(TComponent* AOwner) : TBasicAction(AOwner) {}
  ~TContainedAction() override;
  // The list's OnExecute, then the action's own.
  bool Execute() override;
  // The list's OnUpdate, then the action's own, then CM_ACTIONUPDATE to the
  // active form and its control.
  bool Update() override;
  TCustomActionList* ActionList() const { return actionList_; }
  void SetActionList(TCustomActionList* v);
  AnsiString Category() const { return category_; }
  void SetCategory(const AnsiString& v) { category_ = v; }
  Integer Index() const;
  void ReadState(TReader* Reader) override;
  // Written inside its list.
  bool HasParent() const override { return actionList_ != nullptr; }

 private:
  friend class TCustomActionList;
  TCustomActionList* actionList_ = nullptr;
  AnsiString category_;
};

class TCustomAction : public TContainedAction {
  MX_CLASS(TCustomAction, TContainedAction)
 public:
  explicit TCustomAction(TComponent* AOwner) : TContainedAction(AOwner) {}
  // Updates, then runs only when enabled (toggling Checked with AutoCheck).
  bool Execute() override;
  AnsiString Caption() const { return caption_; }
  void SetCaption(const AnsiString& v);
  bool Checked() const { return checked_; }
  void SetChecked(bool v);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v);
  AnsiString Hint() const { return hint_; }
  void SetHint(const AnsiString& v);
  Integer ImageIndex() const { return imageIndex_; }
  void SetImageIndex(Integer v);
  TShortCut ShortCut() const { return shortCut_; }
  void SetShortCut(TShortCut v);
  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  Integer HelpContext() const { return helpContext_; }
  void SetHelpContext(Integer v);
  bool AutoCheck() const { return autoCheck_; }
  void SetAutoCheck(bool v);
  Integer GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(Integer v);
  TCustomImageList* Images() const;

 private:
  template <class F>
  void ForLinks(F f);
  AnsiString caption_, hint_;
  bool checked_ = false, enabled_ = true, visible_ = true, autoCheck_ = false;
  Integer imageIndex_ = -1, helpContext_ = 0, groupIndex_ = 0;
  TShortCut shortCut_ = 0;
};

class TAction : public TCustomAction {
  MX_CLASS(TAction, TCustomAction)
 public:
  explicit TAction(TComponent* AOwner) : TCustomAction(AOwner) {}
};

// What a control or menu item takes from its action.
class TActionLink : public TBasicActionLink {
  MX_CLASS(TActionLink, TBasicActionLink)
 public:
  using TBasicActionLink::TBasicActionLink;
  virtual bool IsCaptionLinked();
  virtual bool IsCheckedLinked();
  virtual bool IsEnabledLinked();
  virtual bool IsHelpContextLinked();
  virtual bool IsHintLinked();
  virtual bool IsGroupIndexLinked();
  virtual bool IsImageIndexLinked();
  virtual bool IsShortCutLinked();
  virtual bool IsVisibleLinked();
  virtual void SetAutoCheck(bool) {}
  virtual void SetCaption(const AnsiString&) {}
  virtual void SetChecked(bool) {}
  virtual void SetEnabled(bool) {}
  virtual void SetHelpContext(Integer) {}
  virtual void SetHint(const AnsiString&) {}
  virtual void SetImageIndex(Integer) {}
  virtual void SetShortCut(TShortCut) {}
  virtual void SetVisible(bool) {}
  virtual void SetGroupIndex(Integer) {}

 protected:
  TCustomAction* CustomAction() const;
};

using TActionEvent = Event<void(TBasicAction* Action, bool& Handled)>;

class TCustomActionList : public TComponent {
  MX_CLASS(TCustomActionList, TComponent)
 public:
  explicit TCustomActionList(TComponent* AOwner) : TComponent(AOwner) {}
  ~TCustomActionList() override;
  Integer ActionCount() const { return static_cast<Integer>(actions_.size()); }
  TContainedAction* Actions(Integer Index) const;
  TCustomImageList* Images() const { return images_; }
  void SetImages(TCustomImageList* v);
  // OnExecute / OnUpdate of the list; true when the handler said Handled.
  virtual bool ExecuteAction(TBasicAction* Action);
  virtual bool UpdateAction(TBasicAction* Action);
  // Runs the enabled action with this shortcut; true when one has it.
  bool IsShortCut(Word Key, TShiftState Shift);
  TActionEvent OnExecute;
  TActionEvent OnUpdate;
  TNotifyEvent OnChange;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;

 protected:
  friend class TContainedAction;
  void AddAction(TContainedAction* Action);
  void RemoveAction(TContainedAction* Action);
  std::vector<TContainedAction*> actions_;
  TCustomImageList* images_ = nullptr;
};

class TActionList : public TCustomActionList {
  MX_CLASS(TActionList, TCustomActionList)
 public:
  explicit TActionList(TComponent* AOwner) : TCustomActionList(AOwner) {}
};

namespace Actnlist {
void Initialization();
void Finalization();
}  // namespace Actnlist
