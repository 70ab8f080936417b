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
#pragma once

#include <cstdint>
#include <vector>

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

}  // namespace Subclass
