/*
 * Drives the component, persistence, class registry, collection and pointer list code through
 * small subclasses that write what happens to them into a shared string log. A typical test builds
 * a tree of probes, clears the log to drop the set-up messages, performs one action and compares
 * the whole log, so both the messages and their order are pinned. The fixtures register the
 * classes before a test and finalize after it, because looking up or creating a class by name
 * depends on that registration. The collection tests build on the same fixture and add a
 * collection that logs its own notifications. The list tests need no registry and use plain
 * integers cast to pointers.
 */
#ifdef _WIN32
// The registry must stay reachable with the platform header in scope.
#include "classlib/rtl/Win32.h"
#endif

#include "classlib/rtl/Classes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "classlib/rtl/TypInfo.h"

namespace {

using Log = std::vector<std::string>;

// A component that records what happens to it.
class TProbe : public TComponent {
  MX_CLASS(TProbe, TComponent)
 public:
  // Leaves log_ null, so a probe made this way records nothing until SetLog is called.
  explicit TProbe(TComponent* AOwner) : TComponent(AOwner) {}
  // The base constructor inserts the probe into its owner before SetName runs. That is why insert
  // messages end in an empty name.
  TProbe(TComponent* AOwner, const std::string& name, Log* log) : TComponent(AOwner), log_(log) {
    SetName(name);
  }
  // Runs ahead of the base destructor, so "free X" is logged before subscribers are told and
  // before owned components go.
  ~TProbe() override {
    if (log_) log_->push_back("free " + Name());
  }
  // A base constructor cannot reach this override. A true flag therefore shows that the creating
  // code called it once the object was complete.
  void AfterConstruction() override { constructed = true; }
  void Notification(TComponent* AComponent, TOperation Operation) override {
    // The base call relays the message to owned components first, so their lines come before this
    // probe's own: "Label insert " and then "Form insert ".
    TComponent::Notification(AComponent, Operation);
    if (!log_ || AComponent == nullptr) return;
    std::string what = Operation == opInsert ? " insert " : " remove ";
    std::string name = AComponent->Name();
    // The count tells at which stage of destruction the message arrives: "owns 1" means the dying
    // component has not yet freed what it owns.
    if (Operation == opRemove && AComponent->ComponentState().Contains(csDestroying))
      name += " (destroying, owns " + std::to_string(AComponent->ComponentCount()) + ")";
    log_->push_back(Name() + what + name);
    // The pointer must be dropped here, while the component still exists; after this message it
    // would dangle.
    if (AComponent == watched && Operation == opRemove) watched = nullptr;
  }
  void SetLog(Log* log) { log_ = log; }

  // Not owned. A test sets it to see that Notification clears it when the target goes away.
  TComponent* watched = nullptr;
  bool constructed = false;

 private:
  // Not owned, may be null. It has to outlive the probe, since the destructor still writes to it.
  Log* log_ = nullptr;
};

// Overrides Notification without passing it on.
class TDeaf : public TComponent {
  MX_CLASS(TDeaf, TComponent)
 public:
  using TComponent::TComponent;
  // Counts the messages of both operations, so a test must give this component no other source of
  // messages.
  int heard = 0;
  void Notification(TComponent*, TOperation) override { ++heard; }
};

// Gives each test a freshly registered set of classes. The log is a fixture member and so is still
// there when TearDown runs.
class ClassesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Classes::Initialization();
    // Has to be repeated for each test, because Finalization in TearDown forgets what was
    // registered.
    Typinfo::Register<TProbe>();
  }
  void TearDown() override { Classes::Finalization(); }
  Log log;
};

// --- ownership and destruction -------------------------------------------------

TEST_F(ClassesTest, OwnerFreesOwnedComponentsLastFirst) {
  // Root writes its line first, then frees B before A. A1 comes last because A frees it from
  // within its own destruction. The exact log also shows that siblings get no remove messages
  // while their common owner is dying.
  auto* root = new TProbe(nullptr, "Root", &log);
  auto* a = new TProbe(root, "A", &log);
  new TProbe(root, "B", &log);
  new TProbe(a, "A1", &log);
  EXPECT_EQ(root->ComponentCount(), 2);
  EXPECT_EQ(root->Components(0), a);
  EXPECT_EQ(a->Owner(), root);
  // Drops the insert messages of the set-up, so the comparison below sees the destruction alone.
  log.clear();

  System::Free(root);
  EXPECT_EQ(log, (Log{"free Root", "free B", "free A", "free A1"}));
}

