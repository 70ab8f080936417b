/*
 * Finds sections and images of a loaded skin by name, chooses and loads a skin, recolours it and
 * swaps single pictures. The look-ups scan the tables and can climb from a section to its parents;
 * InitConstantIndexes keeps their results as indexes into Sections and Images. Code that adds,
 * removes or moves rows must therefore run it again, as Clear and ChangeImageInSkin do. Loading
 * takes two steps: ChooseSkinSource turns a request into a choice, and LoadSkin gets the options
 * text from that source and passes it to LoadSkinTables. Recolouring edits pixels and colours in
 * place, so repeated calls add up.
 */
#include "skin/core/sSkinManager.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "classlib/rtl/Streams.h"
#include "classlib/rtl/SysUtils.h"

using namespace Sysutils;
#include "skin/core/Acntutils.h"
#include "skin/graphics/sAlphaGraph.h"
#include "skin/graphics/sGraphUtils.h"

using Acraster::ColorToRGB;

// ------------------------------------------------------------ look-ups ----

Integer TacSkinTables::GetSkinIndex(const std::string& SectionName) const {
  if (SectionName.empty()) return -1;
  // The compare is case-sensitive, and the first of two sections with the same name wins.
  for (size_t i = 0; i < Sections.size(); ++i)
    if (Sections[i].SectionName == SectionName) return Integer(i);
  return -1;
}

namespace {

// Index into a table whose rows match (section, image) and pass filter,
// following the parent chain of the sections; a visited section ends it.
template <class Match>
Integer FindWithParents(const TacSkinTables& t, Integer skinIndex, const std::string& start, Match match) {
  // Chains are short: the names visited are pointers to the caller's and the
  // tables' strings, the first few without an allocation.
  const std::string* first[8];
  // count runs on past the eight slots, which is why seen limits it to the size of first and looks
  // for the later names in more.
  size_t count = 0;
  std::vector<const std::string*> more;
  auto seen = [&](const std::string& name) {
    for (size_t i = 0; i < std::min(count, std::size(first)); ++i)
      if (*first[i] == name) return true;
    for (const std::string* m : more)
      if (*m == name) return true;
    return false;
  };
  // start is tried before its parents. skinIndex has to be the row of that same section, because
  // the parent is read from the row and not found through the name.
  const std::string* section = &start;
  while (skinIndex >= 0 && !section->empty()) {
    Integer r = match(*section);
    if (r >= 0) return r;
    // Each name is noted before its parent is tested, so a cycle closes. If A has parent B and B
    // has parent A, the walk tries A, then B, then finds A already seen and returns -1.
    if (count < std::size(first))
      first[count] = section;
    else
      more.push_back(section);
    ++count;
    if (!t.IsValidSkinIndex(skinIndex)) return -1;
    const std::string& parent = t.Sections[size_t(skinIndex)].ParentSection;
    if (parent.empty() || parent == *section || seen(parent)) return -1;
    // A parent that has no row of its own gives -1 here, which ends the loop before that name is
    // matched.
    skinIndex = t.GetSkinIndex(parent);
    // The pointer refers to a string inside Sections; it stays good because nothing in the walk
    // changes the table.
    section = &parent;
  }
  return -1;
}

}  // namespace

// A negative SkinIndex gives -1 even when the image exists, since the walk does not start. The
// form without an index searches the named section alone.
Integer TacSkinTables::GetMaskIndex(Integer SkinIndex, const std::string& SectionName,
                                    const std::string& ImageName) const {
  return FindWithParents(*this, SkinIndex, SectionName,
                         [&](const std::string& s) { return GetMaskIndex(s, ImageName); });
}

// Ignores ImageKind, so borders, glyphs and textures are found alike by their name;
// GetTextureIndex is the look-up that filters by kind.
Integer TacSkinTables::GetMaskIndex(const std::string& SectionName, const std::string& ImageName) const {
  if (SectionName.empty()) return -1;
  for (size_t i = 0; i < Images.size(); ++i)
    if (Images[i].SectionName == SectionName && Images[i].ImageName == ImageName) return Integer(i);
  return -1;
}

Integer TacSkinTables::GetPatternIndex(Integer SkinIndex, const std::string& SectionName,
                                       const std::string& ImageName) const {
  // With no encoded textures nothing can match, so the climb through the parents is spared.
  if (Textures.empty()) return -1;
  return FindWithParents(*this, SkinIndex, SectionName, [&](const std::string& s) {
    for (size_t i = 0; i < Textures.size(); ++i)
      if (Textures[i].SectionName == s && Textures[i].ImageName == ImageName) return Integer(i);
    return -1;
  });
}

Integer TacSkinTables::GetTextureIndex(Integer SkinIndex, const std::string& SectionName,
                                       const std::string& ImageName) const {
  return FindWithParents(*this, SkinIndex, SectionName, [&](const std::string& s) {
    // A row with the right name but another kind is passed over, and the search can still go on to
    // the parent section.
    for (size_t i = 0; i < Images.size(); ++i)
      if (Images[i].ImageKind == itisaTexture && Images[i].SectionName == s &&
          Images[i].ImageName == ImageName)
        return Integer(i);
    return -1;
  });
}

void TacSkinTables::GetSkinSections(TStrings& List) const {
  // Cleared before the Loaded test, so a caller gets an empty list and not the names of an earlier
  // skin.
  List.Clear();
  if (!CompanionSkinData.Loaded) return;
  for (const TsGeneralData& s : Sections) List.Add(s.SectionName);
}

// The image's own border comes first, then the common one, then the width of a whole state:
// BorderLeft 0 and CommonBorder 4 give 4. Index must be a row of Images, because at() throws for
// -1 or a number past the end.
Integer TacSkinTables::MaskWidthLeft(Integer Index) const {
  // Works on a copy because the count may be changed: WidthOfImage returns 0 for StateCount 0,
  // while a count of 1 gives the full width of the rectangle.
  TsMaskData m = Images.at(size_t(Index));
  if (m.StateCount == 0) m.StateCount = 1;
  if (m.BorderLeft >= 1) return m.BorderLeft;
  if (m.CommonBorder >= 1) return m.CommonBorder;
  return Smaskdata::WidthOfImage(m);
}
Integer TacSkinTables::MaskWidthTop(Integer Index) const {
  const TsMaskData& m = Images.at(size_t(Index));
  if (m.BorderTop >= 1) return m.BorderTop;
  if (m.CommonBorder >= 1) return m.CommonBorder;
  return Smaskdata::HeightOfImage(m);
}
Integer TacSkinTables::MaskWidthRight(Integer Index) const {
  const TsMaskData& m = Images.at(size_t(Index));
  if (m.BorderRight >= 1) return m.BorderRight;
  if (m.CommonBorder >= 1) return m.CommonBorder;
  return Smaskdata::WidthOfImage(m);
}
Integer TacSkinTables::MaskWidthBottom(Integer Index) const {
  const TsMaskData& m = Images.at(size_t(Index));
  if (m.BorderBottom >= 1) return m.BorderBottom;
  if (m.CommonBorder >= 1) return m.CommonBorder;
  return Smaskdata::HeightOfImage(m);
}

