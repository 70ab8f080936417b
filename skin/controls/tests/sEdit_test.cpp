#include "skin/controls/sEdit.h"

#include <gtest/gtest.h>

// A namespace of its own: the test files are compiled in batches.
namespace edit_test {

constexpr uint32_t kRight = 0x0002, kSingleLine = 0x0020, kExternalLeading = 0x0200, kNoPrefix = 0x0800,
                   kRtlReading = 0x20000;

TEST(EditGeometry, FramesInsetsAndTextRectangles) {
  struct {
    bool bordered, ctl3d, rtl;
    Integer frame, inset, shift;
    TRect text;  // of a 100 x 24 edit
  } cases[] = {
      // Frame 2, one more pixel inside; the bottom only loses the frame.
      {true, true, false, 2, 3, 2, {3, 3, 97, 22}},
      {true, false, false, 1, 2, 1, {2, 2, 98, 23}},
      // No border: no frame, the whole control, children moved by -1.
      {false, true, false, 0, 0, -1, {0, 0, 100, 24}},
      {false, false, false, 0, 0, -1, {0, 0, 100, 24}},
      // Right-to-left reading gives up one pixel at the right.
      {true, true, true, 2, 3, 2, {3, 3, 96, 22}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bordered << c.ctl3d << c.rtl);
    EXPECT_EQ(Sedit::FrameWidth(c.bordered, c.ctl3d), c.frame);
    EXPECT_EQ(Sedit::MaskBorderWidth(c.bordered, c.ctl3d), c.inset);
    EXPECT_EQ(Sedit::ChildExcludeShift(c.bordered, c.ctl3d), c.shift);
    const TRect r = Sedit::EditTextRect(100, 24, c.bordered, c.ctl3d, c.rtl);
    EXPECT_EQ(r.Left, c.text.Left);
    EXPECT_EQ(r.Top, c.text.Top);
    EXPECT_EQ(r.Right, c.text.Right);
    EXPECT_EQ(r.Bottom, c.text.Bottom);
  }
  // A bordered Ctl3D masked edit copies a 2-pixel frame though its inset is 3.
  EXPECT_EQ(Sedit::MaskFrameWidth, 2);
  EXPECT_NE(Sedit::MaskFrameWidth, Sedit::MaskBorderWidth(true, true));
}

TEST(EditGeometry, MaskTextRectangleFollowsTheTextHeight) {
  const TRect r = Sedit::MaskTextRect(120, 3, 13);
  EXPECT_EQ(r.Left, 3);
  EXPECT_EQ(r.Top, 3);
  EXPECT_EQ(r.Right, 117);
  EXPECT_EQ(r.Bottom, 18);  // 13 + 3 + 2
  const TRect flat = Sedit::MaskTextRect(120, 0, 13);
  EXPECT_EQ(flat.Left, 0);
  EXPECT_EQ(flat.Bottom, 15);
}

TEST(EditText, FlagsAndPasswordCharacters) {
  EXPECT_EQ(Sedit::EditTextFlags(false), 0x820u);
  EXPECT_EQ(Sedit::EditTextFlags(true), kSingleLine | kNoPrefix | kRtlReading | kRight);
  // The mask edit's: the alignment's flags kept, external leading only
  // without a password character.
  EXPECT_EQ(Sedit::MaskTextFlags(0, false), 0xA00u);
  EXPECT_EQ(Sedit::MaskTextFlags(0, true), 0x800u);
  EXPECT_EQ(Sedit::MaskTextFlags(kRight, false), kRight | kNoPrefix | kExternalLeading);

  EXPECT_EQ(Sedit::ShownText("secret", '*'), "******");
  EXPECT_EQ(Sedit::ShownText("secret", 0), "secret");
  EXPECT_EQ(Sedit::ShownText("", '*'), "");
}

TEST(EditPainting, WhoPaintsTheClient) {
  using Sedit::TacClientPaint;
  struct {
    bool animating, updating, enabled, active;
    TacClientPaint who;
  } cases[] = {
      {false, false, true, true, TacClientPaint::Native},
      {false, false, true, false, TacClientPaint::FromCache},
      // A disabled edit shows its blended cache even while hot.
      {false, false, false, true, TacClientPaint::FromCache},
      {true, false, true, false, TacClientPaint::ValidateOnly},
      {false, true, true, true, TacClientPaint::ValidateOnly},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Sedit::EditClientPaint(c.animating, c.updating, c.enabled, c.active), c.who)
        << c.animating << c.updating << c.enabled << c.active;
}

TEST(EditBoundLabel, DisabledOnlyWithTheBlendedLook) {
  EXPECT_TRUE(Sedit::LabelEnabled(true, true));
  EXPECT_FALSE(Sedit::LabelEnabled(false, true));
  EXPECT_TRUE(Sedit::LabelEnabled(false, false));
}

}  // namespace edit_test
