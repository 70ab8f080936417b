/*
 * Works out the geometry of the border window that surrounds a skinned form: which part a point
 * hits, where the window lies relative to its owner, which region it keeps and how its shadow is
 * pieced together. The functions are plain calculations on input structures and share no state, so
 * the caller gathers the values and applies the results. The Provider functions at the end fill
 * those structures from a form's frame data. MakeRgn, CutHole and BlurRects describe their shapes
 * as lists of rectangles and leave the combining to XorRects, where a point covered twice drops
 * out.
 */
#include "skin/forms/sBorderForm.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Sborderform {

namespace Ht = Sframegeometry::Ht;

// The window without its shadow, grown by AlignOffset on each side. A 200 by 200 window with a
// shadow of 10 all round gives (10, 10, 190, 190), and with an AlignOffset of 2 (8, 8, 192, 192).
TRect FrameBounds(const TacBorderInput& in) {
  const int32_t a = in.AlignOffset;
  return Rect(in.Shadow.Left - a, in.Shadow.Top - a, in.Width - in.Shadow.Right + a,
              in.Height - in.Shadow.Bottom + a);
}

namespace {

// Edges included on every side: the frame's outermost pixel row belongs to
// the frame, the next one out to the shadow.
bool InClosed(const TRect& r, TPoint p) {
  return p.X >= r.Left && p.X <= r.Right && p.Y >= r.Top && p.Y <= r.Bottom;
}

}  // namespace

// A maximized window counts as having no shadow. Otherwise the right and bottom edges still belong
// to the frame: if it ends at 190, x = 190 is frame and x = 191 is shadow.
bool OverShadow(const TacBorderInput& in, TPoint p) {
  if (in.Maximized) return false;
  return !InClosed(FrameBounds(in), p);
}

// The first match wins, so the order is part of the result: title elements, sizing edges, title
// band, menu line, size grip. -1 means that no part was hit, and a disabled owner gets it for any
// point.
int32_t HitTest(const TacBorderInput& in, TPoint p) {
  if (!in.OwnerEnabled) return -1;
  const TRect& s = in.Shadow;
  const int32_t a = in.AlignOffset;

  // Title elements: the same slots the owner's own title counts.
  if (in.HasSlots) {
    const Sframegeometry::TacSlot slot = Sframegeometry::TitleSlotAt(in.Slots, p);
    const int32_t code = Sframegeometry::SlotCode(slot, in.Slots, in.SlotState);
    if (code != -1) return code;
  }

  // Sizing edges of the visible frame. The top band is five pixels high
  // whatever the border width, so a thin skin border stays grabbable.
  const TRect frame = FrameBounds(in);
  if (!in.Maximized && in.ThickFrame && InClosed(frame, p)) {
    // The side tests build on the code the top and bottom tests left, which is how corners arise.
    // With a shadow of 10, a system border of 4 and no AlignOffset, the point (12, 12) is first
    // Top (12 <= 14) and then, as its x is also within 14, TopLeft.
    int32_t code = -1;
    if (p.Y <= s.Top + 4 - a) code = Ht::Top;
    if (p.Y >= in.Height - in.SysBorderWidth - s.Bottom + a) code = Ht::Bottom;
    if (p.X <= in.SysBorderWidth + s.Left - a)
      code = code == Ht::Top ? Ht::TopLeft : code == Ht::Bottom ? Ht::BottomLeft : Ht::Left;
    if (p.X >= in.Width - in.SysBorderWidth - s.Right + a)
      code = code == Ht::Top ? Ht::TopRight : code == Ht::Bottom ? Ht::BottomRight : Ht::Right;
    if (code != -1) return code;
  }

  // Measured from the window's top edge, shadow included: a border of 4, a caption of 24 and a
  // shadow of 10 end the title at 38. The title and menu tests look at the height alone, not at x.
  const int32_t titleBottom = in.TitleBandBorder + in.CaptionHeightSkin + s.Top;
  if (p.Y >= 0 && p.Y <= titleBottom) return in.IconRect.Contains(p) ? Ht::SysMenu : Ht::Caption;
  // The menu line starts where the title ends (the shadow above included).
  if (p.Y <= titleBottom + in.MenuHeight) return Ht::Menu;

  if (!Rect(s.Left, s.Top, in.Width - s.Right, in.Height - s.Bottom).Contains(p)) return -1;
  // Strictly beyond the grip's corner point in both directions; the point itself is not part of
  // the grip.
  if (in.GripShown && p.X > in.GripCorner.X && p.Y > in.GripCorner.Y) return Ht::BottomRight;
  return -1;
}

