// The skin loader: GLOBALINFO, sections with inheritance, image values,
// textures and the extra common sections, into new tables.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>

#include "classlib/rtl/Streams.h"
#include "classlib/rtl/SysUtils.h"

using namespace Sysutils;
#include "skin/core/Acntutils.h"
#include "skin/core/sSkinManager.h"
#include "skin/graphics/sAlphaGraph.h"
#include "skin/graphics/sGraphUtils.h"

using Acraster::ColorToRGB;

namespace {

// Cap on a skin file read from disk, compared with the file's size before the buffer is allocated.
// It equals the most bytes a raster may hold. Container entries are copied without this check.
constexpr size_t MaxImageFileSize = TacRaster::MaxBytes;

using Sgraphutils::ColourContrast;

// The text colour of a section that gives none (nor its parents): black as
// ever where it reads on the section's face, else the skin's own text colour
// or white, whichever reads better there (a dark face left without a text
// colour would otherwise get black text).
TColor ReadableText(TColor face, TColor skinText) {
  // The least contrast at which black is kept. Below it the two other candidates are only compared
  // with each other, so the returned colour is the better of them and may itself fall under this
  // limit.
  constexpr double readable = 3.0;
  if (ColourContrast(0, face) >= readable) return 0;
  // A negative skinText means that the skin names no text colour. White then stands on both sides
  // of the comparison below and is the result.
  const TColor other = skinText >= 0 ? ColorToRGB(skinText) : TColor(0xFFFFFF);
  // On a tie the skin's own text colour wins over white.
  return ColourContrast(other, face) >= ColourContrast(0xFFFFFF, face) ? other : TColor(0xFFFFFF);
}

// Working state of one load step, built by LoaderFor. It owns only the folder string; the ini,
// container, options, decoder and tables are references or pointers that must outlive it. Image
// values end in t.Images, kept JPEG files in t.Textures and ini sections in t.Sections. A
// referenced file that does not exist is passed over, while a malformed rectangle, a bad count or
// an undecodable file throws and so ends the step.
struct Loader {
  const TacSkinIni& ini;
  std::string folder;
  const TacSkinConvertor* container;
  const TacSkinLoadOptions& opt;
  TacImageDecoder& dec;
  TacSkinTables& t;

  // Ends the step with a message that quotes the section, key and whole value, so a skin maker can
  // find the entry. Being noreturn, it lets callers go on as if the checked condition held.
  [[noreturn]] void Fail(const std::string& section, const std::string& key, const std::string& value,
                         const std::string& why) const {
    throw EacSkinError("Options.dat [" + section + "] " + key + "=" + value + ": " + why);
  }

  std::string FilePath(const std::string& name) const {
    // A name with a colon, as in a drive path, is taken as it stands. Any other name is appended
    // directly to the folder, which must therefore end with its separator.
    return name.find(':') == std::string::npos ? folder + name : name;
  }

  // Bytes of a skin file: the container entry of that upper-cased name, or
  // the file in the skin folder. False when there is none.
  bool ReadSkinFile(const std::string& name, TacBytes& out, bool containerOnly = false) const {
    // When a container is given it is the only source: an entry it lacks is reported as absent,
    // without a look in the folder.
    if (container) {
      const TacImageItem* item = container->FindUpper(name);
      if (!item) return false;
      out = *item->Data;
      return true;
    }
    if (containerOnly) return false;
    return ReadFolderFile(FilePath(name), out);
  }

  // A file's bytes; false when it does not exist.
  static bool ReadFolderFile(const std::string& path, TacBytes& out) {
    if (!FileExists(path)) return false;
    TFileStream f(path, fmOpenRead | fmShareDenyWrite);
    Int64 size = f.Size();
    // Checked before the resize, so that an oversized file neither claims memory nor overflows the
    // Integer length passed to ReadBuffer.
    if (size > Int64(MaxImageFileSize)) throw EacSkinError(path + " is too large");
    out.resize(size_t(size));
    if (size > 0) f.ReadBuffer(out.data(), Integer(size));
    return true;
  }

  // Decodes the bytes and, for PNG only, adjusts the transparent pixels. Skins below version 7.45
  // go through the optional hook, later ones through UpdateAlpha. SkinVersion must already be in
  // the tables, which is why LoadAllMasks reads it before any image.
  std::shared_ptr<TacRaster> DecodeFile(const std::string& name, const TacBytes& b, bool png) const {
    try {
      auto r = png ? dec.DecodePng(b.data(), b.size()) : dec.DecodeBmp(b.data(), b.size());
      if (png && r) {
        if (t.CompanionSkinData.SkinVersion < 7.45) {
          if (opt.UpdateTransPixels) opt.UpdateTransPixels(*r);
        } else {
          Salphagraph::UpdateAlpha(*r);
        }
      }
      return r;
    } catch (const Exception& e) {
      // The file name is put in front, because the decoder sees only bytes and cannot say which
      // image failed.
      throw EacSkinError(name + ": " + e.Message());
    }
  }

  // Takes a third of one cell as the border on each side, where the picture holds StateCount cells
  // across and MaskKind + 1 rows down. For a 90 x 40 picture with 3 states and mask kind 1, left
  // and right are 90 / 9 = 10, top and bottom 40 / 6 = 6. SourceRect and both counts must be set
  // first, and StateCount must not be 0 since it divides.
  void DefaultBorders(TsMaskData& m) const {
    Integer w = m.SourceRect.Width(), h = m.SourceRect.Height();
    m.BorderLeft = int16_t(w / (m.StateCount * 3));
    m.BorderTop = int16_t(h / ((m.MaskKind + 1) * 3));
    m.BorderRight = m.BorderLeft;
    m.BorderBottom = m.BorderTop;
  }

