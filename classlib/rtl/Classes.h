// Persistent objects, components with ownership and notifications, the
// pointer list, collections and the class-by-name registry.
#pragma once

#include <string>
#include <vector>

#include "classlib/rtl/Exceptions.h"
#include "classlib/rtl/System.h"

class TFiler;
class TReader;
class TWriter;
class TComponent;
class TCollection;
class TCollectionItem;

// ---------------------------------------------------------------------------
// TList: pointer-sized items. Bad indexes raise EListError.
class TList : public TObject {
  MX_CLASS(TList, TObject)
 public:
  using TListSortCompare = int (*)(void* item1, void* item2);

  TList() = default;
  ~TList() override = default;

  Integer Add(void* item);
  void Insert(Integer index, void* item);
  void Delete(Integer index);
  Integer Remove(void* item);  // index the item had, or -1
  Integer IndexOf(void* item) const;
  void Exchange(Integer index1, Integer index2);
  void Move(Integer curIndex, Integer newIndex);
  void Clear();
  void Sort(TListSortCompare compare);
  void* First() const { return Get(0); }
  void* Last() const { return Get(Count() - 1); }
  void* Extract(void* item);  // removes without freeing; null if absent

  Integer Count() const { return static_cast<Integer>(items_.size()); }
  void SetCount(Integer n);
  Integer Capacity() const { return static_cast<Integer>(items_.capacity()); }
  void SetCapacity(Integer n);
  void* Get(Integer index) const;
  void Put(Integer index, void* item);
  void* Items(Integer index) const { return Get(index); }
  void* operator[](Integer index) const { return Get(index); }

 private:
  [[noreturn]] static void IndexError(Integer index);
  std::vector<void*> items_;
};

// ---------------------------------------------------------------------------
class TPersistent : public TObject {
  MX_CLASS(TPersistent, TObject)
 public:
  TPersistent() = default;
  ~TPersistent() override = default;

  // Copies Source into this object; when this class cannot, asks
  // Source->AssignTo(this); when that cannot either, raises EAssignError.
  virtual void Assign(TPersistent* Source);
  // Raises EAssignError ("Cannot assign a X to a Y").
  virtual void AssignTo(TPersistent* Dest);
  // Declares non-published data (binary properties) to the form filer.
  virtual void DefineProperties(TFiler* Filer);
  virtual TPersistent* GetOwner();
  virtual AnsiString GetNamePath();
};

// ---------------------------------------------------------------------------
enum TComponentStateItem {
  csLoading,
  csReading,
  csWriting,
  csDestroying,
  csDesigning,
  csAncestor,
  csUpdating,
  csFixups,
  csFreeNotification,
  csInline,
  csDesignInstance
};
using TComponentState = Set<TComponentStateItem>;

enum TComponentStyleItem { csInheritable, csCheckPropAvail, csSubComponent, csTransient };
using TComponentStyle = Set<TComponentStyleItem>;

enum TOperation { opInsert, opRemove };

using TGetChildProc = Event<void(TComponent* Child)>;

class TComponent : public TPersistent {
  MX_CLASS(TComponent, TPersistent)
 public:
  // The owner keeps the component and frees it with itself.
  explicit TComponent(TComponent* AOwner);
  // Sets csDestroying, sends opRemove to the free-notification subscribers,
  // frees the owned components (last first), then leaves the owner.
  ~TComponent() override;
  void BeforeDestruction() override;

  TComponent* Owner() const { return owner_; }
  void GetHolders(const TObject*& First, const TObject*& Second) const override {
    First = owner_;
    Second = nullptr;
  }
  const AnsiString& Name() const { return name_; }
  // Raises EComponentError for an invalid identifier or a name already used
  // by another component of the same owner (case-insensitive).
  virtual void SetName(const AnsiString& NewName);
  NativeInt Tag() const { return tag_; }
  void SetTag(NativeInt tag) { tag_ = tag; }

  Integer ComponentCount() const { return static_cast<Integer>(components_.size()); }
  TComponent* Components(Integer index) const;  // EListError when out of range
  Integer ComponentIndex() const;
  void SetComponentIndex(Integer index);
  TComponent* FindComponent(const AnsiString& AName) const;  // case-insensitive, null if none