TacCursor CursorFor(int32_t code) {
  switch (code) {
    case Ht::Caption:
    case Ht::Menu:
      return TacCursor::Arrow;
    case Ht::Left:
    case Ht::Right:
      return TacCursor::SizeWE;
    case Ht::Top:
    case Ht::Bottom:
      return TacCursor::SizeNS;
    case Ht::TopLeft:
    case Ht::BottomRight:
      return TacCursor::SizeNWSE;
    case Ht::TopRight:
    case Ht::BottomLeft:
      return TacCursor::SizeNESW;
    default:
      return TacCursor::None;
  }
}

// Client mouse messages carry client coordinates and pass through unchanged. Other messages, the
// two wheel messages among them, are taken as screen coordinates: (150, 90) on a window at (100,
// 50) becomes (50, 40). The two kinds agree where the client area starts at the window's corner.
TPoint MessagePoint(uint32_t msg, TPoint raw, TPoint windowOrigin) {
  constexpr uint32_t firstMouse = 0x200, lastMouse = 0x20E;  // WM_MOUSEMOVE .. WM_MOUSEHWHEEL
  if (msg >= firstMouse && msg <= lastMouse && msg != 0x20A && msg != 0x20E) return raw;  // wheels: screen
  return {raw.X - windowOrigin.X, raw.Y - windowOrigin.Y};
}

// The range runs from UserButton through 100 past BarItem, both ends included, so a new code
// placed between them becomes hot as well.
bool IsHotCode(int32_t code) {
  return code == Ht::MinButton || code == Ht::MaxButton || code == Ht::Close || code == Ht::Help ||
         (code >= Ht::UserButton && code <= Ht::BarItem + 100);
}

// How far the border window reaches out to the left of its owner: a skin border of 8 and a shadow
// of 10 less a system border of 4 make 14.
int32_t OffsetX(const TacOffsetInput& in) {
  return in.SkinBorderWidth + in.Shadow.Left - in.SysBorderWidth;
}

// An owner without a system caption gets no skin title height either. Otherwise a shadow of 10 and
// a title of 30, less a border of 4 and a system caption of 22, give 14.
int32_t OffsetY(const TacOffsetInput& in) {
  const int32_t title = in.CaptionHeightSys != 0 ? in.SkinTitleHeight : 0;
  return in.Shadow.Top + title - in.SysBorderWidth - in.CaptionHeightSys;
}

// The offsets are subtracted: an owner at (100, 100) with offsets of 14 puts the window at (86,
// 86). MaxTitleTaller replaces the vertical offset and leaves the horizontal one alone.
TPoint WindowPos(const TacOffsetInput& in, TPoint ownerTopLeft) {
  const int32_t dy = in.MaxTitleTaller ? in.Shadow.Top + in.DiffTitle + 4 : OffsetY(in);
  return {ownerTopLeft.X - OffsetX(in), ownerTopLeft.Y - dy};
}

// None means no region is set, so the whole window counts. A region with an empty list is the
// opposite and contains nothing.
bool TacBorderRgn::Contains(TPoint p) const {
  if (None) return true;
  return std::any_of(Rects.begin(), Rects.end(), [&](const TRect& r) { return r.Contains(p); });
}

