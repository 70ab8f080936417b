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

#include "app_forms_tests_forms.h"
#include "classlib/rtl/FormStream.h"

namespace {

struct Form {
  std::string className;
  std::map<std::string, std::string> components;  // name -> class
};

std::map<std::string, Form> LoadForms() {
  std::map<std::string, Form> forms;
  static const std::regex objectLine(R"(^\s*(object|inherited|inline) (\w+): (\w+)\s*$)");
  for (const Formstream::TFormResource* r = mx_forms_app_forms_tests; r->Name; ++r) {
    std::istringstream text(Formstream::ObjectBinaryToText(r->Data, r->Size));
    std::string line, root;
    while (std::getline(text, line)) {
      std::smatch m;
      if (!std::regex_match(line, m, objectLine)) continue;
      if (root.empty()) {
        root = m[2];
        forms[root].className = m[3];
        EXPECT_EQ(std::string(r->Name), [&] {
          std::string u = m[3];
          for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
          return u;
        }());
      } else {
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
  EXPECT_EQ(forms.size(), expected.size());
  for (const auto& [name, cls] : expected) {
    auto it = forms.find(name);
    ASSERT_NE(it, forms.end()) << name;
    EXPECT_EQ(it->second.className, cls);
  }
}

TEST(FormResources, EveryTranslationKeyNamesAComponentOfItsClass) {
  const auto forms = LoadForms();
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
    if (rest == "Fo") continue;
    const auto b = rest.find('/');
    ASSERT_NE(b, std::string::npos) << line;
    const std::string comp = rest.substr(0, b), suffix = rest.substr(b + 1);
    auto c = f->second.components.find(comp);
    ASSERT_NE(c, f->second.components.end()) << line;
    auto s = suffixClasses.find(suffix);
    ASSERT_NE(s, suffixClasses.end()) << line;
    EXPECT_TRUE(s->second.count(c->second)) << line << " is a " << c->second;
  }
  EXPECT_GT(keys, 0);
}

}  // namespace
