// Counts the task allocator's blocks made and freed while it is registered
// (CoRegisterMallocSpy): the shell's identifier lists and strings are
// allocated there, so a block the shell controls forget stays in Live.
#pragma once

#include "classlib/rtl/Win32.h"

#include <objidl.h>

#include <set>

namespace shellspy {

class TTaskAllocSpy : public IMallocSpy {
 public:
  std::set<void*> Live;
  size_t Made = 0;
  size_t Freed = 0;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IID_IUnknown || riid == IID_IMallocSpy) {
      *ppv = this;
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  // Lives on the test's stack: no counting of references.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  SIZE_T STDMETHODCALLTYPE PreAlloc(SIZE_T cb) override { return cb; }
  void* STDMETHODCALLTYPE PostAlloc(void* p) override {
    if (p) {
      Live.insert(p);
      ++Made;
    }
    return p;
  }
  void* STDMETHODCALLTYPE PreFree(void* p, BOOL spyed) override {
    if (spyed && p && Live.erase(p)) ++Freed;
    return p;
  }
  void STDMETHODCALLTYPE PostFree(BOOL) override {}
  SIZE_T STDMETHODCALLTYPE PreRealloc(void* p, SIZE_T cb, void** out, BOOL spyed) override {
    if (spyed && p) Live.erase(p);
    *out = p;
    return cb;
  }
  void* STDMETHODCALLTYPE PostRealloc(void* p, BOOL spyed) override {
    if (spyed && p) Live.insert(p);
    return p;
  }
  void* STDMETHODCALLTYPE PreGetSize(void* p, BOOL) override { return p; }
  SIZE_T STDMETHODCALLTYPE PostGetSize(SIZE_T cb, BOOL) override { return cb; }
  void* STDMETHODCALLTYPE PreDidAlloc(void* p, BOOL) override { return p; }
  int STDMETHODCALLTYPE PostDidAlloc(void*, BOOL, int actual) override { return actual; }
  void STDMETHODCALLTYPE PreHeapMinimize() override {}
  void STDMETHODCALLTYPE PostHeapMinimize() override {}
};

}  // namespace shellspy