  TComponentState ComponentState() const { return state_; }
  TComponentStyle ComponentStyle() const { return style_; }
  void SetSubComponent(bool IsSubComponent);
  // Made by the program for itself at run time (a skin's provider of a
  // form): a form never stores it, nor a reference to it.
  void SetTransient(bool IsTransient);

  void InsertComponent(TComponent* AComponent);
  void RemoveComponent(TComponent* AComponent);
  void DestroyComponents();
  void Destroying();

  // Asks AComponent to send this component opRemove when it is freed.
  void FreeNotification(TComponent* AComponent);
  void RemoveFreeNotification(TComponent* AComponent);

  // Called when a component is inserted into or removed from the owner tree
  // and for free notifications. The base removes free-notification links and
  // passes the call on to every owned component.
  virtual void Notification(TComponent* AComponent, TOperation Operation);
  // After the whole tree was read and its references fixed up.
  virtual void Loaded();
  virtual void GetChildren(TGetChildProc Proc, TComponent* Root);
  // Moves Child to position Order among the children GetChildren lists (a
  // form file's "inherited Name: Class [Order]"). The base has no order.
  virtual void SetChildOrder(TComponent* Child, Integer Order) {
    (void)Child;
    (void)Order;
  }
  // A component placed on another one (a control on its parent, an action in
  // its list) is written by that one's GetChildren only.
  virtual bool HasParent() const { return false; }
  // Where a designer showed a component that has no place of its own on the
  // form; kept for the form file (its Left and Top lines) and nothing else.
  Integer DesignLeft() const { return designLeft_; }
  Integer DesignTop() const { return designTop_; }
  void SetDesignPosition(Integer Left, Integer Top) {
    designLeft_ = Left;
    designTop_ = Top;
  }
  // Default: the reader's/writer's own procedure for the component's data
  // (see Classes::SetStreamingProcs).
  virtual void ReadState(TReader* Reader);
  virtual void WriteState(TWriter* Writer);
  // Called on the root of a read once every component read has had its
  // Loaded: what waits for the whole tree (a window read visible shows).
  virtual void ReadEnded() {}

  TPersistent* GetOwner() override { return owner_; }
  AnsiString GetNamePath() override { return name_; }
  // Left and Top: the design position.
  void DefineProperties(TFiler* Filer) override;

  // Streaming support: set or clear one ComponentState flag.
  void UpdateState(TComponentStateItem item, bool on);
  // csDesigning on this component and (SetChildren) on every owned one.
  void SetDesigning(bool Value, bool SetChildren = true);

 protected:
  void ValidateRename(TComponent* AComponent, const AnsiString& CurName,
                      const AnsiString& NewName) const;

 private:
  void Insert(TComponent* AComponent);
  void Remove(TComponent* AComponent);
  void RemoveNotification(TComponent* AComponent);
  void RemoveFreeNotifications();

  TComponent* owner_ = nullptr;
  AnsiString name_;
  NativeInt tag_ = 0;
  std::vector<TComponent*> components_;
  std::vector<TComponent*> freeNotifies_;
  TComponentState state_;
  TComponentStyle style_{csInheritable};
  Integer designLeft_ = 0, designTop_ = 0;
};

using TComponentClass = TClass;

namespace Classes {

// How the form reader and writer stream a component's own data; installed by
// the streaming unit so this object model does not depend on it. Null: no-op.
using TReadDataProc = void (*)(TReader* Reader, TComponent* Instance);
using TWriteDataProc = void (*)(TWriter* Writer, TComponent* Instance);
void SetStreamingProcs(TReadDataProc read, TWriteDataProc write);

}  // namespace Classes

// ---------------------------------------------------------------------------
// Collections
enum TCollectionNotification { cnAdded, cnExtracting, cnDeleting };

// Items join their collection in the constructor; Add/Insert (or the class
// factory) call AfterConstruction, which announces the new item (Notify,
// Update). Free an item with System::Free or Collection->Delete so that its
// removal is announced while it is still whole.
class TCollectionItem : public TPersistent {
  MX_CLASS(TCollectionItem, TPersistent)
 public:
  explicit TCollectionItem(TCollection* Collection);
  ~TCollectionItem() override;
  void AfterConstruction() override;
  void BeforeDestruction() override;