  // Counts are read as integers and checked before they narrow to the
  // record's 16 bits, so a value out of range is refused, never wrapped.
  void SetCounts(TsMaskData& m, Integer states, Integer maskKind, const std::string& s, const std::string& k,
                 const std::string& v) const {
    // Zero states are refused as well, because cell widths are found by dividing by this count.
    if (states <= 0 || states > INT16_MAX) Fail(s, k, v, "state count " + std::to_string(states));
    if (maskKind < 0 || maskKind > INT16_MAX) Fail(s, k, v, "mask kind " + std::to_string(maskKind));
    m.StateCount = int16_t(states);
    m.MaskKind = int16_t(maskKind);
  }

  // Master-bitmap rectangles must lie inside the master bitmap; without a
  // master bitmap they paint nothing and are kept.
  void CheckRect(const TRect& r, const std::string& s, const std::string& k, const std::string& v) const {
    // Equal edges pass, so an empty rectangle is accepted. Only a crossed pair is an error, and
    // that holds even without a master bitmap.
    if (r.Left > r.Right || r.Top > r.Bottom) Fail(s, k, v, "inverted rectangle");
    if (t.MasterBitmap->Empty()) return;
    // Right and Bottom are exclusive edges: in a master bitmap 200 pixels wide, Right may be 200
    // but not 201.
    if (r.Left < 0 || r.Top < 0 || r.Right > t.MasterBitmap->Width() || r.Bottom > t.MasterBitmap->Height())
      Fail(s, k, v, "rectangle outside the master bitmap");
  }

  // Last step for border images: the corner key is worked out from the finished record and the
  // pixels it refers to, so rectangle, counts and borders must be final before this call. An image
  // without its own bitmap is measured on the master bitmap, which must be loaded by then.
  void AddWithCorner(TsMaskData m) {
    const TacRaster& bmp = m.Bitmap ? *m.Bitmap : *t.MasterBitmap;
    m.CornerKey = Smaskdata::CornerKeyOf(m, bmp);
    t.Images.push_back(std::move(m));
  }

  // Number in fixed columns from..to (1-based, inclusive); strict.
  Integer Column(const std::string& v, size_t from, size_t to, const std::string& s,
                 const std::string& k) const {
    // A short value is refused rather than read as blanks. Optional trailing columns are therefore
    // tested for length by the caller.
    if (v.size() < to)
      Fail(s, k, v, "value too short for columns " + std::to_string(from) + "-" + std::to_string(to));
    // Numbers may be padded with blanks inside their columns: "  58" reads as 58.
    std::string f = Trim(v.substr(from - 1, to - from + 1));
    Integer r;
    // Only digits after an optional minus are let through to ParseInteger, so a plus sign, a
    // hexadecimal prefix or a separator that slipped into the columns is an error.
    if (f.empty() || f.find_first_not_of("0123456789", f[0] == '-' ? 1 : 0) != std::string::npos ||
        !TacSkinIni::ParseInteger(f, r))
      throw EConvertError("'" + f + "' is not a valid integer value (Options.dat [" + s + "] " + k + ")");
    return r;
  }

  // The lenient counterpart of Column: text that is not a number gives 0. Where 0 is not allowed,
  // as for the state count of a file image, the later check refuses it.
  static Integer Tolerant(const std::string& w) {
    Integer r;
    return TacSkinIni::ParseInteger(Trim(w), r) ? r : 0;
  }

  // Reads a value split at "!" into file, states, mask kind, image type, four borders and paint
  // mode. "!BTN.BMP!3!1!1!4!4!4!4!1" gives 3 states, mask kind 1, type 1, borders of 4 and paint
  // mode 1. With fewer than five words the borders come from DefaultBorders, and with fewer than
  // nine the paint mode is 1.
  void FileImage(const std::string& s, const std::string& k, const std::string& v) {
    const std::string d = "!";
    Integer words = Acntutils::WordCount(v, d);
    auto word = [&](Integer n) { return Acntutils::ExtractWord(n, v, d); };
    std::string file = word(1);
    // The match is case-sensitive, and a value naming neither a .BMP nor a .PNG adds nothing.
    bool isBmp = file.find(".BMP") != std::string::npos;
    if (!isBmp && file.find(".PNG") == std::string::npos) return;
    TacBytes bytes;
    if (!ReadSkinFile(file, bytes)) return;
    auto bmp = DecodeFile(file, bytes, !isBmp);
    if (!bmp || bmp->Width() == 0) return;
    TsMaskData m;
    m.Bitmap = bmp;
    Integer type = Tolerant(word(4));
    if (type < 0) Fail(s, k, v, "negative image type");
    // Types above 4 share the last entry used here; negative ones were refused just above, so the
    // index stays within 0 to 4.
    m.ImageKind = Sconst::acImgTypes[std::min(type, 4)];
    m.ImageName = k;
    m.SectionName = s;
    m.Owner = opt.Owner;
    // Must come before DefaultBorders, which divides by the state count.
    SetCounts(m, Tolerant(word(2)), Tolerant(word(3)), s, k, v);
    m.SourceRect = TRect{0, 0, bmp->Width(), bmp->Height()};
    if (words < 5) {
      DefaultBorders(m);
    } else {
      m.BorderLeft = int16_t(Tolerant(word(5)));
      m.BorderTop = int16_t(Tolerant(word(6)));
      m.BorderRight = int16_t(Tolerant(word(7)));
      m.BorderBottom = int16_t(Tolerant(word(8)));
    }
    m.PaintMode = int16_t(words < 9 ? 1 : Tolerant(word(9)));
    // Only border images get a corner key; the other kinds are stored without one.
    if (m.ImageKind == itisaBorder)
      AddWithCorner(std::move(m));
    else
      t.Images.push_back(std::move(m));
  }