// The part of the border window left open for the owner's client area, with its scroll bars and
// menu. Left and Top come ready from the input; the right and bottom edges depend on whether a
// resize is being led and on whether the owner is a dialog.
TRect HoleRect(const TacRgnInput& in) {
  const TacHoleInput& h = in.Hole;
  TRect r = Rect(h.Left, h.Top, 0, 0);
  const bool leading = (in.State & Bits::LeadingResize) && !h.BeingShown;
  // While the border window leads a resize the form's client size lags
  // behind: the hole takes the smaller of the old and the coming size.
  auto leadingEnd = [](int32_t start, int32_t last, int32_t client, int32_t next, int32_t min, int32_t form) {
    if (last < client) return last + start;
    // A coming size of 0 means none is known, and one not above the minimum is ignored. Otherwise
    // the client size changes by as much as the form will: start 14, client 384, form 400 and next
    // 350 give 14 + 384 + 350 - 400 = 348.
    if (next != 0 && next > min) return client + start + next - form;
    return client + start;
  };
  if (leading) {
    r.Right = leadingEnd(r.Left, h.LastClientWidth, h.ClientWidth, h.NewWidth, h.MinWidth, h.FormWidth);
    r.Bottom = leadingEnd(r.Top, h.LastClientHeight, h.ClientHeight, h.NewHeight, h.MinHeight, h.FormHeight);
  }
  if (h.Dialog) {
    // A dialog's bottom edge is measured from the height of the cached picture, not from the
    // client height.
    if (!leading) {
      r.Left = in.Shadow.Left + h.SkinBorderWidth;
      r.Right = h.ClientWidth + r.Left;
      r.Bottom = h.CacheHeight - h.SkinBorderWidth - in.Shadow.Bottom;
    }
    return r;
  }
  if (!leading) {
    // The client size excludes scroll bars, so their widths are added; otherwise the border window
    // would cover them.
    r.Right = h.ClientWidth + h.VScrollWidth + r.Left;
    r.Bottom = h.ClientHeight + h.HScrollHeight + r.Top;
  }
  // The menu lies above the client area and gets its share of the hole: two lines of 20 lift a top
  // of 54 to 14.
  if (h.MenuLines > 0 && !(in.State & Bits::NCActivating)) r.Top -= h.MenuLines * h.MenuHeight;
  return r;
}

TacBorderRgn MakeRgn(const TacRgnInput& in) {
  TacBorderRgn out;
  if (!in.HasWindow) return out;
  const TRect& s = in.Shadow;
  const int32_t inset = in.SysBorderWidth + in.DiffBorder;
  const TRect maxFrame = Rect(s.Left + inset, s.Top + 4, in.Width - inset - s.Right, in.Height - inset - s.Bottom);
  // In these states no hole is cut. A maximized window is still clipped to its frame; any other
  // keeps no region at all.
  constexpr unsigned running = Bits::BlendMoving | Bits::Minimizing | Bits::SkinChange | Bits::Hiding;
  if (in.State & running) {
    if (in.Maximized) out = {false, XorRects({maxFrame})};
    return out;
  }
  const TRect start = in.Maximized ? maxFrame : Rect(0, 0, in.Width, in.Height);
  out.None = false;
  // XOR cuts the hole as long as it lies inside the start rectangle; a part reaching outside would
  // be added instead. From (0, 0, 200, 150) the hole (14, 40, 186, 136) leaves four rectangles: a
  // full-width band above, a strip on either side and a band below.
  out.Rects = XorRects({start, HoleRect(in)});
  return out;
}

// Takes one pixel out of the region. The pixel must belong to it: XOR adds a pixel that lies
// outside, and a second call with the same point puts the first one back.
TacBorderRgn CutHole(const TacBorderRgn& base, int32_t width, int32_t height, TPoint p) {
  TRects all = base.None ? TRects{Rect(0, 0, width, height)} : base.Rects;
  all.push_back(Rect(p.X, p.Y, p.X + 1, p.Y + 1));
  return {false, XorRects(all)};
}

