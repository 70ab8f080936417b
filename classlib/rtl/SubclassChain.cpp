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

std::vector<TLinkId> TChain::Ids() const {
  std::vector<TLinkId> ids;
  for (const TLink& l : links_) ids.push_back(l.Id);
  return ids;
}

}  // namespace Subclass
