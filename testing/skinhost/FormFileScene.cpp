// The scene "formfile": a form laid out by a form file, as a program's
// forms are: the text below goes to the binary form format and the reader
// builds the scene's form from it, one of each skinned control with a skin
// manager, a skin provider and a title bar among them. The manager in the
// file takes the skin the scene is shown under. Its check: every control
// came from the file and is skinned, the provider took the file's title bar
// and the values the file set read back.
#include <string>

#include "classlib/rtl/Filer.h"
#include "classlib/rtl/FormStream.h"
#include "classlib/win/Forms.h"
#include "skin/composite/sTooleditWin.h"
#include "skin/controls/sCheckBoxWin.h"
#include "skin/controls/sSpinEditWin.h"
#include "skin/core/sSkinManagerWin.h"
#include "skin/forms/acTitleBarWin.h"
#include "skin/forms/sSkinProviderWin.h"
#include "testing/skinhost/ControlsScene.h"
#include "testing/skinhost/SkinHost.h"

namespace Skinhost {

namespace {

// $DIR and $NAME: the skin of the scene's default manager.
const char* const kFormText = R"(object FormFileScene: TForm
  Caption = 'formfile'
  object Manager: TsSkinManager
    IsDefault = False
    SkinDirectory = '$DIR'
    SkinName = '$NAME'
  end
  object TitleBar: TsTitleBar
    Items = <
      item
        Caption = 'Open'
        Style = bsButton
      end
      item
        Caption = 'Info'
        Style = bsInfo
        Align = tbaCenter
      end>
    ShowCaption = True
  end
  object Provider: TsSkinProvider
    TitleBar = TitleBar
  end
  object StatusBar: TsStatusBar
    SimplePanel = True
    SimpleText = 'Status text'
  end
  object Button: TsButton
    Left = 8
    Top = 8
    Width = 110
    Height = 26
    Caption = 'Button'
  end
  object BitBtn: TsBitBtn
    Left = 128
    Top = 8
    Width = 110
    Height = 26
    Caption = 'Bit button'
  end
  object SpeedButton: TsSpeedButton
    Left = 248
    Top = 8
    Width = 110
    Height = 26
    Caption = 'Speed'
    SkinData.SkinSection = 'BUTTON'
  end
  object CheckBox: TsCheckBox
    Left = 8
    Top = 42
    Width = 110
    Height = 22
    Caption = 'Check box'
    Checked = True
  end
  object RadioButton: TsRadioButton
    Left = 128
    Top = 42
    Width = 110
    Height = 22
    Caption = 'Radio'
    Checked = True
  end
  object Edit: TsEdit
    Left = 8
    Top = 72
    Width = 110
    Height = 24
    Text = 'Edit'
  end
  object MaskEdit: TsMaskEdit
    Left = 128
    Top = 72
    Width = 110
    Height = 24
    Text = 'Mask edit'
  end
  object ComboBox: TsComboBox
    Left = 248
    Top = 72
    Width = 110
    Height = 24
    Items.Strings = (
      'First'
      'Second')
    ItemIndex = 1
    Text = 'Second'
  end
  object ComboBoxEx: TsComboBoxEx
    Left = 8
    Top = 104
    Width = 110
    Height = 24
    ItemsEx = <
      item
        Caption = 'One'
      end
      item
        Caption = 'Two'
      end>
  end
  object ColorBox: TsColorBox
    Left = 128
    Top = 104
    Width = 110
    Height = 24
    Selected = clRed
  end
  object SpinEdit: TsSpinEdit
    Left = 248
    Top = 104
    Width = 110
    Height = 24
    MaxValue = 99
    Value = 42
  end
  object DecimalSpinEdit: TsDecimalSpinEdit
    Left = 8
    Top = 136
    Width = 110
    Height = 24
    Value = 1.5
  end
  object TimePicker: TsTimePicker
    Left = 128
    Top = 136
    Width = 110
    Height = 24
    Time = 0.5
  end
  object UpDown: TsUpDown
    Left = 248
    Top = 136
    Width = 17
    Height = 24
    Position = 5
  end
  object ComboEdit: TsComboEdit
    Left = 8
    Top = 168
    Width = 110
    Height = 24
    Text = 'Combo edit'
  end
  object CalcEdit: TsCalcEdit
    Left = 128
    Top = 168
    Width = 110
    Height = 24
    Value = 12.5
  end
  object CurrencyEdit: TsCurrencyEdit
    Left = 248
    Top = 168
    Width = 110
    Height = 24
    Value = 3
  end
  object FilenameEdit: TsFilenameEdit
    Left = 8
    Top = 200
    Width = 110
    Height = 24
    Text = 'C:\card\driver.ddd'
  end
  object DirectoryEdit: TsDirectoryEdit
    Left = 128
    Top = 200
    Width = 110
    Height = 24
    Text = 'C:\'
  end
  object DateEdit: TsDateEdit
    Left = 248
    Top = 200
    Width = 110
    Height = 24
    Date = 46000
  end
  object Label: TsLabel
    Left = 8
    Top = 234
    Width = 100
    Height = 20
    Caption = 'Label'
  end
  object WebLabel: TsWebLabel
    Left = 128
    Top = 234
    Width = 100
    Height = 20
    Caption = 'Web label'
  end
  object LabelFX: TsLabelFX
    Left = 248
    Top = 234
    Width = 100
    Height = 24
    Caption = 'Label FX'
  end
  object Gauge: TsGauge
    Left = 8
    Top = 264
    Width = 110
    Height = 20
    Progress = 40
  end
  object SpinButton: TsSpinButton
    Left = 128
    Top = 262
    Width = 20
    Height = 24
  end
  object ColorsPanel: TsColorsPanel
    Left = 248
    Top = 262
    Width = 110
    Height = 40
  end
  object Memo: TsMemo
    Left = 8
    Top = 304
    Width = 350
    Height = 56
    Lines.Strings = (
      'Memo'
      'second line')
  end
  object GroupPanel: TsPanel
    Left = 8
    Top = 366
    Width = 350
    Height = 100
    BevelOuter = bvNone
    Caption = ''
    SkinData.SkinSection = 'TOOLBAR'
    object GroupBox: TsGroupBox
      Left = 0
      Top = 0
      Width = 170
      Height = 100
      Caption = 'Group box'
      object InnerCheckBox: TsCheckBox
        Left = 12
        Top = 30
        Width = 140
        Height = 22
        Caption = 'In a group'
      end
    end
    object RadioGroup: TsRadioGroup
      Left = 180
      Top = 0
      Width = 170
      Height = 100
      Caption = 'Radio group'
      Items.Strings = (
        'First'
        'Second'
        'Third')
      ItemIndex = 0
    end
  end
  object Panel: TsPanel
    Left = 8
    Top = 474
    Width = 170
    Height = 60
    Caption = 'Panel'
    object DragBar: TsDragBar
      Left = 1
      Top = 1
      Width = 168
      Height = 18
      Caption = 'Drag bar'
    end
  end
  object ScrollBox: TsScrollBox
    Left = 188
    Top = 474
    Width = 170
    Height = 60
    object Splitter: TsSplitter
      Left = 0
      Top = 0
      Width = 6
      Height = 56
    end
  end
  object PageControl: TsPageControl
    Left = 372
    Top = 8
    Width = 200
    Height = 110
    ActivePage = FirstPage
    object FirstPage: TsTabSheet
      Caption = 'First'
    end
    object SecondPage: TsTabSheet
      Caption = 'Second'
    end
  end
  object TabControl: TsTabControl
    Left = 584
    Top = 8
    Width = 200
    Height = 110
    Tabs.Strings = (
      'One'
      'Two')
  end
  object TreeView: TsTreeView
    Left = 372
    Top = 128
    Width = 200
    Height = 100
  end
  object ListView: TsListView
    Left = 584
    Top = 128
    Width = 200
    Height = 100
    ViewStyle = vsList
  end
  object MonthCalendar: TsMonthCalendar
    Left = 372
    Top = 236
    Width = 200
    Height = 170
  end
  object ToolBar: TsToolBar
    Left = 584
    Top = 236
    Width = 200
    Height = 30
    Align = alNone
  end
  object ShellComboBox: TsShellComboBox
    Left = 584
    Top = 276
    Width = 200
    Height = 24
  end
  object ShellTreeView: TsShellTreeView
    Left = 584
    Top = 308
    Width = 200
    Height = 100
  end
  object ShellListView: TsShellListView
    Left = 372
    Top = 416
    Width = 412
    Height = 100
    ViewStyle = vsList
  end
end
)";

// Works on its own copy of the text and goes left to right, so the caller's string stays as it
// was. `what` must not be empty: an empty string is found at every position, the end included, and
// the loop would not finish. When nothing matches, the text comes back unchanged.
std::string Replace(std::string s, const std::string& what, const std::string& with) {
  // The search goes on behind the inserted text, never inside it. Quoted relies on this, because
  // its replacement contains what it looks for: in "it's" the quote at 2 becomes two, the search
  // resumes at 4 and ends. Resuming at 2 would find the new quote again and again.
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size()))
    s.replace(at, what.size(), with);
  return s;
}