TEST_F(ClassesTest, DestructionSetsDestroyingThenNotifiesSubscribersThenFreesOwned) {
  auto* formA = new TProbe(nullptr, "FormA", &log);
  auto* formB = new TProbe(nullptr, "FormB", &log);
  auto* button = new TProbe(formA, "Button", &log);
  new TProbe(button, "Glyph", &log);
  auto* watcher = new TProbe(formB, "Watcher", &log);
  watcher->watched = button;
  // Button and watcher live under different owners, so without this link the watcher would not
  // hear of the button through an owner.
  button->FreeNotification(watcher);
  EXPECT_TRUE(button->ComponentState().Contains(csFreeNotification));
  log.clear();

  System::Free(button);
  // The subscriber hears of it while the button still owns its glyph.
  ASSERT_GE(log.size(), 3u);
  // The log is long enough here because the ASSERT above ends the test otherwise; indexing a
  // shorter vector would be undefined.
  EXPECT_EQ(log[0], "free Button");
  EXPECT_EQ(log[1], "Watcher remove Button (destroying, owns 1)");
  EXPECT_EQ(log[2], "free Glyph");
  EXPECT_EQ(watcher->watched, nullptr);
  // The form's list has let go of the button, so freeing the form below does not free it a second
  // time.
  EXPECT_EQ(formA->ComponentCount(), 0);

  log.clear();
  System::Free(formA);
  System::Free(formB);  // the link is gone: no call into the freed button
  // The watcher is told of its own removal before its destructor starts. FormB adds no such line
  // for itself: its TProbe part is already destroyed, so a virtual call would end in the base
  // class.
  EXPECT_EQ(log, (Log{"free FormA", "free FormB", "Watcher remove Watcher (destroying, owns 0)",
                      "free Watcher"}));
}

TEST_F(ClassesTest, FreeNotificationIsMutualAndRemovable) {
  auto* a = new TProbe(nullptr, "A", &log);
  auto* b = new TProbe(nullptr, "B", &log);
  // One call links both ways, which is what the two halves of this test check: freeing one end,
  // and undoing the link.
  a->FreeNotification(b);
  // b subscribed to a and a to b: freeing either tells the other.
  log.clear();
  System::Free(a);
  EXPECT_EQ(log, (Log{"free A", "B remove A (destroying, owns 0)"}));
  log.clear();
  // The link went away with a, so b has nobody left to tell and logs its own line alone.
  System::Free(b);
  EXPECT_EQ(log, (Log{"free B"}));

  auto* c = new TProbe(nullptr, "C", &log);
  auto* d = new TProbe(nullptr, "D", &log);
  c->FreeNotification(d);
  // Called on one side but undoes both directions: neither of the two frees below produces a
  // message to the other.
  c->RemoveFreeNotification(d);
  log.clear();
  System::Free(c);
  System::Free(d);
  EXPECT_EQ(log, (Log{"free C", "free D"}));
}

TEST_F(ClassesTest, SubscriberThatDoesNotPassNotificationOnDoesNotHang) {
  auto* source = new TProbe(nullptr, "Source", &log);
  // Has no owner and owns nothing, so the source is the one thing it can hear from.
  auto* deaf = new TDeaf(nullptr);
  source->FreeNotification(deaf);
  System::Free(source);
  // Exactly one call: the source has to drop the link itself, since this subscriber does not let
  // the base class do it. Code that waited for the subscriber to unlink would not finish.
  EXPECT_EQ(deaf->heard, 1);
  System::Free(deaf);  // must not call into the freed source
}

TEST_F(ClassesTest, OwnerBroadcastsInsertAndRemoveToOwnedComponents) {
  auto* form = new TProbe(nullptr, "Form", &log);
  auto* label = new TProbe(form, "Label", &log);
  label->SetLog(&log);
  log.clear();

  // Made without a log so that its own lines stay out of the comparison; the sibling and the owner
  // do the recording.
  auto* edit = new TProbe(form, "", nullptr);
  edit->SetName("Edit");
  EXPECT_EQ(log, (Log{"Label insert ", "Form insert "}));  // named only after insertion

  log.clear();
  // Label watches a sibling without subscribing to it, so the pointer can be cleared only through
  // the owner's broadcast.
  label->watched = edit;
  System::Free(edit);
  // Siblings hear of it through the owner (no free-notification link needed).
  EXPECT_EQ(log, (Log{"Label remove Edit (destroying, owns 0)", "Form remove Edit (destroying, owns 0)"}));
  EXPECT_EQ(label->watched, nullptr);
  System::Free(form);
}