  // Four edges of four columns each, with one separator column between them. In "~  10,  20,  58,
  // 40,14" columns 2-5 give Left 10, 7-10 Top 20, 12-15 Right 58 and 17-20 Bottom 40. The
  // separators themselves are not checked.
  TRect RectColumns(const std::string& v, const std::string& s, const std::string& k) const {
    return TRect{Column(v, 2, 5, s, k), Column(v, 7, 10, s, k), Column(v, 12, 15, s, k),
                 Column(v, 17, 20, s, k)};
  }

  // Parses a rectangle on the master bitmap from fixed columns. The first character chooses the
  // layout: "~" a texture, "@" a glyph and otherwise a border image. The record carries no bitmap
  // of its own, and only border images get a corner key.
  void RectImage(char form, const std::string& s, const std::string& k, const std::string& v) {
    TsMaskData m;
    m.ImageName = k;
    m.SectionName = s;
    m.Owner = opt.Owner;
    m.SourceRect = RectColumns(v, s, k);
    if (form == '~') {
      m.ImageKind = itisaTexture;
      m.StateCount = 1;
      Integer mode = Column(v, 22, 23, s, k);
      if (mode < 0 || mode > 14) Fail(s, k, v, "fill mode " + std::to_string(mode));
      m.PaintMode = int16_t(mode);
      // The mask kind in column 25 is optional: a value that ends at the fill mode in column 23
      // gives 0.
      m.MaskKind = int16_t(v.size() > 24 ? Column(v, 25, 25, s, k) : 0);
      CheckRect(m.SourceRect, s, k, v);
      t.Images.push_back(std::move(m));
      return;
    }
    if (form == '@') {
      m.ImageKind = itisaGlyph;
      const Integer states = Column(v, 22, 22, s, k), maskKind = Column(v, 24, 24, s, k);
      SetCounts(m, states, maskKind, s, k, v);
      CheckRect(m.SourceRect, s, k, v);
      t.Images.push_back(std::move(m));
      return;
    }
    m.ImageKind = itisaBorder;
    // Four columns hold at most 9999 and at least -999, so these casts cannot wrap.
    m.BorderLeft = int16_t(Column(v, 22, 25, s, k));
    m.BorderTop = int16_t(Column(v, 27, 30, s, k));
    m.BorderRight = int16_t(Column(v, 32, 35, s, k));
    m.BorderBottom = int16_t(Column(v, 37, 40, s, k));
    const Integer states = Column(v, 42, 42, s, k), maskKind = Column(v, 44, 44, s, k);
    m.PaintMode = int16_t(Column(v, 46, 46, s, k));
    m.CommonBorder = int16_t(Column(v, 48, 48, s, k));
    // Refuses a state count of 0 before the cell sizes below are divided by it.
    SetCounts(m, states, maskKind, s, k, v);
    CheckRect(m.SourceRect, s, k, v);
    // For skins below 7.4 the lowest bit of the paint mode is not taken from the file but derived:
    // it is set when the middle of a cell is exactly 1 x 1 pixel. A 33 x 22 rectangle with 3
    // states, mask kind 1 and borders of 5 gives 11 - 10 = 1 both ways, so the bit is set. The
    // borders used are the written ones, before the fallback below.
    if (m.MaskKind > 0 && t.CompanionSkinData.SkinVersion < 7.4) {
      bool one = m.SourceRect.Width() / m.StateCount - m.BorderLeft - m.BorderRight == 1 &&
                 m.SourceRect.Height() / (m.MaskKind + 1) - m.BorderTop - m.BorderBottom == 1;
      m.PaintMode = int16_t(one ? (m.PaintMode | 1) : (m.PaintMode & ~1));
    }
    // Four zero borders mean that none were given. The common border then serves all sides, or a
    // third of a cell if that is 0 too; one nonzero side is enough to keep all four as written.
    if (m.BorderLeft == 0 && m.BorderTop == 0 && m.BorderRight == 0 && m.BorderBottom == 0) {
      if (m.CommonBorder != 0)
        m.BorderLeft = m.BorderTop = m.BorderRight = m.BorderBottom = m.CommonBorder;
      else
        DefaultBorders(m);
    }
    AddWithCorner(std::move(m));
  }

