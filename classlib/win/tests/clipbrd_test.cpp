// The clipboard object against the system clipboard: text, nesting, a
// bitmap put on and read back, and errors.
#include <gtest/gtest.h>

#include "classlib/win/Clipbrd.h"
#include "testing/wintest/WinTestUtil.h"

namespace {

TEST(Clipboard, TextRoundTripAndFormats) {
  TClipboard* c = Clipboard();
  EXPECT_EQ(Clipboard(), c);
  c->SetAsText("Grüße\tund mehr");
  EXPECT_TRUE(c->HasFormat(CF_TEXT));
  EXPECT_FALSE(c->HasFormat(CF_BITMAP));
  EXPECT_EQ(c->AsText(), "Grüße\tund mehr");
  // What another program reads.
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE h = GetClipboardData(CF_TEXT);
  ASSERT_NE(h, nullptr);
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(h)), "Grüße\tund mehr");
  GlobalUnlock(h);
  CloseClipboard();
  c->Clear();
  EXPECT_FALSE(c->HasFormat(CF_TEXT));
  EXPECT_EQ(c->AsText(), "");
}

TEST(Clipboard, BitmapAssignedAndReadBack) {
  TBitmap bmp;
  bmp.SetPixelFormat(pf32bit);
  bmp.SetSize(8, 4);
  bmp.Canvas()->Brush()->SetColor(clBlue);
  bmp.Canvas()->FillRect({0, 0, 8, 4});
  SetPixel(bmp.Canvas()->Handle(), 5, 1, RGB(255, 0, 0));

  // Nested: text and bitmap together; the first addition emptied it once.
  TClipboard* c = Clipboard();
  c->Open();
  c->SetAsText("with a picture");
  c->Assign(&bmp);
  c->Close();
  EXPECT_TRUE(c->HasFormat(CF_TEXT));
  EXPECT_TRUE(c->HasFormat(CF_BITMAP));
  EXPECT_TRUE(c->HasFormat(CF_DIB));  // made by the system from the bitmap
  EXPECT_GE(c->FormatCount(), 2);

  TBitmap back;
  back.Assign(c);
  ASSERT_EQ(back.Width(), 8);
  ASSERT_EQ(back.Height(), 4);
  EXPECT_EQ(GetPixel(back.Canvas()->Handle(), 5, 1), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(back.Canvas()->Handle(), 0, 0), RGB(0, 0, 255));

  // A picture holding a bitmap goes on the same way.
  TPicture pic;
  pic.Bitmap()->Assign(&bmp);
  c->Assign(&pic);
  EXPECT_TRUE(c->HasFormat(CF_BITMAP));
  EXPECT_FALSE(c->HasFormat(CF_TEXT));

  // Nothing to read: a clear error.
  c->SetAsText("only text");
  TBitmap none;
  EXPECT_THROW(none.Assign(c), EClipboardException);
  TFont font;
  EXPECT_THROW(c->Assign(&font), EAssignError);
  // Open and Close balance: the clipboard is free for others again.
  ASSERT_TRUE(OpenClipboard(nullptr));
  CloseClipboard();
}

}  // namespace