// The steps belong to the destructor, not to System::Free: the subscriber is told while the form
// still owns one component, and the child goes afterwards.
TEST_F(ClassesTest, PlainDeleteAlsoRunsTheDestructionSteps) {
  auto* form = new TProbe(nullptr, "Form", &log);
  new TProbe(form, "Child", &log);
  auto* other = new TProbe(nullptr, "Other", &log);
  form->FreeNotification(other);
  log.clear();
  delete form;
  EXPECT_EQ(log, (Log{"free Form", "Other remove Form (destroying, owns 1)", "free Child"}));
  System::Free(other);
}

TEST_F(ClassesTest, InsertComponentMovesOwnershipAndRefusesCycles) {
  TComponent* a = new TComponent(nullptr);
  TComponent* b = new TComponent(nullptr);
  TComponent* child = new TComponent(a);
  // No call to a->RemoveComponent is needed first. The insertion takes the child out of its old
  // owner, so the two counts become 0 and 1.
  b->InsertComponent(child);
  EXPECT_EQ(child->Owner(), b);
  EXPECT_EQ(a->ComponentCount(), 0);
  EXPECT_EQ(b->ComponentCount(), 1);
  // Child is owned by b, so owning b in turn would make a ring in which each side frees the other.
  // Owning itself is the shortest such ring.
  EXPECT_THROW(child->InsertComponent(b), EComponentError);
  EXPECT_THROW(child->InsertComponent(child), EComponentError);
  // From here nobody owns the child, so the test must free it; b would no longer do it.
  b->RemoveComponent(child);
  EXPECT_EQ(child->Owner(), nullptr);
  System::Free(child);
  System::Free(a);
  System::Free(b);
}

// --- names and look-up ------------------------------------------------------------

TEST_F(ClassesTest, NamesAreValidatedAndUniquePerOwner) {
  // On the stack, so the components it owns are freed with it at the end of the test and need no
  // Free here.
  TComponent form(nullptr);
  auto* a = new TComponent(&form);
  auto* b = new TComponent(&form);
  a->SetName("Bt_Ok");
  // Names are compared without regard to case, so "bt_ok" clashes with the "Bt_Ok" held by a. The
  // next two fail on their form: a leading digit and a blank.
  EXPECT_THROW(b->SetName("bt_ok"), EComponentError);
  EXPECT_THROW(b->SetName("1abc"), EComponentError);
  EXPECT_THROW(b->SetName("a b"), EComponentError);
  try {
    b->SetName("Bt_OK");
  } catch (const EComponentError& e) {
    // The message quotes the spelling that was asked for, Bt_OK, not the Bt_Ok already present.
    EXPECT_EQ(e.Message(), "A component named Bt_OK already exists");
  }
  a->SetName("BT_OK");  // same component, other case
  EXPECT_EQ(a->Name(), "BT_OK");
  // An underscore may come first and digits may follow. The empty name is accepted too and takes
  // the name away again, so it is exempt from the uniqueness rule.
  b->SetName("_Cancel2");
  b->SetName("");

  // Same names are fine under different owners.
  TComponent other(nullptr);
  (new TComponent(&other))->SetName("BT_OK");

  // Inserting a named component where its name is taken is refused.
  auto* c = new TComponent(nullptr);
  // Without an owner the name has nothing to clash with. The conflict with BT_OK arises at the
  // insertion.
  c->SetName("Bt_Ok");
  EXPECT_THROW(form.InsertComponent(c), EComponentError);
  // A refused component still belongs to the caller.
  System::Free(c);
}

TEST_F(ClassesTest, FindComponentAndIndexes) {
  TComponent form(nullptr);
  auto* a = new TComponent(&form);
  auto* b = new TComponent(&form);
  auto* c = new TComponent(&form);
  a->SetName("LB_Text");
  b->SetName("Bt_Ok");
  // The look-up ignores case, just as the uniqueness check does.
  EXPECT_EQ(form.FindComponent("bt_ok"), b);
  EXPECT_EQ(form.FindComponent("Missing"), nullptr);
  EXPECT_EQ(form.FindComponent(""), nullptr);  // c has no name
  // Indexes follow creation order, a 0, b 1, c 2. A component without an owner answers -1.
  EXPECT_EQ(c->ComponentIndex(), 2);
  EXPECT_EQ(form.ComponentIndex(), -1);

  // Moves c from the end to the front: a b c becomes c a b.
  c->SetComponentIndex(0);
  EXPECT_EQ(form.Components(0), c);
  EXPECT_EQ(form.Components(1), a);
  // With three components 99 becomes 2, giving c b a. An index passed to Components is not clamped
  // but refused, as the last two lines show.
  a->SetComponentIndex(99);  // clamped
  EXPECT_EQ(form.Components(2), a);
  EXPECT_THROW(form.Components(3), EListError);
  EXPECT_THROW(form.Components(-1), EListError);
}

