// The shared types of the engine that need the window class library.
#pragma once

#include "classlib/win/Controls.h"

// Any control seen as a plain TControl: the engine casts controls of every
// class to it to reach what TControl keeps protected. It adds no fields.
class TsHackedControl : public TControl {
  MX_CLASS(TsHackedControl, TControl)
};
