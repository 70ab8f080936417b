// Reads of freed memory made visible in a test program that links
// FreedReads.cpp (it replaces the global operator new and delete). While a
// watch is alive every block new hands out gets pages of its own, and
// delete leaves them unreadable instead of freeing them; a later read or
// write of the block faults. The watch notes the fault, gives the pages back
// zeroed and lets the program go on, so a test ends with a count instead of
// a crash that depends on what the heap did with the block:
//
//   wintest::FreedReadWatch watch;
//   auto* b = new TBitmap; ... delete b;
//   EXPECT_EQ(watch.Reads(), 0);
//
// Blocks made outside a watch come from malloc as usual.
#pragma once

namespace wintest {

class FreedReadWatch {
 public:
  FreedReadWatch();
  ~FreedReadWatch();
  FreedReadWatch(const FreedReadWatch&) = delete;
  FreedReadWatch& operator=(const FreedReadWatch&) = delete;

  // Accesses to freed blocks seen so far (one per block: a block faults once).
  int Reads() const;
};

}  // namespace wintest