TEST_F(ClassesTest, StateStyleAndTag) {
  TComponent form(nullptr);
  auto* child = new TComponent(&form);
  EXPECT_TRUE(form.ComponentState().Empty());
  EXPECT_TRUE(form.ComponentStyle().Contains(csInheritable));
  child->SetSubComponent(true);
  EXPECT_TRUE(child->ComponentStyle().Contains(csSubComponent));
  // Sets the flag by hand, so that Loaded has something to clear without a reader being involved.
  form.UpdateState(csLoading, true);
  form.Loaded();
  EXPECT_FALSE(form.ComponentState().Contains(csLoading));
  // Passes the state on to components already owned; the later insertion covers the other order of
  // events.
  form.SetDesigning(true);
  EXPECT_TRUE(child->ComponentState().Contains(csDesigning));
  // Components inserted into a designing owner design too.
  auto* late = new TComponent(&form);
  EXPECT_TRUE(late->ComponentState().Contains(csDesigning));
  child->SetTag(-7);
  EXPECT_EQ(child->Tag(), -7);
}

// --- persistent -----------------------------------------------------------------

class TPen : public TPersistent {
  // Knows how to copy from its own kind alone and hands any other source to the base class.
  MX_CLASS(TPen, TPersistent)
 public:
  int width = 1;
  void Assign(TPersistent* Source) override {
    // The cast also yields null for a null source, which therefore ends in the base class and
    // raises there.
    if (auto* p = dynamic_cast<TPen*>(Source)) {
      width = p->width;
      return;
    }
    TPersistent::Assign(Source);
  }
};

// Knows how to copy itself into a TPen.
class TPenSpec : public TPersistent {
  MX_CLASS(TPenSpec, TPersistent)
 public:
  int width = 5;
  // The reverse direction of Assign: the source writes into the target. TPersistent::Assign calls
  // it when the target's own Assign did not know the source.
  void AssignTo(TPersistent* Dest) override {
    if (auto* p = dynamic_cast<TPen*>(Dest)) {
      p->width = width;
      return;
    }
    TPersistent::AssignTo(Dest);
  }
};

TEST_F(ClassesTest, AssignFallsBackToAssignToThenRaises) {
  TPen pen, other;
  other.width = 3;
  pen.Assign(&other);
  EXPECT_EQ(pen.width, 3);

  TPenSpec penLike;
  // TPen does not know TPenSpec, so the base Assign asks the source, whose AssignTo sets the width
  // to 5.
  pen.Assign(&penLike);
  EXPECT_EQ(pen.width, 5);

  TComponent comp(nullptr);
  try {
    pen.Assign(&comp);
    FAIL();
  } catch (const EAssignError& e) {
    // Both directions have failed by now; the message names the source class first and the target
    // second.
    EXPECT_EQ(e.Message(), "Cannot assign a TComponent to a TPen");
  }
  // TPenSpec can write to a pen but not read from one, and TPen has no AssignTo, so this direction
  // raises.
  EXPECT_THROW(penLike.Assign(&pen), EConvertError);
  EXPECT_THROW(pen.Assign(nullptr), EAssignError);
}

// --- class registry --------------------------------------------------------------

TEST_F(ClassesTest, ClassRegistryCreatesComponentsWithOwner) {
  TComponent owner(nullptr);
  // Class names are matched without regard to case.
  TClass cls = Classes::GetClass("tprobe");
  ASSERT_EQ(cls, TProbe::StaticClass());
  TComponent* c = Classes::CreateComponent(Classes::FindClass("TProbe"), &owner);
  // An ASSERT, because the static_cast below is valid only if this really is a TProbe.
  ASSERT_EQ(c->ClassName(), "TProbe");
  EXPECT_EQ(c->Owner(), &owner);
  EXPECT_TRUE(static_cast<TProbe*>(c)->constructed);
  EXPECT_EQ(Classes::FindClass("TComponent"), TComponent::StaticClass());

  // The two look-ups differ in how they fail: GetClass answers null, FindClass raises.
  EXPECT_EQ(Classes::GetClass("TNothing"), nullptr);
  EXPECT_THROW(Classes::FindClass("TNothing"), EClassNotFound);
  // TPersistent is a class but not a component, so there is nothing to give the owner. A null
  // class is refused with the same exception.
  EXPECT_THROW(Classes::CreateComponent(TPersistent::StaticClass(), &owner), EComponentError);
  EXPECT_THROW(Classes::CreateComponent(nullptr, &owner), EComponentError);
}

namespace other {
// Has the same class name as the probe above but is a different class, which is the conflict the
// registry must notice.
class TProbe : public TComponent {
  MX_CLASS(TProbe, TComponent)
 public:
  using TComponent::TComponent;
};
}  // namespace other