  TCollection* Collection() const { return collection_; }
  virtual void SetCollection(TCollection* Value);
  Integer ID() const { return id_; }
  Integer Index() const;
  // Moves the item to the new position.
  virtual void SetIndex(Integer Value);
  AnsiString DisplayName() { return GetDisplayName(); }
  virtual void SetDisplayName(const AnsiString& Value);
  virtual AnsiString GetDisplayName();
  TPersistent* GetOwner() override;
  AnsiString GetNamePath() override;

 protected:
  // Tells the collection this item changed (AllItems: the whole collection).
  void Changed(bool AllItems);

 private:
  friend class TCollection;
  TCollection* collection_ = nullptr;
  Integer id_ = 0;
};

class TCollection : public TPersistent {
  MX_CLASS(TCollection, TPersistent)
 public:
  // ItemClass must be registered with a factory taking the collection.
  explicit TCollection(TClass ItemClass);
  ~TCollection() override;

  TCollectionItem* Add();
  TCollectionItem* Insert(Integer Index);
  void Delete(Integer Index);
  void Clear();
  Integer Count() const { return static_cast<Integer>(items_.size()); }
  TCollectionItem* Items(Integer Index) const;  // EListError when out of range
  void SetItem(Integer Index, TCollectionItem* Value);  // Assigns into the existing item
  TCollectionItem* FindItemID(Integer ID) const;
  TClass ItemClass() const { return itemClass_; }
  Integer UpdateCount() const { return updateCount_; }

  void Assign(TPersistent* Source) override;
  virtual void BeginUpdate();
  virtual void EndUpdate();
  TPersistent* GetOwner() override { return nullptr; }
  AnsiString GetNamePath() override;

  // Item is the changed item, or null when the whole collection changed.
  virtual void Update(TCollectionItem* Item);
  void Changed();

 protected:
  virtual void Notify(TCollectionItem* Item, TCollectionNotification Action);
  virtual void SetItemName(TCollectionItem* Item);
  // Used when an item changed: Update(Item) unless updates are suspended.
  void ItemChanged(TCollectionItem* Item);

 private:
  friend class TCollectionItem;
  void InsertItem(TCollectionItem* Item);  // announces it
  void RemoveItem(TCollectionItem* Item);  // announces it
  void Added(TCollectionItem* Item);
  void MoveItem(Integer From, Integer To);
  TCollectionItem* CreateItem();

  TClass itemClass_;
  std::vector<TCollectionItem*> items_;
  Integer updateCount_ = 0;
  Integer nextId_ = 0;
};

// A collection that answers GetOwner with the component (or persistent) that
// holds it.
class TOwnedCollection : public TCollection {
  MX_CLASS(TOwnedCollection, TCollection)
 public:
  TOwnedCollection(TPersistent* AOwner, TClass ItemClass)
      : TCollection(ItemClass), owner_(AOwner) {}
  TPersistent* GetOwner() override { return owner_; }

 private:
  TPersistent* owner_;
};

// ---------------------------------------------------------------------------
// Class-by-name registry (the form reader creates components through it).

namespace Classes {

// Makes a class findable by name. Its factory comes from its TypInfo
// registration (Typinfo::Register<T>()), which also calls this.
void RegisterClass(TClass AClass);
void RegisterClasses(std::initializer_list<TClass> classes);
void UnRegisterClass(TClass AClass);
void UnRegisterAllClasses();
TClass GetClass(const AnsiString& ClassName);   // null when unknown
TClass FindClass(const AnsiString& ClassName);  // EClassNotFound when unknown

// Creates an instance of a registered class through its factory and calls
// AfterConstruction. CreateComponent raises EComponentError when the class
// is not a component or has no factory.
TComponent* CreateComponent(TClass AClass, TComponent* AOwner);
TCollectionItem* CreateCollectionItem(TClass AClass, TCollection* ACollection);
TObject* CreateObject(TClass AClass);

// Start-up list entries. Initialization registers this unit's classes
// (again, if called again). Finalization forgets every registration of every
// unit, so it runs last of all class-registering units.
void Initialization();
void Finalization();

}  // namespace Classes
