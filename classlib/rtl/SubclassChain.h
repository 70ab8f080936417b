// The links that subclassers put on one window, kept apart from Win32 so the
// bookkeeping runs anywhere. A window procedure is a plain value here; the
// window layer stores and calls it.
//
// Every link remembers the procedure it replaced and passes messages on to
// it. A link removed while it is on top gives the window back the procedure
// below it (skipping our own removed links); a link removed while someone
// else sits on top stays in place as a tombstone that only forwards, until
// the window is destroyed. So removing links in any order never breaks the
// chain, and nothing anyone still holds is freed early.
//
// TMethodSlot applies the same rules to a replaceable method (a control's
// WindowProc): assigning a method puts a link on top, the value read from
// the slot is a place in the chain that stays valid whatever comes and goes
// above or below it, and a link whose object is freed is skipped.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "classlib/rtl/System.h"

namespace Subclass {

using TProc = std::uintptr_t;
using TLinkId = std::uintptr_t;

class TChain {
 public:
  // Puts link Id, whose procedure is Proc, on top of Current (the window's
  // procedure now). Ids and procedures are unique per chain.
  void Install(TLinkId Id, TProc Proc, TProc Current);
  // Marks the link removed. Returns the procedure to give the window when
  // Current is this link's procedure; 0 when the link stays as a tombstone
  // (or is unknown, or was removed before).
  TProc Remove(TLinkId Id, TProc Current);
  // The procedure a link passes on to; 0 for an unknown link.
  TProc Previous(TLinkId Id) const;
  bool Contains(TLinkId Id) const;
  bool IsRemoved(TLinkId Id) const;
  // The link whose procedure is Proc, or 0.
  TLinkId LinkOf(TProc Proc) const;
  // True when every link is removed and the window's procedure is again the
  // one it had before the first of them: no procedure of ours is reachable.
  bool Unwound(TProc Current) const;
  bool Empty() const { return links_.empty(); }
  std::vector<TLinkId> Ids() const;

 private:
  struct TLink {
    TLinkId Id;
    TProc Proc;
    TProc Prev;
    bool Removed;
  };
  const TLink* Find(TLinkId Id) const;
  const TLink* FindProc(TProc Proc) const;
  // Follows removed links of ours down from P.
  TProc SkipRemoved(TProc P) const;
  std::vector<TLink> links_;
};

// The untyped bookkeeping of a method slot. Places are numbers: kBase is
// the slot's own method (the bottom), every link has its own.
class TMethodChain {
 public:
  static constexpr TProc kBase = 1;
  // What a value read from the slot restores: the link the next Install
  // puts on (0 until then). Links are never numbered twice, so a restore
  // after that link came off, or a second one, finds nothing to remove.
  struct TTicket {
    TLinkId Link = 0;
  };
  explicit TMethodChain(const TMethod& Base) : base_(Base) {}
  // Puts M on top; returns its place.
  TProc Install(const TMethod& M);
  // M is still installed (anywhere in the chain), or is the base.
  bool Installed(const TMethod& M);
  // A ticket for the link the next Install puts on.
  std::shared_ptr<TTicket> Read();
  // Removes link Id while it is installed; false when it is not.
  bool RemoveLink(TLinkId Id);
  // The place messages reach first.
  TProc Top();
  // The method that runs for Place: its own while it is installed and its
  // object lives, else that of the first such place below it. Empty once
  // the base's object is gone.
  TMethod MethodAt(TProc Place);
  // The base's object is being freed: nothing runs any more.
  void Close() { closed_ = true; }
  // Links kept (installed, or removed and still referred to); for tests.
  std::size_t LinkCount() const { return links_.size(); }

