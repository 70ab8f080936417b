// Start-up measurement: a measuring run of a program sets TraceProc and is
// told when a unit's start-up, a form read or a picture decode begins and
// ends (Kind "unit", "form", "picture"; the program adds its own steps).
// Null otherwise: one test per step.
#pragma once

namespace System {

using TTraceProc = void (*)(const char* Kind, const char* Name, bool End);
extern TTraceProc TraceProc;

class TTraceScope {
 public:
  TTraceScope(const char* Kind, const char* Name) : kind_(Kind), name_(Name) {
    if (TraceProc) TraceProc(kind_, name_, false);
  }
  ~TTraceScope() {
    if (TraceProc) TraceProc(kind_, name_, true);
  }
  TTraceScope(const TTraceScope&) = delete;
  TTraceScope& operator=(const TTraceScope&) = delete;

 private:
  const char* kind_;
  const char* name_;
};

}  // namespace System
