// A skinned form's state word, shared by the provider and the parts that
// follow the form (the minimize animation).
#pragma once

// Bits of TsSkinProvider::FormState (all others stay clear).
namespace Formstate {
constexpr unsigned ExBordersMoving = 0x1;       // the provider places the border window; regions wait
constexpr unsigned BlendMoving = 0x80;          // blend on moving runs
constexpr unsigned Minimizing = 0x100;          // minimised (or kept so) by the minimize animation
constexpr unsigned HideImageTaken = 0x200;      // the hide animation's image is taken
constexpr unsigned Restoring = 0x400;           // the restore animation runs
constexpr unsigned Previews = 0x800;            // a thumbnail or live preview is being made
constexpr unsigned SkinChangeImage = 0x1000;    // a skin change is covered by the snapshot
constexpr unsigned StretchedHeight = 0x2000;    // stretched to the work-area height
constexpr unsigned StretchedWidth = 0x4000;     // stretched to the work-area width
constexpr unsigned NCActivating = 0x8000;       // WM_NCACTIVATE is being handled
constexpr unsigned SkinChangeLocked = 0x10000;  // a skin change is covered by the snapshot
constexpr unsigned ScrollsAttaching = 0x20000;  // the scroll-bar wrapper is attached or removed
}  // namespace Formstate