// A text value of a form file: the quote doubled.
std::string Quoted(const std::string& s) {
  // Only the quotes inside the value are doubled; the pair round it stands in kFormText already. A
  // folder D:\it's thus ends up as 'D:\it''s', its backslash untouched.
  return Replace(s, "'", "''");
}

// Fills the form the scene already holds, in four steps: markers replaced, text turned to binary,
// binary read with the form as root, form placed. The flag every fill function is handed makes no
// difference here, so it has no name.
void FillFormFile(TScene& scene, bool) {
  // May be null when no default manager exists; both values then go in as empty strings and the
  // text still parses as two quoted properties.
  TsSkinManager* m = Sskinmanager::DefaultManager;
  // A fresh copy for each call keeps the markers in kFormText, so a scene built again under
  // another skin gets that skin's folder and name.
  std::string text = kFormText;
  // Quoted is applied to the value alone. Run over the whole text it would also double the quotes
  // that delimit every caption.
  text = Replace(text, "$DIR", Quoted(m ? m->SkinDirectory() : std::string()));
  text = Replace(text, "$NAME", Quoted(m ? m->SkinName() : std::string()));
  // Kept in a named variable because the reader is given a bare pointer and a size: the bytes have
  // to live until the reading below is done.
  const Formstream::Bytes bin = Formstream::ObjectTextToBinary(text);
  TReader reader(bin.data(), bin.size());
  reader.ReadRootComponent(scene.Form);
  // The text gives the form itself no position or size, so they are set here. The controls reach
  // 584 + 200 = 784 to the right and 474 + 60 = 534 down, and the frame and title take their share
  // of 800 x 600: a control moved further out needs a larger form.
  scene.Form->SetBounds(40, 40, 800, 600);
}