  // Parses the form with bracketed lists. In "# (10,20,40,50) (3,1,0,1)" the second word is the
  // rectangle and the third holds states, mask kind, common border and paint mode. Here the common
  // border is 0, so the 30 x 30 rectangle gets borders of 30 / 9 = 3 at the sides and 30 / 6 = 5
  // above and below.
  void WordRect(const std::string& s, const std::string& k, const std::string& v) {
    const std::string d = " ()";
    auto nums = [&](Integer n) {
      std::string w = Acntutils::ExtractWord(n, v, d);
      std::vector<std::string> r;
      Integer c = Acntutils::WordCount(w, ",");
      for (Integer i = 1; i <= c; ++i) r.push_back(Acntutils::ExtractWord(i, w, ","));
      return r;
    };
    auto rect = nums(2), counts = nums(3);
    // The default covers only a missing position; a word that is present but not a number still
    // reads as 0. A missing state count is thus 1 by default, and an unreadable one becomes 1
    // through the clamp.
    auto at = [](const std::vector<std::string>& a, size_t i, Integer def) {
      return i < a.size() ? Tolerant(a[i]) : def;
    };
    TsMaskData m;
    m.ImageName = UpperCase(k);
    m.SectionName = UpperCase(s);
    m.Owner = opt.Owner;
    m.ImageKind = itisaBorder;
    m.SourceRect = TRect{at(rect, 0, 0), at(rect, 1, 0), at(rect, 2, 0), at(rect, 3, 0)};
    // Clamped before they narrow to 16 bits, so no count wraps to 0 or -1.
    m.StateCount = int16_t(std::clamp(at(counts, 0, 1), 1, 32767));
    // The upper limit is one lower than for the states, so that the row count MaskKind + 1 still
    // fits 16 bits.
    m.MaskKind = int16_t(std::clamp(at(counts, 1, 0), 0, 32766));
    m.CommonBorder = int16_t(std::clamp(at(counts, 2, 0), 0, 32767));
    m.PaintMode = int16_t(at(counts, 3, 1));
    CheckRect(m.SourceRect, s, k, v);
    if (m.CommonBorder != 0)
      m.BorderLeft = m.BorderTop = m.BorderRight = m.BorderBottom = m.CommonBorder;
    else
      DefaultBorders(m);
    AddWithCorner(std::move(m));
  }

  // The whole value is a bitmap file name without any parameters, so the layout is fixed: 3 states
  // across, 2 rows (mask kind 1) and borders of a third of a cell.
  void PlainBitmap(const std::string& s, const std::string& k, const std::string& v) {
    std::string file = UpperCase(v);
    TacBytes bytes;
    if (!ReadSkinFile(file, bytes)) return;
    auto bmp = DecodeFile(file, bytes, false);
    if (!bmp || bmp->Width() == 0) return;
    TsMaskData m;
    m.Bitmap = bmp;
    m.ImageName = UpperCase(k);
    m.SectionName = UpperCase(s);
    m.Owner = opt.Owner;
    m.StateCount = 3;
    m.MaskKind = 1;
    m.SourceRect = TRect{0, 0, bmp->Width(), bmp->Height()};
    DefaultBorders(m);
    AddWithCorner(std::move(m));
  }

  void LoadMaster() {
    std::string name = ini.ReadString("GLOBALINFO", "MASTERBITMAP", "");
    // A fresh empty raster goes in first, so a skin that names no master bitmap, or whose file is
    // absent, ends with an empty one and not with the previous picture.
    t.MasterBitmap = std::make_shared<TacRaster>();
    if (name.empty()) return;
    TacBytes bytes;
    if (container) {
      const TacImageItem* item = container->FindUpper(name);
      if (!item) return;
      bytes = *item->Data;
    } else if (!ReadSkinFile(name, bytes)) {
      return;
    }
    t.MasterBitmap = DecodeFile(name, bytes, false);
  }

  // Version and master bitmap come before the image values, because PNG conversion and old paint
  // modes depend on the version, and rectangle checks and corner keys on the master bitmap.
  void LoadAllMasks() {
    t.FreeBitmaps();
    t.CompanionSkinData.SkinVersion = ini.ReadVersion("GLOBALINFO", "VERSION");
    LoadMaster();
    for (const std::string& s : ini.Sections())
      ini.ForEachValue(s, [&](const std::string& k, const std::string& v) {
        // The master bitmap's name ends in a bitmap extension too and would otherwise be added as
        // an ordinary image by the default case.
        if (s == "GLOBALINFO" && k == "MASTERBITMAP") return;
        if (v.empty()) return;
        switch (v[0]) {
          case '!':
            FileImage(s, k, v);
            break;
          case '~':
          case '@':
          case '^':
            RectImage(v[0], s, k, v);
            break;
          default:
            // Tested before the file name, so a value holding "#" is treated as a rectangle. A
            // lone "#" adds nothing. JPEG names match no case here and are left for
            // LoadAllPatterns.
            if (v.find('#') != std::string::npos) {
              if (v != "#") WordRect(s, k, v);
            } else if (UpperCase(v).find(".BMP") != std::string::npos) {
              PlainBitmap(s, k, v);
            }
        }
      });
  }

  void AddJpeg(const std::string& s, const std::string& k, const std::string& file, const TacBytes& bytes,
               bool keepEncoded) {
    int32_t w = 0, h = 0;
    // The size is obtained first, so that a large picture can be kept encoded without ever being
    // decoded here.
    if (!dec.JpegSize(bytes.data(), bytes.size(), w, h))
      throw EacSkinError(file + ": JPEG image is not valid");
    if (w == 0) return;
    // The product is formed in 64 bits to avoid overflow. A 1000 x 900 picture reaches the limit
    // of 900000 pixels and stays encoded in Textures; an 800 x 600 one has 480000 and becomes a
    // decoded image of one state in Images.
    if (keepEncoded || int64_t(w) * h >= 900000) {
      TsPatternData p;
      p.Picture = std::make_shared<TacEncodedPicture>(TacEncodedPicture{bytes, w, h});
      p.SectionName = UpperCase(s);
      p.ImageName = UpperCase(k);
      t.Textures.push_back(std::move(p));
      return;
    }
    std::shared_ptr<TacRaster> bmp;
    try {
      bmp = dec.DecodeJpeg(bytes.data(), bytes.size());
    } catch (const Exception& e) {
      throw EacSkinError(file + ": " + e.Message());
    }
    TsMaskData m;
    m.Bitmap = bmp;
    m.SectionName = UpperCase(s);
    m.ImageName = UpperCase(k);
    m.ImageKind = itisaTexture;
    m.StateCount = 1;
    m.Owner = opt.Owner;
    m.SourceRect = TRect{0, 0, bmp->Width(), bmp->Height()};
    t.Images.push_back(std::move(m));
  }