TEST_F(ClassesTest, ClassRegistryRefusesASecondClassOfTheSameName) {
  // The refusal depends on the class, not on the name alone: registering the same TProbe again in
  // the next line passes.
  EXPECT_THROW(Typinfo::Register<other::TProbe>(), EFilerError);
  Typinfo::Register<TProbe>();  // again: fine
  Classes::UnRegisterClass(TProbe::StaticClass());
  EXPECT_EQ(Classes::GetClass("TProbe"), nullptr);
  // The class reference is enough to bring the entry back after it was removed.
  Classes::RegisterClass(TProbe::StaticClass());
  EXPECT_EQ(Classes::GetClass("TProbe"), TProbe::StaticClass());
}

TEST_F(ClassesTest, FinalizationForgetsRegistrationsAndInitializationRestoresThem) {
  Classes::Finalization();
  EXPECT_EQ(Classes::GetClass("TComponent"), nullptr);
  EXPECT_EQ(Typinfo::GetPropInfo(TComponent::StaticClass(), "Name"), nullptr);
  // A second call with nothing registered must be harmless. TearDown will call it once more as
  // well.
  Classes::Finalization();
  Classes::Initialization();
  EXPECT_NE(Typinfo::GetPropInfo(TComponent::StaticClass(), "Name"), nullptr);
}

// --- collections ------------------------------------------------------------------

class TColumn : public TCollectionItem {
  MX_CLASS(TColumn, TCollectionItem)
 public:
  explicit TColumn(TCollection* c) : TCollectionItem(c) {}
  std::string caption;
  int width = 64;
  void Assign(TPersistent* Source) override {
    if (auto* s = dynamic_cast<TColumn*>(Source)) {
      caption = s->caption;
      width = s->width;
      // Reports a change of this item alone, so the collection's Update gets the item. Passing
      // true would ask for an update of the whole collection.
      Changed(false);
      return;
    }
    TCollectionItem::Assign(Source);
  }
  // An item without a caption falls back to the base class, which answers the class name,
  // "TColumn".
  AnsiString GetDisplayName() override {
    return caption.empty() ? TCollectionItem::GetDisplayName() : caption;
  }
  // Writing the caption field directly stays silent, which the tests use for set-up. This setter
  // also reports the change, after storing the value, so that the log shows the new caption.
  void SetCaption(const std::string& c) {
    caption = c;
    Changed(false);
  }
};

class TColumns : public TCollection {
  MX_CLASS(TColumns, TCollection)
 public:
  explicit TColumns(Log* log) : TCollection(TColumn::StaticClass()), log_(log) {}
  // The cast relies on the collection refusing items of any other class.
  TColumn* Column(int i) const { return static_cast<TColumn*>(Items(i)); }
  // A null Item means that the collection changed as a whole, logged as "update all".
  void Update(TCollectionItem* Item) override {
    log_->push_back("update " + (Item ? static_cast<TColumn*>(Item)->caption : std::string("all")));
  }
  void Notify(TCollectionItem* Item, TCollectionNotification Action) override {
    // Indexed by the notification value, so the order of the texts must follow that of the
    // enumeration.
    static const char* names[] = {"added", "extracting", "deleting"};
    log_->push_back(std::string(names[Action]) + " " + std::to_string(Item->ID()));
  }

 private:
  // Not owned and used without a null check, so it must be set and outlive the collection.
  Log* log_;
};

class CollectionTest : public ClassesTest {
 protected:
  void SetUp() override {
    ClassesTest::SetUp();
    // Add makes its items through the registered class, so it depends on this line.
    Typinfo::Register<TColumn>();
  }
  std::vector<std::string> Captions() const {
    std::vector<std::string> out;
    for (int i = 0; i < cols.Count(); ++i) out.push_back(cols.Column(i)->caption);
    return out;
  }
  // Built before SetUp and destroyed after TearDown. The log belongs to the base fixture and so
  // outlives it.
  TColumns cols{&log};
};