// Returns the points covered by an odd number of the rectangles, as rectangles that do not
// overlap, ordered from top to bottom and left to right. The distinct top and bottom edges split
// the plane into bands; within a band the set of covering rectangles is constant, so sorted left
// and right edges are enough to find the runs. Empty rectangles are ignored.
TRects XorRects(const TRects& rects) {
  std::vector<int32_t> ys;
  for (const TRect& r : rects)
    if (!r.IsEmpty()) ys.insert(ys.end(), {r.Top, r.Bottom});
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

  TRects out;
  std::vector<std::pair<int32_t, int32_t>> prev;  // the last band's runs
  size_t prevFirst = 0;                           // where its rectangles start in out
  for (size_t i = 0; i + 1 < ys.size(); ++i) {
    const int32_t y0 = ys[i], y1 = ys[i + 1];
    std::vector<int32_t> xs;
    for (const TRect& r : rects)
      if (!r.IsEmpty() && r.Top <= y0 && r.Bottom >= y1) xs.insert(xs.end(), {r.Left, r.Right});
    std::sort(xs.begin(), xs.end());
    // Equal edges cancel in pairs; what is left toggles inside and outside.
    std::vector<int32_t> edges;
    // Neighbours merge here: 0 to 10 and 10 to 20 give the edges 0, 10, 10, 20, the tens cancel,
    // and one run from 0 to 20 remains. Edges come and go in twos, so their count stays even for
    // the pairing below.
    for (int32_t x : xs) {
      if (!edges.empty() && edges.back() == x)
        edges.pop_back();
      else
        edges.push_back(x);
    }
    std::vector<std::pair<int32_t, int32_t>> runs;
    for (size_t k = 0; k + 1 < edges.size(); k += 2) runs.emplace_back(edges[k], edges[k + 1]);
    // A band that continues the last one with the same runs grows it.
    const bool touches = !out.empty() && out.back().Bottom == y0;
    if (touches && runs == prev && !runs.empty()) {
      // A band may hold several rectangles, so all from prevFirst on are extended, not just the
      // last one.
      for (size_t k = prevFirst; k < out.size(); ++k) out[k].Bottom = y1;
      continue;
    }
    prevFirst = out.size();
    for (const auto& [l, r] : runs) out.push_back(Rect(l, y0, r, y1));
    prev = runs;
  }
  return out;
}

TRects BlurRects(int32_t width, int32_t height, const TRect& shadow, int32_t cornerSide,
                 const std::function<bool(int32_t x, int32_t y)>& black) {
  // One pixel larger on each side than the window without its shadow.
  const TRect r = Rect(shadow.Left - 1, shadow.Top - 1, width - shadow.Right + 1, height - shadow.Bottom + 1);
  if (r.IsEmpty()) return {};
  TRects parts{r};
  if (cornerSide > 0 && black) {
    const int32_t side = cornerSide;
    const TRect squares[] = {Rect(r.Left, r.Top, r.Left + side, r.Top + side),
                             Rect(r.Right - side, r.Top, r.Right, r.Top + side),
                             Rect(r.Left, r.Bottom - side, r.Left + side, r.Bottom),
                             Rect(r.Right - side, r.Bottom - side, r.Right, r.Bottom)};
    const TRect picture = Rect(0, 0, width, height);
    for (size_t i = 0; i < 4; ++i) {
      for (int32_t y = squares[i].Top; y < squares[i].Bottom; ++y) {
        for (int32_t x = squares[i].Left; x < squares[i].Right; ++x) {
          const TPoint p{x, y};
          // A pixel outside r would be added by the XOR instead of removed, and black is not asked
          // about points outside the picture.
          if (!r.Contains(p) || !picture.Contains(p)) continue;
          // Squares overlap on a small window: each pixel goes once, or a
          // second removal would put it back.
          bool seen = false;
          for (size_t k = 0; k < i && !seen; ++k) seen = squares[k].Contains(p);
          if (!seen && black(x, y)) parts.push_back(Rect(x, y, x + 1, y + 1));
        }
      }
    }
  }
  return XorRects(parts);
}

// The position is applied in every case, as no flag suppresses the move. While the border window
// leads a resize, its Z order stays untouched.
TacPlace PlaceFlags(const TacPlaceInput& in) {
  TacPlace p;
  p.Flags = Swp::NoActivate | Swp::NoOwnerZOrder | Swp::NoSendChanging;
  if (in.State & Bits::LeadingResize) p.Flags |= Swp::NoZOrder;
  // Repaint counts as a size change even if both sizes match, so the call then carries the size
  // and may redraw.
  p.SizeChanged = in.Repaint || !(in.Current == in.Wanted);
  if (!p.SizeChanged) p.Flags |= Swp::NoSize;
  if (!in.Repaint) p.Flags |= Swp::NoRedraw;
  return p;
}