// ------------------------------------------------------------ colours ----

TColor TacSkinTables::GetGlobalColor() const {
  // Relies on FixedIndexes, so InitConstantIndexes must have run on the present sections. Without
  // a global section the system button colour is used.
  Integer g = FixedIndexes.GlobalSection;
  return IsValidSkinIndex(g) ? ColorToRGB(Sections[size_t(g)].Color) : ColorToRGB(clBtnFace);
}
TColor TacSkinTables::GetGlobalFontColor() const {
  Integer g = FixedIndexes.GlobalSection;
  return IsValidSkinIndex(g) ? ColorToRGB(Sections[size_t(g)].FontColor.Color) : 0xFF00FF;
}
TColor TacSkinTables::GetActiveEditColor() const {
  Integer g = FixedIndexes.GlobalSection;
  // The hot colour of the global section serves as the background of an active edit; the system
  // window colour replaces it when there is no such section.
  return IsValidSkinIndex(g) ? ColorToRGB(Sections[size_t(g)].HotColor) : ColorToRGB(clWindow);
}
TColor TacSkinTables::GetActiveEditFontColor() const {
  Integer e = GetSkinIndex("EDIT");
  return e >= 0 ? ColorToRGB(Sections[size_t(e)].StateProps[0].FontColors.Color) : clWindowText;
}
// Tries SELECTION, then the hot colour of MENUITEM, then the system highlight. The values -1 and
// 0xFF00FF count as not set and lead on to the next source.
TColor TacSkinTables::GetHighLightColor(bool Focused) const {
  Integer s = GetSkinIndex("SELECTION");
  TColor c = -1;
  if (s >= 0) {
    const TsGeneralData& d = Sections[size_t(s)];
    // A section with a single state answers with its normal colour even when Focused is true.
    c = Focused && d.StateCount > 1 ? d.StateProps[1].Color : d.StateProps[0].Color;
  }
  if (c == -1 || c == 0xFF00FF) {
    Integer m = GetSkinIndex("MENUITEM");
    if (m < 0) return clHighlight;
    TColor h = Sections[size_t(m)].HotColor;
    // 0xFFFFFF is the value HotColor starts with, so white from MENUITEM is treated as not set.
    // White from SELECTION is accepted above.
    if (h == 0xFF00FF || h == 0xFFFFFF || h == -1) return clHighlight;
    c = h;
  }
  return ColorToRGB(c);
}
// Goes through the same sources as GetHighLightColor but decides on its own, so the background may
// come from SELECTION while the text colour comes from MENUITEM. White is a normal answer here.
TColor TacSkinTables::GetHighLightFontColor(bool Focused) const {
  Integer s = GetSkinIndex("SELECTION");
  if (s >= 0) {
    const TsGeneralData& d = Sections[size_t(s)];
    TColor f =
        Focused && d.StateCount > 1 ? d.StateProps[1].FontColors.Color : d.StateProps[0].FontColors.Color;
    if (f != -1 && f != 0xFF00FF) return f;
  }
  Integer m = GetSkinIndex("MENUITEM");
  if (m >= 0) {
    TColor f = Sections[size_t(m)].HotFontColor.Color;
    if (f != -1 && f != 0xFF00FF) return f;
  }
  return clHighlightText;
}

// ------------------------------------------------------- fixed indexes ----