TEST_F(CollectionTest, AddInsertAndIds) {
  auto* a = static_cast<TColumn*>(cols.Add());
  EXPECT_EQ(log, (Log{"added 0", "update all"}));
  a->caption = "a";
  static_cast<TColumn*>(cols.Add())->caption = "b";
  // IDs are handed out in order of creation and do not follow the position: this third item gets
  // ID 2 although it stands at index 0.
  auto* c = static_cast<TColumn*>(cols.Insert(0));
  c->caption = "c";
  EXPECT_EQ(Captions(), (std::vector<std::string>{"c", "a", "b"}));
  EXPECT_EQ(c->ID(), 2);
  EXPECT_EQ(c->Index(), 0);
  EXPECT_EQ(c->Collection(), &cols);
  EXPECT_EQ(c->GetOwner(), &cols);
  // ID 1 is item b, which the insertion at the front pushed from index 1 to 2.
  EXPECT_EQ(cols.FindItemID(1)->Index(), 2);
  EXPECT_EQ(cols.FindItemID(7), nullptr);
  EXPECT_THROW(cols.Items(3), EListError);
  // With three items 0 to 3 are valid, 3 meaning append; 4 is the first refused value.
  EXPECT_THROW(cols.Insert(4), EListError);
  EXPECT_EQ(a->DisplayName(), "a");
  TColumn loose(nullptr);
  EXPECT_EQ(loose.DisplayName(), "TColumn");
  EXPECT_EQ(loose.Index(), -1);
}

TEST_F(CollectionTest, SettingIndexMovesTheItemAndUpdatesAll) {
  for (const char* n : {"a", "b", "c", "d"}) static_cast<TColumn*>(cols.Add())->caption = n;
  log.clear();
  // The index is the final position: a leaves the front and ends at 2, giving b c a d. All
  // positions between shift, so one update for the whole collection is reported.
  cols.Column(0)->SetIndex(2);
  EXPECT_EQ(Captions(), (std::vector<std::string>{"b", "c", "a", "d"}));
  EXPECT_EQ(log, (Log{"update all"}));
  cols.Column(3)->SetIndex(0);
  EXPECT_EQ(Captions(), (std::vector<std::string>{"d", "b", "c", "a"}));
  log.clear();
  // Moving an item to where it stands changes nothing and must not cause an update.
  cols.Column(1)->SetIndex(1);
  EXPECT_TRUE(log.empty());
  // Unlike the component index, this one is not clamped. A refusal leaves the order as it was.
  EXPECT_THROW(cols.Column(1)->SetIndex(4), EListError);
  EXPECT_THROW(cols.Column(1)->SetIndex(-1), EListError);
  EXPECT_EQ(Captions(), (std::vector<std::string>{"d", "b", "c", "a"}));
}

TEST_F(CollectionTest, ItemChangesUpdateTheItemUnlessUpdatesAreSuspended) {
  auto* a = static_cast<TColumn*>(cols.Add());
  log.clear();
  a->SetCaption("x");
  EXPECT_EQ(log, (Log{"update x"}));

  log.clear();
  cols.BeginUpdate();
  // The calls nest: updates resume only when each BeginUpdate has its EndUpdate.
  cols.BeginUpdate();
  a->SetCaption("y");
  cols.Add();
  cols.EndUpdate();
  // Notify is not held back, so "added 1" appears at once. The changes to the caption and the list
  // wait, and the last EndUpdate reports them in a single "update all".
  EXPECT_EQ(log, (Log{"added 1"}));
  cols.EndUpdate();
  EXPECT_EQ(log, (Log{"added 1", "update all"}));
}

TEST_F(CollectionTest, DeleteClearAndFree) {
  for (const char* n : {"a", "b", "c"}) static_cast<TColumn*>(cols.Add())->caption = n;
  log.clear();
  cols.Delete(1);
  // The number is the ID of b, which here equals its index. Deleting through the collection
  // announces the deletion first and the extraction after it.
  EXPECT_EQ(log, (Log{"deleting 1", "extracting 1", "update all"}));
  EXPECT_EQ(Captions(), (std::vector<std::string>{"a", "c"}));
  EXPECT_THROW(cols.Delete(2), EListError);

  log.clear();
  // Freeing the item itself takes it out of the collection too, but without the "deleting" step.
  System::Free(cols.Items(0));
  EXPECT_EQ(log, (Log{"extracting 0", "update all"}));

  cols.Add();
  log.clear();
  cols.Clear();
  EXPECT_EQ(cols.Count(), 0);
  // The new item got ID 3 although two others were gone, so IDs are not reused. Clear goes from
  // last to first and ends in one update.
  EXPECT_EQ(log, (Log{"extracting 3", "extracting 2", "update all"}));
}

TEST_F(CollectionTest, ItemsMoveBetweenCollections) {
  Log otherLog;
  TColumns other(&otherLog);
  auto* a = static_cast<TColumn*>(cols.Add());
  // Leaves the old collection and joins the new one in a single call; the new one announces it
  // like any added item.
  a->SetCollection(&other);
  EXPECT_EQ(cols.Count(), 0);
  EXPECT_EQ(other.Count(), 1);
  EXPECT_EQ(a->Collection(), &other);
  EXPECT_EQ(otherLog, (Log{"added 0", "update all"}));

  // Only items of the collection's item class may join.
  TCollection plain(TColumn::StaticClass());
  // A plain base class item is not a TColumn. It stays with the caller after the refusal and is
  // freed below.
  TCollectionItem* wrong = new TCollectionItem(nullptr);
  EXPECT_THROW(wrong->SetCollection(&plain), EInvalidOperation);
  EXPECT_EQ(plain.Count(), 0);
  System::Free(wrong);
}