  static bool IsJpegName(const std::string& v) {
    std::string u = UpperCase(v);
    return u.find(".JPG") != std::string::npos || u.find(".JPEG") != std::string::npos;
  }

  // Clears only the textures. The small pictures it adds to Images join those already there, so it
  // has to follow LoadAllMasks, which empties that list.
  void LoadAllPatterns() {
    t.FreeJpegs();
    for (const std::string& s : ini.Sections())
      ini.ForEachValue(s, [&](const std::string& k, const std::string& v) {
        if (!IsJpegName(v)) return;
        std::string file = UpperCase(v);
        TacBytes bytes;
        if (!ReadSkinFile(file, bytes)) return;
        AddJpeg(s, k, file, bytes, false);
      });
  }

  // JPEG values of the common sections: files only (never the container),
  // kept as textures whatever their size.
  void LoadCommonPatterns() {
    // Without common sections there is no text to parse, and the step adds nothing.
    if (opt.CommonSections.empty()) return;
    std::string text;
    for (const std::string& l : opt.CommonSections) text += l + "\r\n";
    TacSkinIni common(text);
    for (const std::string& s : common.Sections())
      for (const std::string& k : common.Keys(s)) {
        // The "-" default is not a JPEG name, so a key without a readable value is dropped by the
        // next test.
        std::string v = common.ReadString(s, k, "-");
        if (!IsJpegName(v)) continue;
        TacBytes bytes;
        if (!ReadFolderFile(FilePath(v), bytes)) continue;
        AddJpeg(s, k, v, bytes, true);
      }
  }

  // ---- sections
  void ReadGlobals() {
    TsSkinData& d = t.CompanionSkinData;
    const std::string g = "GLOBALINFO";
    // Read again although LoadAllMasks has set it, so that this step fills the record whatever ran
    // before it.
    d.SkinVersion = ini.ReadVersion(g, "VERSION");
    d.SkinAuthor = ini.ReadString(g, "AUTHOR", "");
    d.SkinDescription = ini.ReadString(g, "DESCRIPTION", "");
    d.FrameWidth = int16_t(ini.ReadInteger(g, "BORDERWIDTH", 4));
    d.FrameTitleHeight = int16_t(ini.ReadInteger(g, "TITLEHEIGHT", 30));
    // A height written as 0 counts as not given. This has to precede MAXHEIGHT, whose own 0 takes
    // over the title height: TITLEHEIGHT=0 and no MAXHEIGHT gives 30 for both.
    if (d.FrameTitleHeight == 0) d.FrameTitleHeight = 30;
    d.FrameMaxTitleHeight = int16_t(ini.ReadInteger(g, "MAXHEIGHT", 0));
    if (d.FrameMaxTitleHeight == 0) d.FrameMaxTitleHeight = d.FrameTitleHeight;
    d.FrameContentOffset = int16_t(ini.ReadInteger(g, "FORMOFFSET", opt.FrameWidthDefault));
    d.FrameAlignOffset = int16_t(ini.ReadInteger(g, "ALIGNOFFSET", 0));
    d.FrameCenterOffset = int16_t(ini.ReadInteger(g, "CENTEROFFSET", 0));
    d.FrameMode = int16_t(ini.ReadInteger(g, "BORDERMODE", 0));
    d.ShadowColor = ini.ReadInteger(g, "SHADOW1COLOR", 0);
    d.ShadowOffset = int16_t(ini.ReadStrict(g, "SHADOW1OFFSET", "0"));
    d.ShadowBlur = int16_t(ini.ReadStrict(g, "SHADOW1BLUR", "-1"));
    d.ShadowTransparency = int16_t(ini.ReadStrict(g, "SHADOW1TRANSPARENCY", "0"));
    d.TitleBtnSpacing = int16_t(ini.ReadInteger(g, "BISPACE", 0));
    d.TitleBtnVAlign = int16_t(ini.ReadInteger(g, "BIVALIGN", 0));
    d.TitleBtnRight = int16_t(ini.ReadInteger(g, "BIRIGHT", 0));
    d.TitleBtnLeft = int16_t(ini.ReadInteger(g, "BILEFT", 0));
    d.TitleBtnTop = int16_t(ini.ReadInteger(g, "BITOP", 0));
    d.FrameColor = ini.ReadInteger(g, "BORDERCOLOR", 0);
    d.TitleBtnKeepHue = int16_t(ini.ReadInteger(g, "BIKEEPHUE", 0));
    d.CloseGlow = int16_t(ini.ReadStrict(g, "BICONCLOSEGLOW", "0"));
    d.CloseGlowMargin = int16_t(ini.ReadStrict(g, "BICONCLOSEGLOWMARGIN", "0"));
    d.MaxGlow = int16_t(ini.ReadStrict(g, "BICONMAXGLOW", "0"));
    d.MaxGlowMargin = int16_t(ini.ReadStrict(g, "BICONMAXGLOWMARGIN", "0"));
    d.MinGlow = int16_t(ini.ReadStrict(g, "BICONMINGLOW", "0"));
    d.MinGlowMargin = int16_t(ini.ReadStrict(g, "BICONMINGLOWMARGIN", "0"));
    d.AeroBlur = ini.ReadInteger(g, "AEROBLUR", 0) != 0;
    d.ExtShadow = ini.ReadInteger(g, "EXTSHADOW", 0);
  }

  // Only "1" and "true" in any letter case are true; "yes" or "2" is false.
  static bool BoolRule(const std::string& v) {
    std::string u = UpperCase(v);
    return u == "1" || u == "TRUE";
  }