void TacSkinTables::InitConstantIndexes() {
  TConstantSkinData& f = FixedIndexes;
  // Starting from a fresh record keeps an index of the previous skin from surviving where the new
  // one lacks the section or image.
  f = TConstantSkinData{};
  // These indexes are stored in 16 bits, so rows above 32767 could not be represented.
  auto sec = [&](const char* n) { return int16_t(GetSkinIndex(n)); };
  auto img = [&](Integer si, const char* s, const char* n) { return int16_t(GetMaskIndex(si, s, n)); };
  f.GlobalSection = sec("GLOBALINFO");
  Integer g = f.GlobalSection;
  if (g >= 0) {
    // checks and names run in parallel: entry i of one belongs to entry i of the other. A new pair
    // has to go to the same place in both, and the loop count has to grow with them.
    int16_t* checks[] = {&f.BoxCheckedImage,   &f.BoxUncheckedImage,   &f.BoxGrayedImage,
                         &f.RadioCheckedImage, &f.RadioUncheckedImage, &f.RadioGrayedImage,
                         &f.SmallCheckedImage, &f.SmallUncheckedImage, &f.SmallGrayedImage};
    const char* names[] = {"BOXCHECKED",  "BOXUNCHECKED", "BOXGRAYED",      "RADIOCHECKED", "RADIOUNCHECKED",
                           "RADIOGRAYED", "SMALLCHECKED", "SMALLUNCHECKED", "SMALLGRAYED"};
    for (size_t i = 0; i < 9; ++i) *checks[i] = img(g, "GLOBALINFO", names[i]);
    f.ExtBorderImage = img(g, "GLOBALINFO", "EXBORDER");
    f.GripImage = GetMaskIndex(g, "GLOBALINFO", "GRIPIMAGE");
    f.GripHorzImage = GetMaskIndex(g, "GLOBALINFO", "GRIPHORZ");
    f.GripVertImage = GetMaskIndex(g, "GLOBALINFO", "GRIPVERT");
  }
  f.ComboBtnSection = GetSkinIndex("COMBOBTN");
  // The border and the combo glyph are looked up in the exact section, while the two textures
  // below may be inherited from a parent.
  f.ComboBtnBorderImage = GetMaskIndex("COMBOBTN", "BORDERSMASK");
  f.ComboBtnTexture = GetTextureIndex(f.ComboBtnSection, "COMBOBTN", "PATTERN");
  f.ComboBtnHotTexture = GetTextureIndex(f.ComboBtnSection, "COMBOBTN", "HOTPATTERN");
  f.ComboGlyphImage = GetMaskIndex("COMBOBOX", "GLYPHMASK");

  struct Tab {
    const char* name;
    int16_t* section;
    int16_t* border;
  } tabs[] = {{"TABTOP", &f.TabTopSection, &f.TabTopBorder},
              {"TABBOTTOM", &f.TabBottomSection, &f.TabBottomBorder},
              {"TABLEFT", &f.TabLeftSection, &f.TabLeftBorder},
              {"TABRIGHT", &f.TabRightSection, &f.TabRightBorder}};
  // The section index has to be written before the border is looked up, because img begins its
  // climb at that row. A missing section leaves -1, and the border then becomes -1 too.
  for (Tab& t : tabs) *t.section = sec(t.name);
  for (Tab& t : tabs) *t.border = img(*t.section, t.name, "BORDERSMASK");

  struct Part {
    const char* name;
    int16_t* section;
    int16_t* border;
    int16_t* glyph;
  } parts[] = {
      {"SCROLLBTNTOP", &f.ScrollBtnTopSection, &f.ScrollBtnTopBorder, &f.ScrollBtnTopGlyph},
      {"SCROLLBTNBOTTOM", &f.ScrollBtnBottomSection, &f.ScrollBtnBottomBorder, &f.ScrollBtnBottomGlyph},
      {"SCROLLBTNLEFT", &f.ScrollBtnLeftSection, &f.ScrollBtnLeftBorder, &f.ScrollBtnLeftGlyph},
      {"SCROLLBTNRIGHT", &f.ScrollBtnRightSection, &f.ScrollBtnRightBorder, &f.ScrollBtnRightGlyph},
      {"SCROLLSLIDERV", &f.SliderVSection, &f.SliderVBorder, &f.SliderVGlyph},
      {"SCROLLSLIDERH", &f.SliderHSection, &f.SliderHBorder, &f.SliderHGlyph}};
  for (Part& p : parts) *p.section = sec(p.name);
  for (Part& p : parts) {
    *p.border = img(*p.section, p.name, "BORDERSMASK");
    *p.glyph = *p.section < 0 ? int16_t(-1) : img(*p.section, p.name, "GLYPHMASK");
  }
  // The section numbers are copied into this table, not pointed to, so it has to be built after
  // the loops over parts have filled them.
  struct Tex {
    Integer section;
    const char* name;
    int16_t* normal;
    int16_t* hot;
  } texs[] = {
      {f.ScrollBtnTopSection, "SCROLLBTNTOP", &f.ScrollBtnTopTexture, &f.ScrollBtnTopHotTexture},
      {f.ScrollBtnBottomSection, "SCROLLBTNBOTTOM", &f.ScrollBtnBottomTexture, &f.ScrollBtnBottomHotTexture},
      {f.ScrollBtnLeftSection, "SCROLLBTNLEFT", &f.ScrollBtnLeftTexture, &f.ScrollBtnLeftHotTexture},
      {f.ScrollBtnRightSection, "SCROLLBTNRIGHT", &f.ScrollBtnRightTexture, &f.ScrollBtnRightHotTexture},
      {f.SliderHSection, "SCROLLSLIDERH", &f.SliderHTexture, &f.SliderHHotTexture},
      {f.SliderVSection, "SCROLLSLIDERV", &f.SliderVTexture, &f.SliderVHotTexture}};
  for (Tex& t : texs) {
    *t.normal = img(t.section, t.name, "PATTERN");
    *t.hot = img(t.section, t.name, "HOTPATTERN");
  }
  int16_t* titles[] = {&f.CloseBtnImage,      &f.CloseAloneBtnImage, &f.MaxBtnImage,
                       &f.NormBtnImage,       &f.MinBtnImage,        &f.HelpBtnImage,
                       &f.SmallCloseBtnImage, &f.SmallMaxBtnImage,   &f.SmallNormBtnImage,
                       &f.SmallMinBtnImage,   &f.SmallHelpBtnImage};
  const char* titleNames[] = {"BICONCLOSE", "BICLOSEALONE", "BICONMAX",  "BICONNORM", "BICONMIN", "BICONHELP",
                              "SICONCLOSE", "SICONMAX",     "SICONNORM", "SICONMIN",  "SICONHELP"};
  // This runs outside the test of g above. With g at -1 the look-up does not start and each title
  // image becomes -1.
  for (size_t i = 0; i < 11; ++i) *titles[i] = img(g, "GLOBALINFO", titleNames[i]);
  struct Bar {
    const char* name;
    int16_t *section, *border, *texture, *hot;
  } bars[] = {{"SCROLLBAR1H", &f.ScrollBar1HSection, &f.ScrollBar1HBorder, &f.ScrollBar1HTexture,
               &f.ScrollBar1HHotTexture},
              {"SCROLLBAR1V", &f.ScrollBar1VSection, &f.ScrollBar1VBorder, &f.ScrollBar1VTexture,
               &f.ScrollBar1VHotTexture},
              {"SCROLLBAR2H", &f.ScrollBar2HSection, &f.ScrollBar2HBorder, &f.ScrollBar2HTexture,
               &f.ScrollBar2HHotTexture},
              {"SCROLLBAR2V", &f.ScrollBar2VSection, &f.ScrollBar2VBorder, &f.ScrollBar2VTexture,
               &f.ScrollBar2VHotTexture}};
  for (Bar& b : bars) *b.section = sec(b.name);
  for (Bar& b : bars) {
    *b.border = img(*b.section, b.name, "BORDERSMASK");
    *b.texture = img(*b.section, b.name, "PATTERN");
    *b.hot = img(*b.section, b.name, "HOTPATTERN");
  }
  f.WebButtonSection = GetSkinIndex("WEBBUTTON");
  // Comes after GlobalSection has been set, because the callee skips that row.
  InitMaskIndexes();
}

// Fills the image indexes stored in each section record. The search climbs to the parents, so a
// section without a border of its own gets the index of the one it inherits.
void TacSkinTables::InitMaskIndexes() {
  for (size_t i = 0; i < Sections.size(); ++i) {
    if (Integer(i) == FixedIndexes.GlobalSection) continue;
    TsGeneralData& s = Sections[i];
    Integer si = Integer(i);
    s.BorderImage = GetMaskIndex(si, s.SectionName, "BORDERSMASK");
    s.CornerTopLeft = GetMaskIndex(si, s.SectionName, "IMGTOPLEFT");
    s.CornerTopRight = GetMaskIndex(si, s.SectionName, "IMGTOPRIGHT");
    s.CornerBottomLeft = GetMaskIndex(si, s.SectionName, "IMGBTMLEFT");
    s.CornerBottomRight = GetMaskIndex(si, s.SectionName, "IMGBTMRIGHT");
    s.TextureImage = GetTextureIndex(si, s.SectionName, "PATTERN");
    s.StateProps[0].Texture = s.TextureImage;
    // With a single state the hot record is not touched and keeps the texture index it already
    // had.
    if (s.StateCount >= 2) s.StateProps[1].Texture = GetTextureIndex(si, s.SectionName, "HOTPATTERN");
  }
}

