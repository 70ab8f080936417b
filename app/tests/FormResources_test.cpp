// The compiled forms against the translation keys every language file holds:
// each key must name a form and a component of the class its suffix stands
// for, or the translator silently keeps the design text.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>
#include <cctype>
#include <cstdint>

#include "app_forms_tests_forms.h"
#include "classlib/rtl/FormStream.h"

namespace {

// One form without its nesting: components at every depth share the one map, as the translation
// keys name no parents.
struct Form {
  std::string className;
  std::map<std::string, std::string> components;  // name -> class
};

std::map<std::string, Form> LoadForms() {
  std::map<std::string, Form> forms;
  // Matches only the header lines of named objects; property lines, "end" and objects without a
  // name fall through.
  static const std::regex objectLine(R"(^\s*(object|inherited|inline) (\w+): (\w+)\s*$)");
  // The table has no count; an entry with a null Name ends it.
  for (const Formstream::TFormResource* r = mx_forms_app_forms_tests; r->Name; ++r) {
    std::istringstream text(Formstream::ObjectBinaryToText(r->Data, r->Size));
    std::string line, root;
    while (std::getline(text, line)) {
      std::smatch m;
      if (!std::regex_match(line, m, objectLine)) continue;
      // The first header of a resource is the form itself, all later ones are its components. root
      // is declared inside the loop and so starts empty for each resource.
      if (root.empty()) {
        root = m[2];
        forms[root].className = m[3];
        // A resource is named after the form's class in capitals, so class TFM_Message is expected
        // under TFM_MESSAGE.
        EXPECT_EQ(std::string(r->Name), [&] {
          std::string u = m[3];
          for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
          return u;
        }());
      } else {
        // emplace refuses a name that is already there. Twice the same name would make
        // "<form>/<component>" ambiguous.
        EXPECT_TRUE(forms[root].components.emplace(m[2], m[3]).second) << root << ": " << m[2] << " twice";
      }
    }
  }
  return forms;
}

TEST(FormResources, TheProgramsFormsAreThere) {
  const auto forms = LoadForms();
  const std::map<std::string, std::string> expected = {
      {"FM_Mirobex", "TFM_Mirobex"},     {"FM_CardStat", "TFM_CardStat"}, {"FM_CardWrite", "TFM_CardWrite"},
      {"F_ChipCard", "TF_ChipCard"},     {"DM_mirobex", "TDM_mirobex"},   {"FM_Auswahl", "TFM_Auswahl"},
      {"FM_Message", "TFM_Message"},     {"A_FMInfo", "TA_FMInfo"},       {"FM_Kennwort", "TFM_Kennwort"}};
  // Equal counts together with the lookups below mean that no form is missing and none is extra. A
  // new form has to be entered above.
  EXPECT_EQ(forms.size(), expected.size());
  for (const auto& [name, cls] : expected) {
    auto it = forms.find(name);
    ASSERT_NE(it, forms.end()) << name;
    EXPECT_EQ(it->second.className, cls);
  }
}

TEST(FormResources, EveryTranslationKeyNamesAComponentOfItsClass) {
  const auto forms = LoadForms();
  // Has to agree with the suffixes in FormTranslation::Component. It holds only part of them, so a
  // key with another one, such as "Act", fails until it is added here.
  const std::map<std::string, std::set<std::string>> suffixClasses = {
      {"La", {"TLabel"}},      {"Ds", {"TSpeedButton"}}, {"Cb", {"TCheckBox"}}, {"Pan", {"TPanel"}},
      {"MNi", {"TMenuItem"}},  {"LBi", {"TListBox"}},    {"CLi", {"TCheckListBox"}}, {"MLi", {"TMemo"}},
      {"Bu", {"TButton"}},     {"Rb", {"TRadioButton"}}, {"RGb", {"TGroupBox"}}};
  std::ifstream in(std::string(MX_SOURCE_DIR) + "/resources/strings/FormKeys.txt");
  ASSERT_TRUE(in);
  int keys = 0;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    ++keys;
    const auto a = line.find('/');
    ASSERT_NE(a, std::string::npos) << line;
    const std::string formName = line.substr(0, a);
    auto f = forms.find(formName);
    ASSERT_NE(f, forms.end()) << line;
    const std::string rest = line.substr(a + 1);
    // The form's title key has no component part, so there is nothing more to look up.
    if (rest == "Fo") continue;
    const auto b = rest.find('/');
    ASSERT_NE(b, std::string::npos) << line;
    // Everything behind the second slash is the suffix. A grid key with its field name would give
    // "<field>/DGt", which is not in the table above.
    const std::string comp = rest.substr(0, b), suffix = rest.substr(b + 1);
    auto c = f->second.components.find(comp);
    ASSERT_NE(c, f->second.components.end()) << line;
    auto s = suffixClasses.find(suffix);
    ASSERT_NE(s, suffixClasses.end()) << line;
    EXPECT_TRUE(s->second.count(c->second)) << line << " is a " << c->second;
  }
  // Without this a file of comments alone would pass.
  EXPECT_GT(keys, 0);
}