  // Gives the section a gradient array of its own. Text shorter than two characters, such as the
  // default " ", means no gradient and also resets the percentage, so GRADIENTPERCENT=50 without
  // data ends as 0. The percentage must therefore be read before this call.
  static void Grad(const std::string& text, Integer& percent, TsGradRef& pieces) {
    pieces = std::make_shared<TsGradArray>();
    if (text.size() < 2)
      percent = 0;
    else
      Sgradient::PrepareGradArray(text, *pieces);
  }

  // Copies the flat fields into the records per state: index 0 is normal, index 1 hot. It has to
  // run after the last change to the flat fields, since later changes would not reach the records.
  // The gradient array is shared with the flat field, not duplicated.
  static void FillStates(TsGeneralData& r) {
    TsGenState& n = r.StateProps[0];
    n.Color = r.Color;
    n.FontColors = r.FontColor;
    n.GradientPercent = r.GradientPercent;
    n.GradientText = r.GradientText;
    n.Gradient = r.Gradient;
    n.ImagePercent = r.ImagePercent;
    n.GlowColor = r.GlowColor;
    n.GlowSize = r.GlowSize;
    n.Transparency = r.Transparency;
    // With a single state the hot record repeats the normal one, so that code reading index 1
    // still finds the section's own look.
    if (r.StateCount < 2) {
      r.StateProps[1] = n;
      return;
    }
    TsGenState& h = r.StateProps[1];
    h.Color = r.HotColor;
    h.FontColors = r.HotFontColor;
    h.GradientPercent = r.HotGradientPercent;
    h.GradientText = r.HotGradientText;
    h.Gradient = r.HotGradient;
    h.ImagePercent = r.HotImagePercent;
    h.GlowColor = r.HotGlowColor;
    h.GlowSize = r.HotGlowSize;
    h.Transparency = r.HotTransparency;
  }

  void LoadSections() {
    t.Sections.clear();
    for (const std::string& s : ini.Sections()) {
      TsGeneralData r;
      auto I = [&](const char* key, Integer def) { return ini.InheritedInteger(s, key, def); };
      auto S = [&](const char* key, const std::string& def) { return ini.InheritedString(s, key, def); };
      r.SectionName = s;
      r.ParentSection = ini.ReadString(s, "PARENTCLASS", "");
      r.Color = ColorToRGB(I("COLOR", 0xFFFFFF));
      r.ReservedBoolean = BoolRule(S("RESERVEDBOOLEAN", "0"));
      r.GiveOwnFont = BoolRule(S("GIVEOWNFONT", "0"));
      r.OuterGlow = I("GLOW", 0);
      r.OuterGlowMargin = I("GLOWMARGIN", 0);
      r.FontColor = TsFontColor{I("FONTCOLOR", 0), I("TCLEFT", -1), I("TCTOP", -1), I("TCRIGHT", -1),
                                I("TCBOTTOM", -1)};
      r.Transparency = I("TRANSPARENCY", 0);
      r.GradientPercent = I("GRADIENTPERCENT", 0);
      r.ImagePercent = I("IMAGEPERCENT", 0);
      r.GradientText = S("GRADIENTDATA", " ");
      Grad(r.GradientText, r.GradientPercent, r.Gradient);
      r.ShowFocus = BoolRule(S("SHOWFOCUS", "0"));
      r.FadingEnabled = BoolRule(S("FADINGENABLED", "0"));
      r.FadingSteps = I("FADINGITERATIONS", 5);
      r.GlowColor = ColorToRGB(I("GCOL", 0xFFFFFF));
      r.GlowSize = uint8_t(I("GSIZE", 0));
      r.StateCount = I("STATES", 3);
      // The HOT keys are read only with two or more states; otherwise the hot fields keep their
      // initial values and FillStates does not use them.
      if (r.StateCount >= 2) {
        r.HotColor = I("HOTCOLOR", 0xFFFFFF);
        r.HotFontColor = TsFontColor{I("HOTFONTCOLOR", 0), I("HOTTCLEFT", -1), I("HOTTCTOP", -1),
                                     I("HOTTCRIGHT", -1), I("HOTTCBOTTOM", -1)};
        r.HotTransparency = I("HOTTRANSPARENCY", 0);
        r.HotGradientPercent = I("HOTGRADIENTPERCENT", 0);
        r.HotImagePercent = I("HOTIMAGEPERCENT", 0);
        r.HotGradientText = S("HOTGRADIENTDATA", "");
        Grad(r.HotGradientText, r.HotGradientPercent, r.HotGradient);
        r.HotGlowColor = ColorToRGB(I("HGCOL", 0xFFFFFF));
        r.HotGlowSize = uint8_t(I("HGSIZE", 0));
      }
      // A section without a text colour of its own (or its parents'): one
      // that reads on its face.
      const Integer skinText = ini.ReadInteger("GLOBALINFO", "FONTCOLOR", -1);
      // Asks again with -1 as default, because the earlier read turned a missing colour into 0,
      // which looks the same as a real black. An explicit -1 is treated as missing too.
      if (I("FONTCOLOR", -1) == -1) r.FontColor.Color = ReadableText(r.Color, skinText);
      if (r.StateCount >= 2 && I("HOTFONTCOLOR", -1) == -1)
        r.HotFontColor.Color = ReadableText(ColorToRGB(r.HotColor), skinText);
      FillStates(r);
      t.Sections.push_back(std::move(r));
    }
  }