// Reads ExtBorderImage and the frame options, so it needs loaded tables and a finished
// InitConstantIndexes. The margins are zeroed first, which is also the result when Enabled is
// false.
void TacSkinTables::CheckShadowMargins(bool Enabled, bool DefaultShadows) {
  ShadowMargins = TRect{};
  if (!Enabled) return;
  const Integer e = FixedIndexes.ExtBorderImage;
  if (!IsValidImgIndex(e)) {
    // Without an outer border image the margins are 9 on each side, or zero when default shadows
    // are not wanted.
    if (DefaultShadows) ShadowMargins = TRect{9, 9, 9, 9};
    return;
  }
  const Integer offset = CompanionSkinData.FrameContentOffset;
  const TsMaskData& m = Images[size_t(e)];
  // With FrameMode 0 the offset is taken off each border: 12 with an offset of 5 leaves 7, and 3
  // gives -2, which is raised to 0 below. In other modes the offset itself is the margin.
  TRect r = CompanionSkinData.FrameMode != 0 ? TRect{offset, offset, offset, offset}
                                             : TRect{m.BorderLeft - offset, m.BorderTop - offset,
                                                     m.BorderRight - offset, m.BorderBottom - offset};
  // A border thinner than the offset has no shadow on that side; a negative
  // size would cut into the form.
  ShadowMargins = TRect{std::max(r.Left, 0), std::max(r.Top, 0), std::max(r.Right, 0), std::max(r.Bottom, 0)};
}

// Cuts one state of the outer border image into a raster of its own. The result is an empty raster
// when there is no such image or its cell has no area.
TacRaster TacSkinTables::ShadowTemplateRaster(bool ActiveForm) const {
  const Integer e = FixedIndexes.ExtBorderImage;
  if (!IsValidImgIndex(e)) return TacRaster();
  const TsMaskData& m = Images[size_t(e)];
  // An image without its own bitmap lies in the master bitmap, which must not be null then.
  const TacRaster& src = m.Bitmap ? *m.Bitmap : *MasterBitmap;
  const Integer w = Smaskdata::WidthOfImage(m), h = Smaskdata::HeightOfImage(m);
  if (w <= 0 || h <= 0) return TacRaster();
  const Integer state = ActiveForm && m.StateCount > 1 ? 1 : 0;
  // States lie side by side: with 3 states in 90 pixels the active one starts 30 to the right of
  // Left. As h is the height of one layer, mask layers below the picture are not copied.
  const Integer x0 = m.SourceRect.Left + state * w, y0 = m.SourceRect.Top;
  TacRaster r(w, h, Acraster::pf32bit);
  // Pixels outside the source bitmap stay transparent.
  for (Integer y = 0; y < h; ++y) {
    if (y0 + y < 0 || y0 + y >= src.Height()) continue;
    TsColor* row = r.Row32(y);
    for (Integer x = 0; x < w; ++x)
      if (x0 + x >= 0 && x0 + x < src.Width()) row[x] = src.PixelBGRA(x0 + x, y0 + y);
  }
  return r;
}

void TacSkinTables::FreeBitmaps() {
  Images.clear();
  // An empty raster is put in place of null, because ShadowTemplateRaster dereferences
  // MasterBitmap for images without their own bitmap.
  MasterBitmap = std::make_shared<TacRaster>();
}

void TacSkinTables::FreeJpegs() {
  Textures.clear();
}

void TacSkinTables::Clear() {
  ShadowMargins = TRect{};
  FreeBitmaps();
  FreeJpegs();
  Sections.clear();
  CompanionSkinData.Loaded = false;
  // Has to come after the tables are emptied: the look-ups then find nothing, and the fixed
  // indexes no longer name removed rows.
  InitConstantIndexes();
}

// ------------------------------------------------- source and listing ----