// Gives null both when the form has no component of that name and when it has one of another type,
// so callers test a single condition. Objects that are not controls, such as the manager, are
// found the same way.
template <class T>
T* FindNamed(const TScene& scene, const char* name) {
  return dynamic_cast<T*>(scene.Form->FindComponent(name));
}

// Stops at the first mismatch and tells only that something failed, not what. The names looked up
// must stay equal to the object names in kFormText, and the types to their classes.
bool CheckFormFile(const TScene& scene) {
  auto* manager = FindNamed<TsSkinManager>(scene, "Manager");
  auto* provider = FindNamed<TsSkinProvider>(scene, "Provider");
  auto* bar = FindNamed<TsTitleBar>(scene, "TitleBar");
  auto* check = FindNamed<TsCheckBox>(scene, "CheckBox");
  auto* spin = FindNamed<TsSpinEdit>(scene, "SpinEdit");
  auto* date = FindNamed<TsDateEdit>(scene, "DateEdit");
  // Each pointer is tested before it is used, so the order of the terms matters. The provider must
  // also be the very one the scene holds, and its title bar the object the text refers to by name;
  // the count of 2 stands for the items 'Open' and 'Info'.
  if (!manager || manager->IsDefault() || !provider || provider != scene.Provider || !bar ||
      provider->TitleBar() != bar || bar->Items->Count() != 2)
    return false;
  // One sample each of a flag, a number and a date, repeated from kFormText: change a value there
  // and it must change here. 42 lies below the MaxValue of 99 set before it, and 46000 has no
  // fraction, so comparing for equality is exact.
  if (!check || !check->Checked() || !spin || spin->Value() != 42 || !date || date->GetDate() != 46000)
    return false;
  // Comes last and covers the controls not looked up by name: a single one reported as unskinned
  // fails the scene.
  return ControlsUnskinned(scene.Form).empty();
}

}  // namespace

// The fill and check functions are local to this source, so the scene can be reached only once
// this has run.
void RegisterFormFileScene() {
  // LookCheck lists "formfile" by this exact name among the scenes whose title it also judges
  // under other title fonts; renamed only here, the scene would silently lose those looks.
  RegisterScene({"formfile", bsSizeable, {biSystemMenu, biMinimize, biMaximize}, wsNormal, fsNormal},
                FillFormFile, CheckFormFile);
}

}  // namespace Skinhost