  // Extra sections of the manager's CommonSections text.
  void LoadCommonSections() {
    if (opt.CommonSections.empty()) return;
    TStringList lines, secs;
    for (const std::string& l : opt.CommonSections) lines.Add(l);
    Acntutils::GetIniSections(lines, secs);
    // Releases what GetIniSections put into the list, also when a value throws. Declared after the
    // lists, it is destroyed before them.
    struct Guard {
      TStringList& s;
      ~Guard() { Acntutils::FreeIniSections(s); }
    } guard{secs};
    for (Integer i = 0; i < secs.Count(); ++i) {
      std::string name = secs[i];
      // The skin's own section wins over a common one of that name, and among common sections the
      // first one wins.
      if (t.GetSkinIndex(name) >= 0) continue;
      auto RS = [&](const char* key, const std::string& def) {
        return Acntutils::ReadIniString(nullptr, secs, name, key, def);
      };
      auto RI = [&](const char* key, Integer def) {
        return Acntutils::ReadIniInteger(nullptr, secs, name, key, def);
      };
      TsGeneralData r;
      r.SectionName = name;
      r.ParentSection = UpperCase(RS("PARENTCLASS", "-1"));
      // Points into t.Sections and is valid only until the push_back at the end of this pass,
      // which may move the records.
      const TsGeneralData* p = nullptr;
      for (const TsGeneralData& c : t.Sections)
        if (UpperCase(c.SectionName) == r.ParentSection) {
          p = &c;
          break;
        }
      // The order is own value, parent's value, fixed default. Since -1 marks a missing key, a
      // written -1 falls back as well: without TRANSPARENCY a child of a section with 40 gets 40,
      // and one without a parent gets 0.
      auto Int = [&](const char* key, Integer TsGeneralData::*field, Integer fixed) {
        Integer v = RI(key, -1);
        return v != -1 ? v : (p ? p->*field : fixed);
      };
      // As Int, but the parent's colour is passed in by value, which also serves the members
      // nested in the font colours. Callers pass a dummy when there is no parent; the fixed value
      // is used then.
      auto Col = [&](const char* key, TColor fromParent, TColor fixed) {
        Integer v = RI(key, -1);
        return v != -1 ? v : (p ? fromParent : fixed);
      };
      auto Bool = [&](const char* key, bool TsGeneralData::*field) {
        // "?" marks a missing key, so a written "0" can still switch off what the parent has on.
        std::string v = RS(key, "?");
        return v != "?" ? BoolRule(v) : (p ? p->*field : false);
      };
      auto Str = [&](const char* key, std::string TsGeneralData::*field, const std::string& fixed) {
        std::string v = RS(key, "?");
        return v != "?" ? v : (p ? p->*field : fixed);
      };
      auto FC = [&](const char* a, const char* l, const char* tp, const char* rt, const char* b,
                    const TsFontColor* pf) {
        return TsFontColor{Col(a, pf ? pf->Color : 0, 0), Col(l, pf ? pf->Left : -1, -1),
                           Col(tp, pf ? pf->Top : -1, -1), Col(rt, pf ? pf->Right : -1, -1),
                           Col(b, pf ? pf->Bottom : -1, -1)};
      };
      r.Color = Col("COLOR", p ? p->Color : 0, 0xFFFFFF);
      r.ReservedBoolean = Bool("RESERVEDBOOLEAN", &TsGeneralData::ReservedBoolean);
      r.GiveOwnFont = Bool("GIVEOWNFONT", &TsGeneralData::GiveOwnFont);
      r.OuterGlow = RI("GLOW", 0);
      r.OuterGlowMargin = RI("GLOWMARGIN", 0);
      r.FontColor = FC("FONTCOLOR", "TCLEFT", "TCTOP", "TCRIGHT", "TCBOTTOM", p ? &p->FontColor : nullptr);
      r.Transparency = Int("TRANSPARENCY", &TsGeneralData::Transparency, 0);
      r.GradientPercent = Int("GRADIENTPERCENT", &TsGeneralData::GradientPercent, 0);
      r.ImagePercent = Int("IMAGEPERCENT", &TsGeneralData::ImagePercent, 0);
      r.GradientText = Str("GRADIENTDATA", &TsGeneralData::GradientText, " ");
      if (r.GradientText.size() > 1) Sgradient::PrepareGradArray(r.GradientText, *r.Gradient);
      r.ShowFocus = Bool("SHOWFOCUS", &TsGeneralData::ShowFocus);
      r.FadingEnabled = Bool("FADINGENABLED", &TsGeneralData::FadingEnabled);
      r.FadingSteps = Int("FADINGITERATIONS", &TsGeneralData::FadingSteps, 5);
      r.GlowColor = Col("GCOL", p ? p->GlowColor : 0, 0xFFFFFF);
      r.GlowSize = uint8_t(RI("GSIZE", 0));
      r.StateCount = Int("STATES", &TsGeneralData::StateCount, 3);
      r.HotColor = Col("HOTCOLOR", p ? p->HotColor : 0, 0xFFFFFF);
      r.HotFontColor = FC("HOTFONTCOLOR", "HOTTCLEFT", "HOTTCTOP", "HOTTCRIGHT", "HOTTCBOTTOM",
                          p ? &p->HotFontColor : nullptr);
      r.HotTransparency = Int("HOTTRANSPARENCY", &TsGeneralData::HotTransparency, 0);
      r.HotGradientPercent = Int("HOTGRADIENTPERCENT", &TsGeneralData::HotGradientPercent, 0);
      r.HotImagePercent = Int("HOTIMAGEPERCENT", &TsGeneralData::HotImagePercent, 0);
      r.HotGradientText = Str("HOTGRADIENTDATA", &TsGeneralData::HotGradientText, "");
      if (r.HotGradientText.size() > 1) Sgradient::PrepareGradArray(r.HotGradientText, *r.HotGradient);
      r.HotGlowColor = Col("HGCOL", p ? p->HotGlowColor : 0, 0xFFFFFF);
      r.HotGlowSize = uint8_t(RI("HGSIZE", 0));
      FillStates(r);
      t.Sections.push_back(std::move(r));
    }
  }