namespace Sskinmanager {

std::string GetFullSkinDirectory(const std::string& d, const std::string& AppPath) {
  if (d.rfind("..", 0) == 0) {
    std::string app = AppPath;
    // The closing separator goes first; otherwise the loop would stop on it at once and no folder
    // level would be removed.
    if (!app.empty()) app.pop_back();
    while (!app.empty() && app.back() != '\\' && app.back() != '/') app.pop_back();
    // A bare .. is shorter than three characters, and substr(3) would throw on it; the size test
    // returns the parent folder alone.
    return app + (d.size() > 3 ? d.substr(3) : std::string());
  }
  if (d.rfind(".\\", 0) == 0 || d.rfind("./", 0) == 0) return AppPath + d.substr(2);
  // A colon or a double backslash marks a path that is already complete. Everything else is taken
  // as relative to AppPath.
  if (d.find(':') == std::string::npos && d.find("\\\\") == std::string::npos) return AppPath + d;
  return d;
}

namespace {

// Names of the skins of a directory in search order.
std::vector<std::string> ExternalNames(const std::string& dir, TacSkinTypes types) {
  std::vector<std::string> names;
  if (!DirectoryExists(dir)) return names;
  TSearchRec sr;
  if (FindFirst(dir + "\\*.*", Filesystem::faAnyFile, sr) != 0) return names;
  do {
    const std::string& n = sr.Name;
    // Passes over the entries . and .. along with other names that begin with a dot. In a do-while
    // loop continue still evaluates the condition, so FindNext moves on to the next entry.
    if (n.empty() || n[0] == '.') continue;
    bool isDir = (sr.Attr & Filesystem::faDirectory) != 0;
    // A folder counts as a skin only when Options.dat lies in it. stPacked shuts out folders and
    // stUnpacked shuts out files; other values accept both.
    if (types != stPacked && isDir && FileExists(dir + "\\" + n + "\\Options.dat")) {
      names.push_back(n);
    } else if (types != stUnpacked && !isDir && n.size() > 4 && n.compare(n.size() - 4, 4, ".asz") == 0) {
      // Only the final extension goes: "Dark.Blue.asz" is the skin "Dark.Blue".
      names.push_back(n.substr(0, n.size() - 4));
    }
  } while (FindNext(sr) == 0);
  // Reached only after FindFirst has succeeded, so there is an open search to close.
  FindClose(sr);
  return names;
}

void AssignSorted(std::vector<std::string> names, TStrings& List) {
  // Names are sorted in a separate list, and List receives them already in order.
  TStringList tmp;
  for (const std::string& n : names) tmp.Add(n);
  tmp.Sort();
  List.Clear();
  for (Integer i = 0; i < tmp.Count(); ++i) List.Add(tmp[i]);
}

}  // namespace

std::string GetExternalSkinNames(const std::string& FullDir, TStrings& List, TacSkinTypes SkinTypes) {
  std::vector<std::string> names = ExternalNames(FullDir, SkinTypes);
  // Taken before sorting: if Zen is found ahead of Aero, Zen is returned although List begins with
  // Aero. An empty string means that no skin was found.
  std::string first = names.empty() ? std::string() : names.front();
  AssignSorted(names, List);
  return first;
}

std::string GetSkinNames(const std::string& FullDir, const std::vector<std::string>& InternalNames,
                         TStrings& List, TacSkinTypes SkinTypes) {
  // Internal names go in front, so the returned name is an external one only when there are no
  // internal skins.
  std::vector<std::string> names = InternalNames;
  for (std::string& n : ExternalNames(FullDir, SkinTypes)) names.push_back(std::move(n));
  std::string first = names.empty() ? std::string() : names.front();
  AssignSorted(names, List);
  return first;
}

// Decides where a skin comes from without loading it. The order is memory text, packed file,
// folder with Options.dat, then internal skins, and the first that fits ends the search.
TacSkinChoice ChooseSkinSource(const TacSkinRequest& r) {
  TacSkinChoice c;
  c.SkinName = r.SkinName;
  // Dark.asz becomes Dark, whatever the case of the extension. The name must be longer than the
  // extension, so the result is never cut to nothing.
  if (c.SkinName.size() > 4 && SameText(c.SkinName.substr(c.SkinName.size() - 4), ".asz"))
    c.SkinName.resize(c.SkinName.size() - 4);
  std::string full = GetFullSkinDirectory(r.SkinDirectory, r.AppPath);
  // The preview's memory text wins over every file of that name.
  if (r.MemSkinFile) {
    c.Source = TacSkinSource::Memory;
    c.Path = full + "\\" + c.SkinName + "\\";
    return c;
  }
  std::string packed = Acntutils::NormalDir(r.SkinDirectory) + c.SkinName + ".asz";
  // A folder that is there only takes the packed file out of the choice; it still has to pass the
  // test for Options.dat below.
  bool folderFirst = r.UnPackedFirst && DirectoryExists(Acntutils::NormalDir(r.SkinDirectory) + r.SkinName);
  if (!folderFirst && FileExists(packed)) {
    c.Source = TacSkinSource::Packed;
    c.Path = packed;
    return c;
  }
  std::string folder = full + "\\" + c.SkinName + "\\";
  if (FileExists(folder + "Options.dat")) {
    c.Source = TacSkinSource::Folder;
    c.Path = folder;
    return c;
  }
  if (r.InternalSkins && !r.InternalSkins->empty()) {
    const auto& skins = *r.InternalSkins;
    // A name that matches no internal skin falls back to the first one. SkinName is then
    // overwritten, so the caller learns which skin was really chosen.
    c.InternalIndex = 0;
    for (size_t i = 0; i < skins.size(); ++i)
      if (skins[i].Name == c.SkinName) {
        c.InternalIndex = Integer(i);
        break;
      }
    c.SkinName = skins[size_t(c.InternalIndex)].Name;
    c.Source = TacSkinSource::Internal;
    return c;
  }
  c.Source = TacSkinSource::None;
  return c;
}

namespace {

std::string OptionsText(const TacSkinConvertor& c, const std::string& where) {
  if (!c.Options) throw EacSkinError(where + " holds no Options.dat");
  // Applies the same limit as the folder branch of LoadSkin, here to text that comes out of a
  // container.
  if (c.Options->size() > TacSkinIni::MaxTextSize) throw EacSkinError(where + ": Options.dat is too large");
  return std::string(c.Options->begin(), c.Options->end());
}

}  // namespace

// Choice has to come from ChooseSkinSource with this same Request, because the memory text and the
// internal index are used as they stand.
std::unique_ptr<TacSkinTables> LoadSkin(const TacSkinChoice& Choice, const TacSkinRequest& Request,
                                        const TacSkinLoadOptions& Options) {
  std::string full = GetFullSkinDirectory(Request.SkinDirectory, Request.AppPath);
  try {
    switch (Choice.Source) {
      case TacSkinSource::Memory: {
        std::string text;
        // The lines are joined with line ends again, so the text has the shape of an Options.dat
        // file.
        for (const std::string& l : *Request.MemSkinFile) text += l + "\r\n";
        return LoadSkinTables(text, Choice.Path, nullptr, Options);
      }
      case TacSkinSource::Folder: {
        std::string ini = Choice.Path + "Options.dat";
        TFileStream f(ini, fmOpenRead | fmShareDenyWrite);
        // The size is tested before the buffer is allocated, which also keeps the later conversion
        // to Integer within the text limit.
        if (f.Size() > Int64(TacSkinIni::MaxTextSize)) throw EacSkinError("Options.dat is too large");
        std::string text(size_t(f.Size()), '\0');
        if (!text.empty()) f.ReadBuffer(text.data(), Integer(text.size()));
        return LoadSkinTables(text, Choice.Path, nullptr, Options);
      }
      case TacSkinSource::Packed: {
        std::unique_ptr<TacSkinConvertor> sc;
        Acskinpack::LoadSkinFromFile(Choice.Path, sc, true);
        if (!sc) throw EacSkinError("file not found");
        std::string text = OptionsText(*sc, "the container");
        // The tables are built while sc still owns the container; LoadSkinTables gets only a plain
        // pointer, so sc must live until it returns.
        auto t = LoadSkinTables(text, full + "\\", sc.get(), Options);
        return t;
      }
      case TacSkinSource::Internal: {
        const TacStoredSkinData& s = (*Request.InternalSkins)[size_t(Choice.InternalIndex)];
        if (s.Data.empty()) throw EacSkinError("the internal skin is empty");
        auto sc = std::make_unique<TacSkinConvertor>();
        // Works on a copy of the stored bytes, so the internal skin itself is not changed and can
        // be loaded again.
        sc->PackedData = std::make_unique<TacBytes>(s.Data);
        Acskinpack::ExtractPackedData(sc);
        std::string text = OptionsText(*sc, "the internal skin");
        return LoadSkinTables(text, std::string(), sc.get(), Options);
      }
      // Leaves the switch for the throw at the end. That one stands outside the try block, so its
      // message does not get the wording for a failed load.
      case TacSkinSource::None:
        break;
    }
  } catch (const Exception& e) {
    // Names the source in the form it has: the skin's name for internal and memory skins, the file
    // path for the others. The original message is kept behind it.
    std::string where = Choice.Source == TacSkinSource::Internal ? "internal skin \"" + Choice.SkinName + "\""
                        : Choice.Source == TacSkinSource::Memory ? "skin text of \"" + Choice.SkinName + "\""
                        : Choice.Source == TacSkinSource::Folder ? Choice.Path + "Options.dat"
                                                                 : Choice.Path;
    throw EacSkinError("Skin " + where + " cannot be loaded: " + e.Message());
  }
  throw EacSkinError("Skin \"" + Choice.SkinName + "\" was not found");
}

// Sorts a version into three classes: 6.5 gives -1, 7 gives 0 and 9 gives 1. The upper limit of
// 8.99 is itself part of class 1.
int VersionClass(double v) {
  if (v >= 8.99) return 1;
  if (v < 7) return -1;
  return 0;
}

std::string FormatSkinVersion(double v) {
  std::string s = FloatToStr(v);
  // FloatToStr may write a decimal comma under some regional settings; it is turned into a point
  // so the text is the same everywhere.
  for (char& c : s)
    if (c == ',') c = '.';
  return s;
}

bool ParseCopyData(uintptr_t WParam, const void* Data, size_t Size, TacCopyDataSkin& Out) {
  // Wrong kind, null data and short blocks are refused before a byte is read. Out is left as it
  // was whenever the result is false.
  if (WParam != CopyDataWParam || !Data || Size < CopyDataSize) return false;
  const auto* p = static_cast<const uint8_t*>(Data);
  // The mark is put together byte by byte, lowest first, so neither the alignment of Data nor the
  // byte order of the machine matters.
  uint32_t magic = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
  if (magic != CopyDataMagic) return false;
  // Stops at the first zero byte or at the end of the field, so text that fills its field without
  // a terminator does not run into the next one.
  auto field = [&](size_t at, size_t len) {
    const char* s = reinterpret_cast<const char*>(p + at);
    size_t n = 0;
    while (n < len && s[n] != '\0') ++n;
    return std::string(s, n);
  };
  Out.SkinName = field(4, 128);
  // The fields follow each other without gaps: 4 + 128 = 132, 132 + 513 = 645, and the last ends
  // at 645 + 30001 = 30646. CopyDataSize has to cover that end.
  Out.SkinDirectory = field(132, 513);
  Out.IniText = field(645, 30001);
  return true;
}

}  // namespace Sskinmanager

