// The button glyphs as the program's resources hold them: each the normal and the greyed picture
// side by side, the tick 16 x 16 in 16 colours, the cross 18 x 18 in true colour, on the
// background colour of their bottom-left pixel, which the toolkit's dialog also leaves out.
#include <gtest/gtest.h>
#include <windows.h>

#include "dialog/win32/sub_form_ids.h"

namespace {

const BITMAPINFOHEADER* Header(int id) {
  HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(2));  // RT_BITMAP
  if (!found)
    return nullptr;
  return static_cast<const BITMAPINFOHEADER*>(LockResource(LoadResource(nullptr, found)));
}

}  // namespace

TEST(Glyphs, HoldBothPicturesAtTheirSizeAndDepth) {
  struct Case {
    const char* name;
    int id;
    int width, height, bits;
  };
  for (const Case& c : {Case{"tick", IDB_TICK, 32, 16, 4}, Case{"cross", IDB_CROSS, 36, 18, 24}}) {
    SCOPED_TRACE(c.name);
    const BITMAPINFOHEADER* header = Header(c.id);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->biWidth, c.width);
    EXPECT_EQ(header->biHeight, c.height);  // bottom-up
    EXPECT_EQ(header->biBitCount, c.bits);
    EXPECT_EQ(header->biCompression, static_cast<DWORD>(BI_RGB));
  }
}

// The background is olive in both, as in the pictures they are made from; a picture whose
// colours came out in another order would show it.
TEST(Glyphs, BackgroundIsTheBottomLeftPixelsOlive) {
  for (int id : {IDB_TICK, IDB_CROSS}) {
    SCOPED_TRACE(id);
    auto* bitmap = static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id),
                                                   IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    ASSERT_NE(bitmap, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    BITMAP info{};
    GetObjectW(bitmap, sizeof info, &info);
    EXPECT_EQ(GetPixel(dc, 0, info.bmHeight - 1), RGB(0x80, 0x80, 0x00));
    // The tick's own red and the cross's firebrick are there too.
    const COLORREF ink = id == IDB_TICK ? RGB(0xFF, 0, 0) : RGB(0xB2, 0x22, 0x22);
    bool found = false;
    for (int y = 0; y < info.bmHeight && !found; ++y) {
      for (int x = 0; x < info.bmWidth / 2 && !found; ++x)
        found = GetPixel(dc, x, y) == ink;
    }
    EXPECT_TRUE(found);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
}