TEST_F(CollectionTest, AssignCopiesItemsAndRefusesOtherClasses) {
  for (const char* n : {"a", "b"}) static_cast<TColumn*>(cols.Add())->caption = n;
  cols.Column(1)->width = 10;
  Log otherLog;
  TColumns copy(&otherLog);
  // An item already in the target, to show that Assign replaces the contents: the count is 2
  // afterwards, not 3.
  copy.Add();
  otherLog.clear();
  copy.Assign(&cols);
  ASSERT_EQ(copy.Count(), 2);
  EXPECT_EQ(copy.Column(0)->caption, "a");
  EXPECT_EQ(copy.Column(1)->width, 10);
  EXPECT_EQ(otherLog.back(), "update all");
  // Replacing several items must still end in one update, not one for each item.
  EXPECT_EQ(std::count(otherLog.begin(), otherLog.end(), "update all"), 1);

  // Clearing the target before copying would empty the source here, since both are the same
  // object.
  cols.Assign(&cols);  // self-assignment keeps the items
  EXPECT_EQ(cols.Count(), 2);
  TPen pen;
  EXPECT_THROW(cols.Assign(&pen), EAssignError);
}

TEST_F(CollectionTest, ItemsCreatedInCodeAreAnnouncedByCreate) {
  // Create announces the item after its constructor has finished, so the virtual Notify gets a
  // complete object.
  auto* a = System::Create<TColumn>(&cols);
  EXPECT_EQ(log, (Log{"added 0", "update all"}));
  EXPECT_EQ(a->Collection(), &cols);
  // Joining a collection of another item class is refused and undone.
  TCollection plain(TProbe::StaticClass());
  // The item class of this collection is TProbe. The constructed column must not stay behind in
  // the list after the refusal.
  EXPECT_THROW(System::Create<TColumn>(&plain), EInvalidOperation);
  EXPECT_EQ(plain.Count(), 0);
}

TEST_F(CollectionTest, CollectionWithoutFactoryRaisesOnAdd) {
  // TPen is neither registered nor a collection item, so Add has no way to make one.
  TCollection c(TPen::StaticClass());
  EXPECT_THROW(c.Add(), EInvalidOperation);
  EXPECT_EQ(c.Count(), 0);
}

class THolder : public TComponent {
  MX_CLASS(THolder, TComponent)
 public:
  // The collection gets the holder as its owner while the holder is still under construction.
  explicit THolder(TComponent* AOwner) : TComponent(AOwner), columns_(this, TColumn::StaticClass()) {}
  TOwnedCollection* GetColumns() { return &columns_; }

 private:
  TOwnedCollection columns_;
};

TEST_F(CollectionTest, OwnedCollectionAnswersItsOwnerAndNamePath) {
  // The registered property is what links the collection to the word "Columns" in its name path.
  // The setter is null because the object itself is not replaced.
  Typinfo::Register<THolder>().Prop("Columns", &THolder::GetColumns, nullptr);
  THolder grid(nullptr);
  grid.SetName("Grid1");
  EXPECT_EQ(grid.GetColumns()->GetOwner(), &grid);
  TCollectionItem* item = grid.GetColumns()->Add();
  grid.GetColumns()->Add();
  EXPECT_EQ(grid.GetColumns()->GetNamePath(), "Grid1.Columns");
  EXPECT_EQ(grid.GetColumns()->Items(1)->GetNamePath(), "Grid1.Columns[1]");
  EXPECT_EQ(item->GetNamePath(), "Grid1.Columns[0]");
  // Without an owner there is no path to build, so the class name is given.
  EXPECT_EQ(cols.GetNamePath(), "TColumns");
}

// --- TList ----------------------------------------------------------------------------

void* P(std::intptr_t v) { return reinterpret_cast<void*>(v); }