// ---------------------------------------------------------------------------
// Recolouring

namespace {

// These values say that no colour is set. Sending them through a colour filter would turn them
// into real colours.
bool IsNoColour(TColor c) {
  return c == -1 || c == clNone;
}

template <class F>
void ChangeColour(TColor& c, F f) {
  if (!IsNoColour(c)) c = f(c);
}

template <class F>
void ChangeFontColours(TsFontColor& fc, F f) {
  for (TColor* c : {&fc.Color, &fc.Left, &fc.Top, &fc.Right, &fc.Bottom}) ChangeColour(*c, f);
}

// Changes the first count pieces at most; the smaller of count and the array size is used, so a
// count larger than the array does no harm.
template <class F>
void ChangeGradient(TsGradArray* g, size_t count, std::set<const TsGradArray*>& done, F f) {
  // The arrays are shared with the state records: each changes once.
  if (!g || !done.insert(g).second) return;
  for (size_t i = 0; i < std::min(count, g->size()); ++i) {
    ChangeColour((*g)[i].Color1, f);
    ChangeColour((*g)[i].Color2, f);
  }
}

// The colour set of every section, with the states' own colours when asked.
template <class F>
void ChangeSectionColours(TacSkinTables& t, bool withStates, F f) {
  // The set spans the whole run and not one section, so an array that two sections share is also
  // changed once.
  std::set<const TsGradArray*> done;
  for (TsGeneralData& s : t.Sections) {
    for (TColor* c : {&s.Color, &s.HotColor, &s.GlowColor, &s.HotGlowColor}) ChangeColour(*c, f);
    ChangeFontColours(s.FontColor, f);
    ChangeFontColours(s.HotFontColor, f);
    // The text holds five words per piece: ten words give 10 / 5 = 2 pieces, and entries behind
    // those stay as they are. The hot gradient is changed over its full length instead.
    const size_t pieces = size_t(std::max(Acntutils::WordCount(s.GradientText, ";"), 0) / 5);
    ChangeGradient(s.Gradient.get(), pieces, done, f);
    ChangeGradient(s.HotGradient.get(), s.HotGradient ? s.HotGradient->size() : 0, done, f);
    // The gradients of the states are not visited below, because an array they share with the flat
    // fields has already changed.
    if (!withStates) continue;
    for (TsGenState& st : s.StateProps) {
      ChangeColour(st.Color, f);
      ChangeColour(st.GlowColor, f);
      ChangeFontColours(st.FontColors, f);
    }
  }
}

// The master bitmap (when asked) and every image's own bitmap, each once.
template <class F>
void ForEachBitmap(TacSkinTables& t, bool master, const std::set<const TacRaster*>& skip, F f) {
  // The master bitmap is entered in advance, so an image whose Bitmap is that same raster does not
  // get the filter a second time.
  std::set<const TacRaster*> done{t.MasterBitmap.get()};
  if (master && t.MasterBitmap) f(*t.MasterBitmap);
  for (TsMaskData& m : t.Images)
    if (m.Bitmap && !skip.count(m.Bitmap.get()) && done.insert(m.Bitmap.get()).second) f(*m.Bitmap);
}

// A rectangle of the master bitmap kept across a hue change.
struct TacSavedRect {
  TRect Rect;
  TacRaster Copy;
};

bool SaveRect(const TacRaster& master, TRect r, TacSavedRect& out) {
  // The rows are copied as TsColor values, which fits only a raster with 32 bits per pixel.
  if (master.PixelFormat() != pf32bit) return false;
  // The rectangle is cut to the master: a Right of 120 in a bitmap 100 wide becomes 100. One that
  // lies wholly outside has no area left and is not saved.
  r.Left = std::max(r.Left, 0);
  r.Top = std::max(r.Top, 0);
  r.Right = std::min(r.Right, master.Width());
  r.Bottom = std::min(r.Bottom, master.Height());
  if (r.Right <= r.Left || r.Bottom <= r.Top) return false;
  // The cut rectangle is kept and not the one passed in, since RestoreRect writes to it without
  // further tests. The master must keep its size and format until then.
  out.Rect = r;
  out.Copy = TacRaster(r.Width(), r.Height(), pf32bit);
  for (int32_t y = 0; y < r.Height(); ++y)
    std::memcpy(out.Copy.Row32(y), master.Row32(r.Top + y) + r.Left, size_t(r.Width()) * sizeof(TsColor));
  return true;
}

void RestoreRect(TacRaster& master, const TacSavedRect& s) {
  for (int32_t y = 0; y < s.Rect.Height(); ++y)
    std::memcpy(master.Row32(s.Rect.Top + y) + s.Rect.Left, s.Copy.Row32(y),
                size_t(s.Rect.Width()) * sizeof(TsColor));
}

}  // namespace