// Pictures stored with the forms, by form and component: the graphic's
// class as a short string, then its data (a bitmap: its file size and a BMP
// file; an icon: the icon file). Glyphs are bitmap data alone.
struct Picture {
  std::string form, component, property;
  std::vector<uint8_t> data;
};

// Reads the pictures back from the text form, where binary data stands as hex digits between
// braces. The component is that of the last header seen, which holds because an object's
// properties come before its children.
std::vector<Picture> StoredPictures() {
  std::vector<Picture> pictures;
  static const std::regex objectLine(R"(^\s*(object|inherited|inline) (\w+): (\w+)\s*$)");
  static const std::regex dataLine(R"(^\s*((Picture|Glyph)\.Data) = \{\s*$)");
  for (const Formstream::TFormResource* r = mx_forms_app_forms_tests; r->Name; ++r) {
    std::istringstream text(Formstream::ObjectBinaryToText(r->Data, r->Size));
    std::string line, root, component;
    while (std::getline(text, line)) {
      std::smatch m;
      if (std::regex_match(line, m, objectLine)) {
        component = m[2];
        if (root.empty()) root = component;
        continue;
      }
      if (!std::regex_match(line, m, dataLine)) continue;
      // The property name is copied out now: m points into line, which the loop below overwrites.
      Picture p{root, component, m[1], {}};
      std::string hex;
      while (std::getline(text, line)) {
        for (char c : line)
          if (std::isxdigit(static_cast<unsigned char>(c))) hex += c;
        // Tested after the digits are collected, since the closing brace can stand behind the last
        // of them on the same line.
        if (line.find('}') != std::string::npos) break;
      }
      for (size_t i = 0; i + 1 < hex.size(); i += 2)
        p.data.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
      pictures.push_back(std::move(p));
    }
  }
  return pictures;
}

// Lowest byte first: 04 01 00 00 gives 260. at() throws on data that is too short, and the top
// byte is widened before the shift to keep it out of an int's sign bit.
uint32_t Le32(const std::vector<uint8_t>& d, size_t at) {
  return d.at(at) | d.at(at + 1) << 8 | d.at(at + 2) << 16 | static_cast<uint32_t>(d.at(at + 3)) << 24;
}

// A bitmap's stored data: size, then a BMP file of that size; gives its
// width and height.
void CheckBitmapData(const std::vector<uint8_t>& d, size_t at, int width, int height, const std::string& what) {
  // 4 bytes for the size, then the 14-byte file header and the 40-byte info header of a BMP. The
  // reads below rely on them.
  ASSERT_GE(d.size(), at + 4 + 54) << what;
  // The stored size does not count its own four bytes. The BMP header repeats it at offset 2;
  // width and height follow at 18 and 22.
  EXPECT_EQ(Le32(d, at), d.size() - at - 4) << what;
  EXPECT_EQ(d[at + 4], 'B') << what;
  EXPECT_EQ(d[at + 5], 'M') << what;
  EXPECT_EQ(Le32(d, at + 4 + 2), d.size() - at - 4) << what;
  EXPECT_EQ(static_cast<int>(Le32(d, at + 4 + 18)), width) << what;
  EXPECT_EQ(static_cast<int>(Le32(d, at + 4 + 22)), height) << what;
}

TEST(FormResources, StoredPicturesAreWhatTheFormsShow) {
  int logos = 0, glyphs = 0, icons = 0;
  for (const auto& p : StoredPictures()) {
    const std::string what = p.form + "." + p.component + "." + p.property;
    ASSERT_FALSE(p.data.empty()) << what;
    if (p.property == "Glyph.Data") {
      CheckBitmapData(p.data, 0, 48, 16, what);  // three 16 x 16 images
      ++glyphs;
      continue;
    }
    // The first byte is the length of the class name: with 7 for "TBitmap" the graphic's data
    // begins at offset 8.
    const size_t nameLength = p.data[0];
    const std::string cls(p.data.begin() + 1, p.data.begin() + 1 + static_cast<long>(nameLength));
    if (cls == "TBitmap") {
      CheckBitmapData(p.data, 1 + nameLength, 156, 56, what);
      ++logos;
    } else {
      ASSERT_EQ(cls, "TIcon") << what;
      const size_t at = 1 + nameLength;
      // The 6-byte icon directory and one 16-byte entry must be there before they are read.
      ASSERT_GE(p.data.size(), at + 6 + 16) << what;
      EXPECT_EQ(p.data[at + 2], 1) << what;  // icon resource type
      EXPECT_EQ(p.data[at + 6], 32) << what;  // 32 x 32
      EXPECT_EQ(p.data[at + 7], 32) << what;
      // The entry holds the image's size at 8 and its offset at 12. Their sum must be the end of
      // the file, so the image reaches exactly to the last byte.
      EXPECT_EQ(Le32(p.data, at + 6 + 8) + Le32(p.data, at + 6 + 12), p.data.size() - at) << what;
      ++icons;
    }
  }
  // Exact counts, so adding or removing a picture on a form means changing them here.
  EXPECT_EQ(logos, 2);    // main window and about box
  EXPECT_EQ(icons, 4);    // the message box's four icons
  EXPECT_EQ(glyphs, 11);  // seven message buttons, three card buttons, Zurueck
}

}  // namespace