TEST(ListTest, EditingOperations) {
  TList list;
  EXPECT_EQ(list.Add(P(1)), 0);
  list.Add(P(2));
  list.Add(P(3));
  // A null pointer is stored as an ordinary entry here, and counted and moved like the others.
  list.Insert(0, P(0));
  list.Insert(4, P(4));
  EXPECT_EQ(list.Count(), 5);
  EXPECT_EQ(list.IndexOf(P(3)), 3);
  EXPECT_EQ(list.IndexOf(P(9)), -1);
  // Swaps the ends: 0 1 2 3 4 becomes 4 1 2 3 0.
  list.Exchange(0, 4);
  EXPECT_EQ(list[0], P(4));
  EXPECT_EQ(list.Items(4), P(0));
  list.Move(0, 3);  // 1 2 3 4 0
  EXPECT_EQ(list[3], P(4));
  // Returns the position the entry had, leaving 1 3 4 0; a second try finds nothing and returns
  // -1.
  EXPECT_EQ(list.Remove(P(2)), 1);
  EXPECT_EQ(list.Remove(P(2)), -1);
  list.Delete(0);  // 3 4 0
  EXPECT_EQ(list.First(), P(3));
  EXPECT_EQ(list.Last(), P(0));
  // Extract hands back the pointer rather than an index, leaving 3 0.
  EXPECT_EQ(list.Extract(P(4)), P(4));
  EXPECT_EQ(list.Count(), 2);
  list.Put(1, P(8));
  EXPECT_EQ(list[1], P(8));
  // Growing the count fills the new places with null.
  list.SetCount(4);
  EXPECT_EQ(list[3], nullptr);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

TEST(ListTest, BadIndexesRaiseListError) {
  TList list;
  list.Add(P(1));
  list.Add(P(2));
  struct Case {
    const char* what;
    std::function<void()> op;
  } cases[] = {
      {"Get -1", [&] { list.Get(-1); }},
      {"Get Count", [&] { list.Get(2); }},
      {"Put", [&] { list.Put(2, nullptr); }},
      {"Insert past end", [&] { list.Insert(3, nullptr); }},
      {"Insert -1", [&] { list.Insert(-1, nullptr); }},
      {"Delete", [&] { list.Delete(2); }},
      {"Exchange", [&] { list.Exchange(0, 5); }},
      {"Move from", [&] { list.Move(7, 0); }},
      {"Move to", [&] { list.Move(0, 2); }},
      {"SetCount", [&] { list.SetCount(-1); }},
      {"SetCapacity", [&] { list.SetCapacity(1); }},
  };
  // The list holds two entries, so 2 is the first bad index for reading. Insert still takes 2, as
  // appending, and refuses 3. SetCapacity(1) would cut off an entry.
  for (auto& c : cases) EXPECT_THROW(c.op(), EListError) << c.what;
  // Each refusal must come before any change, so after all cases the list is as it was.
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list[0], P(1));
  EXPECT_EQ(list[1], P(2));
  try {
    list.Get(5);
  } catch (const EListError& e) {
    EXPECT_EQ(e.Message(), "List index out of bounds (5)");
  }
  TList empty;
  EXPECT_THROW(empty.First(), EListError);
}

struct Rec {
  // The sort key, with many duplicates; the next field keeps the original position so that the
  // order among equals can be checked.
  int key;
  int order;
};

// The difference cannot overflow, because the keys lie between 0 and 4.
int ByKey(void* a, void* b) { return static_cast<Rec*>(a)->key - static_cast<Rec*>(b)->key; }
// Contradicts itself: the result is the same whichever way round the arguments stand. Records
// aligned to four bytes have a zero low bit, so it answers -1 for each pair.
int Chaos(void* a, void* b) { return (reinterpret_cast<std::uintptr_t>(a) ^ reinterpret_cast<std::uintptr_t>(b)) & 1 ? 1 : -1; }

TEST(ListTest, SortOrdersByCompareAndKeepsEqualItemsInOrder) {
  std::vector<Rec> recs;
  // The keys repeat in the order 0 2 4 1 3, so each occurs seven or eight times, far apart.
  for (int i = 0; i < 37; ++i) recs.push_back({(i * 7) % 5, i});
  TList list;
  // Pointers are taken after the vector is filled; a later push_back could move the records.
  for (auto& r : recs) list.Add(&r);
  list.Sort(ByKey);
  for (int i = 1; i < list.Count(); ++i) {
    auto* prev = static_cast<Rec*>(list[i - 1]);
    auto* cur = static_cast<Rec*>(list[i]);
    ASSERT_LE(prev->key, cur->key);
    // Equal keys must keep their original order, so the sort is held to be stable.
    if (prev->key == cur->key) {
      ASSERT_LT(prev->order, cur->order);
    }
  }
  // A compare function that contradicts itself gives some order of the same items.
  list.Sort(Chaos);
  EXPECT_EQ(list.Count(), 37);
  // The count is unchanged and each record is still found, so nothing was lost or doubled.
  for (auto& r : recs) EXPECT_GE(list.IndexOf(&r), 0);
}

}  // namespace