// Lays out how the shadow picture is stretched: Margins are the parts kept at its edges, and
// Corners are pieces drawn separately. The first mode returns early and adds no corners.
TacShadowPlan PlanShadow(const TacShadowInput& in) {
  TacShadowPlan plan;
  const TRect& s = in.Shadow;
  const int32_t w = in.Cache.cx, h = in.Cache.cy;
  const TacShadowMask& ex = in.ExBorder;
  if (in.BorderMode1 && ex.Valid()) {
    // The template is the frame: its top reaches down over the title, and
    // a low window never gets more than half of it from either end.
    plan.Mode1 = true;
    // With a height of 100 and a caption of 30, half is 35: the top margin is capped at 65 and the
    // bottom one at 35, which together just fill the window.
    const int32_t ch = in.CaptionHeight, half = (h - ch) / 2;
    plan.Margins = Rect(ex.Borders.Left, std::min(ex.Borders.Top, half + ch), ex.Borders.Right,
                        std::min(ex.Borders.Bottom, half));
    plan.Limits = Rect(in.BorderWidth + s.Left, s.Top + ch, in.BorderWidth + s.Right, in.BorderWidth + s.Bottom + 2);
    // This mode keeps the lowest bit alone, so 3 becomes 1; the other mode passes the value on
    // whole.
    const int32_t m = ex.Mode & 1;
    plan.SideModes = Rect(m, m, m, m);
    return plan;
  }
  plan.Limits = s;
  if (ex.Valid()) {
    plan.Margins = ex.Borders;
    plan.SideModes = Rect(ex.Mode, ex.Mode, ex.Mode, ex.Mode);
  } else {
    // Without a valid template the margins come from the picture's width and leave its middle to
    // stretch: 21 pixels give margins of 10 and a middle of 1, 20 give 9 and a middle of 2.
    const int32_t c = (in.Image.cx - 1) / 2;
    plan.Margins = Rect(c, c, c, c);
    plan.SideModes = Rect(1, 1, 1, 1);
  }
  // The frame's transparent corners show the template's picture there.
  const TRect& f = in.Frame;
  const int32_t right = w - s.Right, bottom = h - s.Bottom;
  auto topCorners = [&](const TacShadowMask& m, int32_t leftW, int32_t leftH) {
    const int32_t r = m.Borders.Right;
    plan.Corners.push_back({13, Rect(f.Left, s.Top, f.Left + leftW, s.Top + leftH), {f.Left, s.Top}, m.Index});
    // The source is counted from the picture's right edge: width 64, shadow 10 and mask border 8
    // start at 46. Narrow pictures are held at 0, so the start never turns negative.
    plan.Corners.push_back({14, Rect(right - r, s.Top, right, s.Top + m.Borders.Top),
                            {std::max(0, in.Image.cx - s.Right - r), s.Top}, m.Index});
  };
  if (in.TitleMask.Valid())
    topCorners(in.TitleMask, in.TitleMask.Borders.Left, in.TitleMask.Borders.Top);
  else if (in.FormMask.Valid())
    topCorners(in.FormMask, std::min(in.FormMask.Borders.Left, 8), std::min(in.FormMask.Borders.Top, 8));
  // The bottom corners depend on the form mask alone; a title mask gives no bottom corners.
  if (in.FormMask.Valid()) {
    const TRect& b = in.FormMask.Borders;
    const int32_t sy = std::max(0, in.Image.cy - s.Bottom - b.Bottom);
    plan.Corners.push_back(
        {16, Rect(f.Left, bottom - b.Bottom, f.Left + b.Left, bottom), {f.Left, sy}, in.FormMask.Index});
    plan.Corners.push_back({17, Rect(right - b.Right, bottom - b.Bottom, right, bottom),
                            {std::max(0, in.Image.cx - s.Right - b.Right), sy}, in.FormMask.Index});
  }
  return plan;
}

// The limit is exclusive: version 7.51 itself is left as it is.
bool NeedsOldSkinCorrection(bool mode1, bool x64woAero, double skinVersion) {
  return mode1 && x64woAero && skinVersion < 7.51;
}