namespace Sskinmanager {

// Turns the hue of bitmaps and colours, while the title buttons picked by TitleBtnKeepHue keep
// theirs. Buttons with their own bitmap are skipped; those cut from the master are saved before
// the change and copied back after it.
void ChangeSkinHue(TacSkinTables& Tables, Integer Angle) {
  if (Angle == 0) return;
  std::set<const TacRaster*> keep;
  std::vector<TacSavedRect> saved;
  const int16_t keepMode = Tables.CompanionSkinData.TitleBtnKeepHue;
  if (keepMode != 0) {
    std::vector<std::string> names{"BICONCLOSE", "SICONCLOSE"};
    // Mode 1 adds the further buttons listed here; other values except 0 protect the two close
    // buttons alone.
    if (keepMode == 1)
      names.insert(names.end(),
                   {"BICONMAX", "BICONMIN", "BICONNORM", "BICONHELP", "SICONMAX", "SICONMIN", "SICONNORM"});
    // An index of -1 is ignored, so a skin may lack some of the buttons. A bitmap is protected as
    // a whole, along with other images that share it.
    auto protect = [&](Integer i) {
      if (!Tables.IsValidImgIndex(i)) return;
      const TsMaskData& m = Tables.Images[size_t(i)];
      TacSavedRect s;
      if (m.Bitmap)
        keep.insert(m.Bitmap.get());
      else if (Tables.MasterBitmap && SaveRect(*Tables.MasterBitmap, m.SourceRect, s))
        saved.push_back(std::move(s));
    };
    for (const std::string& n : names) {
      protect(Tables.GetMaskIndex("GLOBALINFO", n));
      // A glow cut from the master bitmap is kept as well as one with its
      // own bitmap.
      protect(Tables.GetMaskIndex("GLOBALINFO", n + "GLOW0"));
    }
  }
  if (Tables.MasterBitmap) {
    Sgraphutils::ChangeBmpHUE(Tables.MasterBitmap.get(), Angle);
    for (const TacSavedRect& s : saved) RestoreRect(*Tables.MasterBitmap, s);
  }
  // The master is left out here because it was turned above; a second pass would double the angle
  // and also recolour the restored buttons.
  ForEachBitmap(Tables, false, keep, [&](TacRaster& b) { Sgraphutils::ChangeBmpHUE(&b, Angle); });
  auto hue = [&](TColor c) { return Sgraphutils::ChangeHue(Angle, c); };
  ChangeSectionColours(Tables, true, hue);
  ChangeColour(Tables.CompanionSkinData.ShadowColor, hue);
  ChangeColour(Tables.CompanionSkinData.FrameColor, hue);
}

void ChangeSkinSaturation(TacSkinTables& Tables, Integer Amount) {
  // The remainder brings Amount into -100 to 100: 150 becomes 49, -150 becomes -49, and 101
  // becomes 0 and changes nothing.
  const Integer a = Amount % 101;  // keeps Amount's sign
  if (a == 0) return;
  ForEachBitmap(Tables, true, {}, [&](TacRaster& b) { Sgraphutils::ChangeBmpSaturation(&b, a); });
  auto sat = [&](TColor c) { return Sgraphutils::ChangeSaturation(c, a); };
  ChangeSectionColours(Tables, true, sat);
  ChangeColour(Tables.CompanionSkinData.ShadowColor, sat);
  ChangeColour(Tables.CompanionSkinData.FrameColor, sat);
}

void ChangeSkinBrightness(TacSkinTables& Tables, Integer Amount) {
  if (Amount == 0) return;
  ForEachBitmap(Tables, true, {}, [&](TacRaster& b) {
    // The loop reads and writes whole 32-bit pixels, so rasters of other formats are left as they
    // are.
    if (b.PixelFormat() != pf32bit) return;
    for (int32_t y = 0; y < b.Height(); ++y) {
      TsColor* row = b.Row32(y);
      // Pixels equal to sFuchsia are passed over; made lighter or darker they would no longer
      // match that key.
      for (int32_t x = 0; x < b.Width(); ++x)
        if (row[x].C() != sFuchsia.C())
          row[x] = TsColor::FromC(uint32_t(Sgraphutils::ChangeBrightness(TColor(row[x].C()), Amount)));
    }
  });
  // With false the colours in the state records stay as they are, apart from gradient arrays they
  // share with the flat fields.
  ChangeSectionColours(Tables, false, [&](TColor c) { return Sgraphutils::ChangeBrightness(c, Amount); });
}

}  // namespace Sskinmanager

// ------------------------------------------------- image replacement ----

namespace {

// Bytes of a whole file; false when it cannot be read or is too large.
bool ReadWholeFile(const std::string& fileName, std::vector<uint8_t>& out) {
  try {
    TFileStream f(fileName, fmOpenRead | fmShareDenyWrite);
    Int64 size = f.Size();
    // Empty and oversized files are refused before memory is taken for them. When the read itself
    // fails out has already been resized, so its content counts only after true.
    if (size <= 0 || uint64_t(size) > TacRaster::MaxBytes) return false;
    out.resize(size_t(size));
    f.ReadBuffer(out.data(), Integer(size));
    return true;
  } catch (const Exception&) {
    return false;
  }
}

// The file as a 32-bit bitmap, or null when it is not one.
std::shared_ptr<TacRaster> ReadBitmapFile(const std::string& fileName, TacImageDecoder& dec) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(fileName, bytes)) return nullptr;
  try {
    std::shared_ptr<TacRaster> r = dec.DecodeBmp(bytes.data(), bytes.size());
    if (!r || r->Empty() || r->Width() <= 0) return nullptr;
    // The corner test and the recolouring work on 32-bit rows, so other formats are converted
    // before the bitmap goes into the tables.
    if (r->PixelFormat() != pf32bit) Acskinimages::To32WithKey(*r);
    return r;
  } catch (const Exception&) {
    return nullptr;
  }
}

