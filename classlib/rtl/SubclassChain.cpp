/*
 * Records who replaced whom as links come and go, and works out which procedure or method runs
 * below a given place. TChain flags a link as removed and keeps it listed, so a value somebody
 * still holds can be followed downwards. TMethodChain lays methods over a TChain, using each
 * link's number as both its id and its procedure, and keeps the methods in a second list. Both
 * lists are emptied together once the chain is unwound. Calls that resolve or change places prune
 * links of freed objects first.
 */
#include "classlib/rtl/SubclassChain.h"

namespace Subclass {

const TChain::TLink* TChain::Find(TLinkId Id) const {
  for (const TLink& l : links_)
    if (l.Id == Id) return &l;
  return nullptr;
}

const TChain::TLink* TChain::FindProc(TProc Proc) const {
  for (const TLink& l : links_)
    if (l.Proc == Proc) return &l;
  return nullptr;
}

void TChain::Install(TLinkId Id, TProc Proc, TProc Current) {
  links_.push_back({Id, Proc, Current, false});
}

// With links 2 and 3 above base 1 and link 2 already removed, taking off 3 starts here at 2 and
// returns 1.
TProc TChain::SkipRemoved(TProc P) const {
  // Each step goes to an earlier link, so this ends.
  for (const TLink* l = FindProc(P); l && l->Removed; l = FindProc(P)) P = l->Prev;
  return P;
}

TProc TChain::Remove(TLinkId Id, TProc Current) {
  for (TLink& l : links_) {
    if (l.Id != Id) continue;
    if (l.Removed) return 0;
    l.Removed = true;
    // Somebody else's procedure is on top and still calls this one, so the flagged link stays and
    // the caller gets no new procedure to set.
    if (Current != l.Proc) return 0;
    return SkipRemoved(l.Prev);
  }
  return 0;
}

TProc TChain::Previous(TLinkId Id) const {
  const TLink* l = Find(Id);
  return l ? l->Prev : 0;
}

bool TChain::Contains(TLinkId Id) const {
  return Find(Id) != nullptr;
}

bool TChain::IsRemoved(TLinkId Id) const {
  const TLink* l = Find(Id);
  return l && l->Removed;
}

TLinkId TChain::LinkOf(TProc Proc) const {
  const TLink* l = FindProc(Proc);
  return l ? l->Id : 0;
}

bool TChain::Unwound(TProc Current) const {
  if (links_.empty()) return true;
  for (const TLink& l : links_)
    if (!l.Removed) return false;
  // The first link replaced what the window had before any of ours.
  return Current == links_.front().Prev;
}

const TMethodChain::TLink* TMethodChain::Find(TLinkId Id) const {
  for (const TLink& l : links_)
    if (l.Id == Id) return &l;
  return nullptr;
}

void TMethodChain::Remove(TLinkId Id) {
  // A zero result means the removed link was not on top, so top_ must stay.
  if (TProc back = chain_.Remove(Id, top_)) top_ = back;
  if (chain_.Unwound(top_)) {
    // Every place anyone still holds now leads to the base: forget them.
    links_.clear();
    chain_ = TChain();
  }
}

void TMethodChain::Prune() {
  // Index loop: Remove may clear the list.
  for (std::size_t i = 0; i < links_.size(); ++i) {
    const TLink& l = links_[i];
    // Empty() is asked first so that a link without an owner is not mistaken for one whose owner
    // was freed.
    if (!l.Owner.Empty() && !l.Owner.Get() && !chain_.IsRemoved(l.Id)) {
      Remove(l.Id);
      // The loop's ++i wraps this to 0, which restarts the scan on the changed list.
      i = static_cast<std::size_t>(-1);
    }
  }
}

TProc TMethodChain::Install(const TMethod& M) {
  Prune();
  TLinkId id = next_++;
  chain_.Install(id, id, top_);
  links_.push_back({id, M, System::TWeakObject(M.Object())});
  top_ = id;
  // Tickets read before this install now name the new link; the list is then cleared so a later
  // install cannot rename them.
  for (const std::weak_ptr<TTicket>& w : pending_)
    if (std::shared_ptr<TTicket> t = w.lock()) t->Link = id;
  pending_.clear();
  return id;
}

std::shared_ptr<TMethodChain::TTicket> TMethodChain::Read() {
  std::erase_if(pending_, [](const std::weak_ptr<TTicket>& w) { return w.expired(); });
  auto t = std::make_shared<TTicket>();
  pending_.push_back(t);
  return t;
}

bool TMethodChain::Installed(const TMethod& M) {
  Prune();
  if (!closed_ && M == base_) return true;
  for (const TLink& l : links_)
    if (l.Method == M && !chain_.IsRemoved(l.Id)) return true;
  return false;
}

bool TMethodChain::RemoveLink(TLinkId Id) {
  Prune();
  if (!Find(Id) || chain_.IsRemoved(Id)) return false;
  Remove(Id);
  return true;
}

TProc TMethodChain::Top() {
  Prune();
  return top_;
}

TMethod TMethodChain::MethodAt(TProc Place) {
  Prune();
  for (;;) {
    if (closed_) return {};
    const TLink* l = Place == kBase ? nullptr : Find(Place);
    // A place that is no longer known was forgotten once all links were
    // removed: it leads to the base.
    if (!l) return base_;
    if (!chain_.IsRemoved(l->Id)) return l->Method;
    Place = chain_.Previous(l->Id);
  }
}

std::vector<TLinkId> TChain::Ids() const {
  std::vector<TLinkId> ids;
  for (const TLink& l : links_) ids.push_back(l.Id);
  return ids;
}

}  // namespace Subclass