// Makes coloured translucent pixels denser and slightly darker; opaque and pure grey ones pass
// unchanged. The colour strength d is the largest difference between two channels, and from 64 up
// the result is fully opaque. For 0x80FF0000, d is 255 and the alpha grows to 128 + 2 * 127 = 382,
// capped at 255, while red loses a sixteenth and becomes 240: 0xFFF00000.
uint32_t CorrectOldSkinPixel(uint32_t argb) {
  const int32_t a = int32_t(argb >> 24), r = int32_t((argb >> 16) & 0xFF), g = int32_t((argb >> 8) & 0xFF),
                b = int32_t(argb & 0xFF);
  if (a == 255) return argb;
  const int32_t d = std::max({std::abs(b - g), std::abs(r - g), std::abs(r - b)});
  if (d == 0) return argb;
  auto darker = [](int32_t c) { return uint32_t(c - (c >> 4)); };
  const double grown = a + 2.0 * (255 - a) * std::sqrt(d / 255.0);
  const uint32_t na = uint32_t(std::min<long>(255, std::lround(grown)));
  return (na << 24) | (darker(r) << 16) | (darker(g) << 8) | darker(b);
}

// Slots and GripCorner are filled in only together with HasSlots and GripShown, the flags HitTest
// checks before it reads them. OwnerEnabled and IconRect keep their defaults here.
TacBorderInput ProviderBorderInput(const Sframegeometry::TacFrameInput& f, const Sframegeometry::TacTitleButtons& b,
                                   const std::vector<Sframegeometry::TacUserButton>& users,
                                   const std::vector<Sframegeometry::TacBarItem>& items, int32_t alignOffset,
                                   TSize window) {
  namespace G = Sframegeometry;
  TacBorderInput in;
  in.Shadow = G::ShadowSize(f);
  in.AlignOffset = alignOffset;
  in.Width = window.cx;
  in.Height = window.cy;
  in.SysBorderWidth = G::SysBorderWidth(f, false);
  in.TitleBandBorder = G::SysBorderHeight(f, true);
  in.CaptionHeightSkin = G::CaptionHeight(f, true);
  in.MenuHeight = f.MenuHeight;
  in.Maximized = f.Maximized;
  in.ThickFrame = (f.Style & G::Ws::ThickFrame) != 0;
  in.HasSlots = f.HasSysMenuObject;
  if (in.HasSlots) {
    in.Slots = G::SlotInputOf(f, b, users, items);
    // A hidden close button answers Nowhere instead of Close.
    in.SlotState.CloseCode = f.VisibleClose ? Ht::Close : Ht::Nowhere;
    in.SlotState.EnabledMax = f.EnabledMax;
    in.SlotState.EnabledMin = f.EnabledMin;
    in.SlotState.EnabledRestore = f.EnabledRestore;
    in.SlotState.Iconic = f.Iconic;
  }
  const G::TacMaskSize& grip = f.Mask(G::TacTitleMask::GripImage);
  in.GripShown = G::IsGripVisible(f) && grip.Valid();
  if (in.GripShown) in.GripCorner = G::RBGripPoint(f, window.cx, window.cy, grip);
  return in;
}

TacOffsetInput ProviderOffsetInput(const Sframegeometry::TacFrameInput& f) {
  namespace G = Sframegeometry;
  TacOffsetInput o;
  o.Shadow = G::ShadowSize(f);
  o.SkinBorderWidth = G::SkinBorderWidth(f);
  o.SysBorderWidth = G::SysBorderWidth(f, false);
  o.SkinTitleHeight = G::SkinTitleHeight(f);
  o.CaptionHeightSys = G::CaptionHeight(f, false);
  o.DiffTitle = G::DiffTitle(f);
  o.MaxTitleTaller = f.MaxTitleTaller;
  return o;
}

// Covers the steady state. The values for a led resize (last, new and minimum sizes), BeingShown,
// Dialog and CacheHeight keep their defaults, so a caller that needs those branches of HoleRect
// has to set them.
TacHoleInput ProviderHoleInput(const Sframegeometry::TacFrameInput& f) {
  TacHoleInput h;
  h.Left = Sframegeometry::OffsetX(f);
  h.Top = Sframegeometry::OffsetY(f);
  h.ClientWidth = f.ClientWidth;
  h.ClientHeight = f.ClientHeight;
  h.VScrollWidth = f.VScrollWidth;
  h.HScrollHeight = f.HScrollHeight;
  h.MenuLines = f.MenuLines;
  h.MenuHeight = f.MenuHeight;
  h.FormWidth = f.FormWidth;
  h.FormHeight = f.FormHeight;
  h.SkinBorderWidth = Sframegeometry::SkinBorderWidth(f);
  return h;
}

}  // namespace Sborderform