// The file as a texture picture, kept encoded; null when it is not a JPEG
// that decodes.
std::shared_ptr<TacEncodedPicture> ReadJpegFile(const std::string& fileName, TacImageDecoder& dec) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(fileName, bytes)) return nullptr;
  try {
    // Decoded only to prove that the picture can be read and to learn its size; the raster is then
    // dropped. The bytes are moved into the result afterwards, so decoding has to come first.
    std::shared_ptr<TacRaster> r = dec.DecodeJpeg(bytes.data(), bytes.size());
    if (!r || r->Width() <= 0) return nullptr;
    return std::make_shared<TacEncodedPicture>(TacEncodedPicture{std::move(bytes), r->Width(), r->Height()});
  } catch (const Exception&) {
    return nullptr;
  }
}

// The image takes the bitmap and its whole rectangle; a border image's
// corner key follows its new pixels.
void PutBitmap(TsMaskData& m, std::shared_ptr<TacRaster> bmp) {
  // The size is read before bmp is moved away. StateCount and MaskKind stay, so the new picture
  // needs the same layout as the old: 90 pixels with 3 states give 30 for each.
  m.SourceRect = TRect{0, 0, bmp->Width(), bmp->Height()};
  m.Bitmap = std::move(bmp);
  // Follows the two assignments above because CornerKeyOf reads the new rectangle along with the
  // new pixels.
  if (m.ImageKind == itisaBorder) m.CornerKey = Smaskdata::CornerKeyOf(m, *m.Bitmap);
}

// Removes an entry; the last one takes its place.
template <class T>
void RemoveSwapLast(std::vector<T>& v, size_t i) {
  // The last entry is not moved onto itself. Order is not kept: taking A out of A, B, C leaves C,
  // B, so indexes stored elsewhere become stale.
  if (i + 1 != v.size()) v[i] = std::move(v.back());
  v.pop_back();
}

}  // namespace

namespace Sskinmanager {

// Replaces one picture of the loaded skin, or adds it when it is a pattern. The file is read and
// decoded before the tables are touched, so a result of false leaves them unchanged.
bool ChangeImageInSkin(const std::string& SkinSection, const std::string& ImageName,
                       const std::string& FileName, TacSkinTables& Tables, const void* Owner,
                       TacImageDecoder* Decoder) {
  if (!Tables.CompanionSkinData.Loaded || SkinSection.empty() || ImageName.empty() || FileName.empty() ||
      !FileExists(FileName))
    return false;
  TacImageDecoder& dec = Decoder ? *Decoder : Acskinimages::DefaultDecoder();
  const std::string n = UpperCase(ImageName), s = UpperCase(SkinSection);
  // n and s are already in upper case. With upper set, the stored names are raised as well;
  // without it, only names stored in upper case can match.
  auto findImage = [&](bool upper) -> Integer {
    for (size_t i = 0; i < Tables.Images.size(); ++i) {
      const TsMaskData& m = Tables.Images[i];
      if ((upper ? UpperCase(m.ImageName) : m.ImageName) == n &&
          (upper ? UpperCase(m.SectionName) : m.SectionName) == s)
        return Integer(i);
    }
    return -1;
  };
  auto findTexture = [&]() -> Integer {
    for (size_t i = 0; i < Tables.Textures.size(); ++i)
      if (Tables.Textures[i].ImageName == n && Tables.Textures[i].SectionName == s) return Integer(i);
    return -1;
  };

  const bool pattern = n == "PATTERN" || n == "HOTPATTERN";
  // For patterns the file name decides the table: a bitmap goes to Images as a raster, and other
  // files are tried as JPEG and go to Textures in encoded form.
  if (pattern && UpperCase(FileName).find(".BMP") != std::string::npos) {
    std::shared_ptr<TacRaster> bmp = ReadBitmapFile(FileName, dec);
    if (!bmp) return false;
    Integer i = findImage(true);
    if (i >= 0) {
      PutBitmap(Tables.Images[size_t(i)], std::move(bmp));
    } else {
      TsMaskData m;
      m.ImageName = n;
      m.SectionName = s;
      // ImageOf reports an image as usable only when Owner is set, so a null Owner would leave the
      // new texture unpainted.
      m.Owner = Owner;
      // One state makes the whole width count as the picture; with 0 WidthOfImage would return 0.
      // The kind set next is what GetTextureIndex searches for.
      m.StateCount = 1;
      m.ImageKind = itisaTexture;
      PutBitmap(m, std::move(bmp));
      Tables.Images.push_back(std::move(m));
      Integer t = findTexture();
      // The encoded picture of the same name goes, so that the new bitmap is the single source of
      // this pattern.
      if (t >= 0) RemoveSwapLast(Tables.Textures, size_t(t));
    }
  } else if (pattern) {
    std::shared_ptr<TacEncodedPicture> pic = ReadJpegFile(FileName, dec);
    if (!pic) return false;
    Integer t = findTexture();
    if (t >= 0) {
      // Only the picture is exchanged; the row and its place in the table stay.
      Tables.Textures[size_t(t)].Picture = std::move(pic);
    } else {
      TsPatternData p;
      p.Picture = std::move(pic);
      p.ImageName = n;
      p.SectionName = s;
      Tables.Textures.push_back(std::move(p));
      Integer i = findImage(false);
      // The reverse of the bitmap case: the raster of the same name is removed once the JPEG has
      // taken over. The last image moves into its row.
      if (i >= 0) RemoveSwapLast(Tables.Images, size_t(i));
    }
  } else {
    if (FileName.find(".BMP") == std::string::npos) return false;
    Integer i = findImage(false);
    // Borders, glyphs and other images can only be replaced, not added, because their state count
    // and border sizes come from the existing record.
    if (i < 0) return false;
    std::shared_ptr<TacRaster> bmp = ReadBitmapFile(FileName, dec);
    if (!bmp) return false;
    // An image cut from the master bitmap gets a bitmap of its own.
    PutBitmap(Tables.Images[size_t(i)], std::move(bmp));
  }
  // Entries moved, came or went: the sections' and fixed indexes follow.
  Tables.InitConstantIndexes();
  return true;
}

}  // namespace Sskinmanager
