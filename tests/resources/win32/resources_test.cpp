// The Windows program's resources as the system reads them: the icon in its three sizes, the
// description, the version and the manifest's DPI awareness.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

// Copies a resource's raw bytes out of the running program, since a null module means the
// executable itself. A missing resource gives an empty string, so the callers' own checks fail
// instead of reading through null.
std::string ResourceText(LPCWSTR type, LPCWSTR name) {
  HRSRC found = FindResourceW(nullptr, name, type);
  if (!found)
    return {};
  HGLOBAL loaded = LoadResource(nullptr, found);
  const auto* bytes = static_cast<const char*>(LockResource(loaded));
  return bytes ? std::string(bytes, SizeofResource(nullptr, found)) : std::string();
}

TEST(Resources, StringOneIsTheDescriptionTheSaverIsListedBy) {
  wchar_t text[64];
  // The result counts characters without the terminator, so "Quorix" gives 6; an absent string
  // would give 0.
  ASSERT_EQ(LoadStringW(GetModuleHandleW(nullptr), 1, text, 64), 6);
  EXPECT_EQ(std::wstring(text), L"Quorix");
}

TEST(Resources, MainIconHasItsThreeSizes) {
  for (int size : {16, 32, 48}) {
    SCOPED_TRACE(size);
    // LoadImageW stretches an image when none has the requested size, so the checks below cannot
    // prove that each size is stored; the group's count at the end covers that.
    HICON icon = static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON, size, size, 0));
    ASSERT_NE(icon, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP bitmap{};
    ASSERT_TRUE(GetObjectW(info.hbmColor, sizeof bitmap, &bitmap));
    EXPECT_EQ(bitmap.bmWidth, size);
    EXPECT_EQ(bitmap.bmHeight, size);
    // GetIconInfo hands out its own copies of both bitmaps, which the caller must delete apart
    // from the icon.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);
  }
  // The icon group lists exactly those.
  const std::string group = ResourceText(RT_GROUP_ICON, L"MAINICON");
  // The header is three 16-bit words, the last being the image count, whose low byte is at offset
  // 4.
  ASSERT_GE(group.size(), 6u);
  EXPECT_EQ(group[4], 3);
}

TEST(Resources, VersionIsTheProjectsOne) {
  wchar_t self[MAX_PATH];
  ASSERT_GT(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(self, &ignored);
  ASSERT_GT(size, 0u);
  // The pointers VerQueryValueW returns below lead into this buffer, so it must outlive them.
  std::string data(size, '\0');
  ASSERT_TRUE(GetFileVersionInfoW(self, 0, size, data.data()));
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  const std::string version = QUORIX_VERSION;  // "0.03"
  const auto dot = version.find('.');
  // For "0.03" the high word must be 0 and the low word 3, as stoul drops the leading zero of
  // "03".
  EXPECT_EQ(HIWORD(fixed->dwFileVersionMS), std::stoul(version.substr(0, dot)));
  EXPECT_EQ(LOWORD(fixed->dwFileVersionMS), std::stoul(version.substr(dot + 1)));
  wchar_t* text = nullptr;
  ASSERT_TRUE(VerQueryValueW(data.data(), L"\\StringFileInfo\\041104B0\\FileVersion",
                             reinterpret_cast<void**>(&text), &length));
  EXPECT_EQ(std::wstring(text), std::wstring(version.begin(), version.end()));
  ASSERT_TRUE(VerQueryValueW(data.data(), L"\\StringFileInfo\\041104B0\\OriginalFilename",
                             reinterpret_cast<void**>(&text), &length));
  EXPECT_EQ(std::wstring(text), L"quorix.scr");
}

TEST(Resources, ManifestAsksForPerMonitorV2Awareness) {
  // Windows takes an executable's own manifest from ID 1.
  const std::string manifest = ResourceText(RT_MANIFEST, MAKEINTRESOURCEW(1));
  EXPECT_NE(manifest.find("<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/"
                          "WindowsSettings\">PerMonitorV2</dpiAwareness>"),
            std::string::npos);
  EXPECT_NE(manifest.find("level=\"asInvoker\""), std::string::npos);
}

}  // namespace