  // Word rectangles and bitmap files of the common sections.
  void LoadCommonImages() {
    if (opt.CommonSections.empty()) return;
    std::string text;
    for (const std::string& l : opt.CommonSections) text += l + "\r\n";
    TacSkinIni common(text);
    for (const std::string& s : common.Sections()) {
      // GLOBALINFO holds settings of the whole skin, not images of a section, so its values are
      // passed over.
      if (UpperCase(s) == "GLOBALINFO") continue;
      for (const std::string& k : common.Keys(s)) {
        std::string v = common.ReadString(s, k, "-");
        // The master bitmap decides which form counts: with one, only "#" rectangles are read, and
        // without one only bitmap files. LoadAllMasks of the loader must therefore have run first.
        if (!t.MasterBitmap->Empty()) {
          if (v.find('#') != std::string::npos && v != "#") WordRect(s, k, v);
        } else if (UpperCase(v).find(".BMP") != std::string::npos) {
          std::string path = FilePath(v);
          TacBytes bytes;
          if (!ReadFolderFile(path, bytes)) continue;
          auto bmp = DecodeFile(path, bytes, false);
          if (!bmp || bmp->Width() == 0) continue;
          TsMaskData m;
          m.Bitmap = bmp;
          m.ImageName = UpperCase(k);
          m.SectionName = UpperCase(s);
          m.Owner = opt.Owner;
          t.Images.push_back(std::move(m));
        }
      }
    }
  }
};

}  // namespace

namespace Sskinmanager {

// Both point at objects owned by the running load, so a copy of either pointer must not be kept
// after it.
const TacSkinIni* SkinFile = nullptr;
const TacSkinConvertor* sc = nullptr;

namespace {

// Binds the arguments of a step into a Loader. The folder is copied from the tables, so SkinFolder
// has to be set before, and a null decoder option selects the default one.
Loader LoaderFor(TacSkinTables& t, const TacSkinIni& ini, const TacSkinConvertor* container,
                 const TacSkinLoadOptions& o) {
  TacImageDecoder& dec = o.Decoder ? *o.Decoder : Acskinimages::DefaultDecoder();
  return Loader{ini, t.CompanionSkinData.SkinFolder, container, o, dec, t};
}

// SkinFile and sc while a load runs, whatever way it ends.
class TacLoading {
 public:
  // Publishes the two pointers for the length of a load. The destructor sets them to null instead
  // of restoring earlier values, so loads must not be nested or run side by side.
  TacLoading(const TacSkinIni& ini, const TacSkinConvertor* container) {
    SkinFile = &ini;
    sc = container;
  }
  ~TacLoading() {
    SkinFile = nullptr;
    sc = nullptr;
  }
  // A copy would clear the pointers when it is destroyed, while the load is still running.
  TacLoading(const TacLoading&) = delete;
  TacLoading& operator=(const TacLoading&) = delete;
};

}  // namespace

// The skin's own images go first, because that pass empties the list and loads the master bitmap
// on which the common images depend.
void LoadAllMasks(TacSkinTables& Tables, const TacSkinIni& Ini, const TacSkinConvertor* Container,
                  const TacSkinLoadOptions& Options) {
  Loader l = LoaderFor(Tables, Ini, Container, Options);
  l.LoadAllMasks();
  l.LoadCommonImages();
}

void LoadAllPatterns(TacSkinTables& Tables, const TacSkinIni& Ini, const TacSkinConvertor* Container,
                     const TacSkinLoadOptions& Options) {
  Loader l = LoaderFor(Tables, Ini, Container, Options);
  l.LoadAllPatterns();
  l.LoadCommonPatterns();
}

// Reads no files, hence the null container. The common sections follow the skin's, since they may
// name those as parents and give way to them on equal names.
void LoadAllGeneralData(TacSkinTables& Tables, const TacSkinIni& Ini, const TacSkinLoadOptions& Options) {
  Loader l = LoaderFor(Tables, Ini, nullptr, Options);
  l.ReadGlobals();
  l.LoadSections();
  l.LoadCommonSections();
  // The fixed indexes (masks among them) once the sections are known.
  Tables.InitConstantIndexes();
}

// Runs the steps on fresh tables in the order they depend on: masks empty the image list, patterns
// append to it, and the general data ends with the indexes into the result. If a step throws, the
// half-filled tables are destroyed with the unique_ptr and the caller receives only the exception.
std::unique_ptr<TacSkinTables> LoadSkinTables(const std::string& IniText, const std::string& SkinFolder,
                                              const TacSkinConvertor* Container,
                                              const TacSkinLoadOptions& Options) {
  TacSkinIni ini(IniText);
  // Declared after the ini, so the global pointers are cleared before the text they refer to goes
  // away.
  TacLoading loading(ini, Container);
  auto t = std::make_unique<TacSkinTables>();
  t->PackedSource = Container != nullptr;
  // Must be set before the first step, as each one copies the folder when it starts.
  t->CompanionSkinData.SkinFolder = SkinFolder;
  LoadAllMasks(*t, ini, Container, Options);
  LoadAllPatterns(*t, ini, Container, Options);
  LoadAllGeneralData(*t, ini, Options);
  return t;
}

}  // namespace Sskinmanager