 private:
  struct TLink {
    TLinkId Id;
    TMethod Method;
    System::TWeakObject Owner;
  };
  void Remove(TLinkId Id);
  // Removes the links whose object was freed.
  void Prune();
  const TLink* Find(TLinkId Id) const;
  TMethod base_;
  bool closed_ = false;
  TChain chain_;
  std::vector<TLink> links_;
  // Tickets read since the last Install.
  std::vector<std::weak_ptr<TTicket>> pending_;
  TProc top_ = kBase;
  TLinkId next_ = kBase + 1;
};

template <class Arg>
class TMethodSlot;

// A place in a method slot's chain, as read from the slot. Calling it runs
// the method at that place or, once that is removed or its object freed,
// the one below; after the slot's owner is freed it does nothing.
template <class Arg>
class TMethodRef {
 public:
  TMethodRef() = default;
  void operator()(Arg& A) const {
    if (chain_) Call(chain_, place_, A);
  }
  explicit operator bool() const { return chain_ != nullptr; }

 private:
  friend class TMethodSlot<Arg>;
  TMethodRef(std::shared_ptr<TMethodChain> Chain, TProc Place, std::shared_ptr<TMethodChain::TTicket> Ticket)
      : chain_(std::move(Chain)), place_(Place), ticket_(std::move(Ticket)) {}
  static void Call(std::shared_ptr<TMethodChain> Chain, TProc Place, Arg& A) {
    // Chain is a copy: a method may free the slot's owner and this value.
    TMethod m = Chain->MethodAt(Place);
    if (!m.Code) return;
    System::TEntryGuard g(m.Object());
    static_cast<const TMethodCodeOf<void(Arg&)>*>(m.Code)->Invoke(m.Data, A);
  }
  std::shared_ptr<TMethodChain> chain_;
  TProc place_ = 0;
  // Identifies the link put on this value, which assigning it removes.
  std::shared_ptr<TMethodChain::TTicket> ticket_;
};

// A replaceable method with a chain:
//   Saved = Slot;                          // a place, not a bare method
//   Slot = NewMethod;                      // a link on top
//   Saved(Arg);                            // passes on, in any removal order
//   if (Slot == NewMethod) Slot = Saved;   // removes exactly that link
// The saved value names the link put on it: restoring it again, or after
// that link came off, changes nothing (not even a later link on the same
// place). Slot == M is true while M is installed anywhere in the chain. Links come
// off in any order; one removed below others only forwards. Calls hold the
// objects they enter (System::TEntryGuard).
template <class Arg>
class TMethodSlot {
 public:
  using TMethodType = Event<void(Arg&)>;
  using TRef = TMethodRef<Arg>;

  TMethodSlot() = default;
  explicit TMethodSlot(const TMethodType& Base) : base_(Base) {}
  ~TMethodSlot() {
    if (chain_) chain_->Close();
  }
  TMethodSlot(const TMethodSlot&) = delete;
  TMethodSlot& operator=(const TMethodSlot&) = delete;

  TMethodSlot& operator=(const TMethodType& M) {
    if (M) Chain().Install(M.Method());
    return *this;
  }
  TMethodSlot& operator=(const TRef& Saved) {
    if (Saved.chain_ && Saved.chain_ == chain_ && Saved.ticket_ && Saved.ticket_->Link)
      chain_->RemoveLink(Saved.ticket_->Link);
    return *this;
  }
  operator TRef() const { return TRef(ChainPtr(), Chain().Top(), Chain().Read()); }
  bool operator==(const TMethodType& M) const {
    if (!chain_) return M == base_;
    return chain_->Installed(M.Method());
  }
  bool operator==(const TRef& R) const { return R.chain_ && R.chain_ == chain_ && R.place_ == chain_->Top(); }
  void operator()(Arg& A) const {
    // The slot's owner stays for the whole call, links and all.
    System::TEntryGuard g(base_.Object());
    if (!chain_) {
      if (base_) base_(A);
      return;
    }
    TRef::Call(chain_, chain_->Top(), A);
  }
  // Links kept, removed ones still referred to included; for tests.
  std::size_t LinkCount() const { return chain_ ? chain_->LinkCount() : 0; }

 private:
  TMethodChain& Chain() const { return *ChainPtr(); }
  const std::shared_ptr<TMethodChain>& ChainPtr() const {
    if (!chain_) chain_ = std::make_shared<TMethodChain>(base_.Method());
    return chain_;
  }
  TMethodType base_;
  mutable std::shared_ptr<TMethodChain> chain_;
};

}  // namespace Subclass
