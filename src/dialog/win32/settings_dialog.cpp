#include "dialog/win32/settings_dialog.h"

#include <commctrl.h>
#include <uxtheme.h>

#include <algorithm>
#include <exception>
#include <iterator>
#include <string>
#include <utility>

#include "dialog/sub_form_rules.h"
#include "dialog/win32/sub_form_ids.h"
#include "platform/core/win32/wide.h"

namespace {

// Every control's place in pixels at 96 dots per inch; a group box's own controls are placed
// from its top-left corner. The three thickness buttons share out their group's row (below).
struct Place {
  int id;
  int box;  // the group box it sits in, 0 for the window
  int x, y, width, height;
};
constexpr Place kPlaces[] = {
    {IDC_RGTHICK, 0, 24, 176, 193, 33},
    {IDC_GROUPBOX1, 0, 16, 8, 209, 49},
    {IDC_LABEL3, IDC_GROUPBOX1, 16, 24, 12, 12},
    {IDC_SCRNUMBER, IDC_GROUPBOX1, 40, 24, 129, 12},
    {IDC_LABEL4, IDC_GROUPBOX1, 176, 24, 12, 12},
    {IDC_GROUPBOX2, 0, 16, 64, 209, 49},
    {IDC_LABEL5, IDC_GROUPBOX2, 16, 24, 12, 12},
    {IDC_SCRLENGTH, IDC_GROUPBOX2, 40, 24, 129, 12},
    {IDC_LABEL6, IDC_GROUPBOX2, 176, 24, 12, 12},
    {IDC_GROUPBOX3, 0, 16, 120, 209, 49},
    {IDC_LABEL1, IDC_GROUPBOX3, 16, 24, 12, 12},
    {IDC_SCRDELAY, IDC_GROUPBOX3, 40, 24, 129, 12},
    {IDC_LABEL2, IDC_GROUPBOX3, 176, 24, 12, 12},
    {IDOK, 0, 240, 24, 81, 25},
    {IDCANCEL, 0, 240, 56, 81, 25},
    {IDC_BTNNORMAL, 0, 240, 88, 81, 25},
    {IDC_IMGICON, 0, 264, 136, 32, 32},
    {IDC_LABEL7, 0, 240, 168, 73, 30},
};
constexpr int kClientWidth = 331;
constexpr int kClientHeight = 214;
constexpr int kThickItems[] = {IDC_THICK_THIN, IDC_THICK_NORMAL, IDC_THICK_THICK};
constexpr int kThickColumns = 3;

// The group boxes, the thickness buttons, the labels in the boxes and 標準に戻す.
constexpr int kBoxFontIds[] = {IDC_RGTHICK,   IDC_THICK_THIN, IDC_THICK_NORMAL, IDC_THICK_THICK,
                               IDC_GROUPBOX1, IDC_LABEL3,     IDC_LABEL4,       IDC_GROUPBOX2,
                               IDC_LABEL5,    IDC_LABEL6,     IDC_GROUPBOX3,    IDC_LABEL1,
                               IDC_LABEL2,    IDC_BTNNORMAL};
constexpr wchar_t kBoxFace[] = L"ＭＳ ゴシック";
constexpr wchar_t kWindowFace[] = L"System";

int Scaled(int pixels, UINT dpi) {
  return MulDiv(pixels, static_cast<int>(dpi), 96);
}

// A font of the layout's character height at the window's resolution. The texts are Japanese:
// asking for the Japanese character set lets the system pick a face that has them where the
// named one does not.
HFONT MakeFont(const wchar_t* face, int height, bool boldItalic, UINT dpi) {
  LOGFONTW font{};
  font.lfHeight = -Scaled(height, dpi);
  font.lfWeight = boldItalic ? FW_BOLD : FW_NORMAL;
  font.lfItalic = boldItalic;
  font.lfCharSet = SHIFTJIS_CHARSET;
  font.lfQuality = DEFAULT_QUALITY;
  lstrcpynW(font.lfFaceName, face, LF_FACESIZE);
  return CreateFontIndirectW(&font);
}

// A button glyph: the bitmap holds the normal picture and the greyed one side by side on a
// background colour (that of its bottom-left pixel) which is left unpainted. The list has one
// picture per button state, the greyed one for the disabled state.
HIMAGELIST MakeGlyph(HINSTANCE instance, int id, UINT dpi) {
  auto* strip = static_cast<HBITMAP>(
      LoadImageW(instance, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  if (!strip)
    return nullptr;
  BITMAP info{};
  GetObjectW(strip, sizeof info, &info);
  const int width = info.bmWidth / 2;
  const int height = info.bmHeight;
  const int scaledWidth = Scaled(width, dpi);
  const int scaledHeight = Scaled(height, dpi);
  // PBS_NORMAL, PBS_HOT, PBS_PRESSED, PBS_DISABLED, PBS_DEFAULTED, PBS_STYLUSHOT
  constexpr bool kGreyed[] = {false, false, false, true, false, false};
  constexpr int kStates = static_cast<int>(std::size(kGreyed));

  HDC screen = GetDC(nullptr);
  HDC from = CreateCompatibleDC(screen);
  HDC to = CreateCompatibleDC(screen);
  HBITMAP states = CreateCompatibleBitmap(screen, scaledWidth * kStates, scaledHeight);
  HGDIOBJ oldFrom = SelectObject(from, strip);
  HGDIOBJ oldTo = SelectObject(to, states);
  const COLORREF background = GetPixel(from, 0, height - 1);
  SetStretchBltMode(to, COLORONCOLOR);
  for (int i = 0; i < kStates; ++i) {
    StretchBlt(to, i * scaledWidth, 0, scaledWidth, scaledHeight, from, kGreyed[i] ? width : 0, 0,
               width, height, SRCCOPY);
  }
  SelectObject(to, oldTo);
  SelectObject(from, oldFrom);
  DeleteDC(to);
  DeleteDC(from);
  ReleaseDC(nullptr, screen);
  DeleteObject(strip);

  HIMAGELIST list = ImageList_Create(scaledWidth, scaledHeight, ILC_COLOR24 | ILC_MASK, kStates, 0);
  if (list)
    ImageList_AddMasked(list, states, background);
  DeleteObject(states);
  return list;
}

// A call that older systems (and wine) may lack, looked up when needed; nullptr where it is
// missing.
template <typename Function>
Function Lookup(HMODULE module, const char* name) {
  // Through the generic function type, which any function pointer converts to and back.
  using Generic = void (*)();
  return module
             ? reinterpret_cast<Function>(reinterpret_cast<Generic>(GetProcAddress(module, name)))
             : nullptr;
}

// The dialog takes no typed text: no input method for it or its controls.
void SwitchOffInputMethod(HWND dialog) {
  using AssociateContextEx = BOOL(WINAPI*)(HWND, void*, DWORD);
  constexpr DWORD kChildrenToo = 0x0001;  // IACE_CHILDREN
  if (auto associate =
          Lookup<AssociateContextEx>(LoadLibraryW(L"imm32.dll"), "ImmAssociateContextEx"))
    associate(dialog, nullptr, kChildrenToo);
}

// The system scales a dialog from its template when it moves to a monitor of another scale;
// this one places its controls by pixels itself. (Windows 10 1703 on; older ones do not scale.)
void KeepSystemFromRescaling(HWND dialog) {
  using ChangeBehavior =
      BOOL(WINAPI*)(HWND, DIALOG_DPI_CHANGE_BEHAVIORS, DIALOG_DPI_CHANGE_BEHAVIORS);
  if (auto set =
          Lookup<ChangeBehavior>(GetModuleHandleW(L"user32.dll"), "SetDialogDpiChangeBehavior"))
    set(dialog, DDC_DISABLE_ALL, DDC_DISABLE_ALL);
}

// The version 6 controls for the dialog's time: the buttons with a glyph beside their text.
class ControlsContext {
 public:
  explicit ControlsContext(HINSTANCE instance) {
    wchar_t path[MAX_PATH];
    if (!GetModuleFileNameW(instance, path, MAX_PATH))
      return;
    ACTCTXW context{};
    context.cbSize = sizeof context;
    context.dwFlags = ACTCTX_FLAG_HMODULE_VALID | ACTCTX_FLAG_RESOURCE_NAME_VALID;
    context.lpSource = path;
    context.hModule = instance;
    context.lpResourceName = MAKEINTRESOURCEW(IDR_CONTROLS_MANIFEST);
    handle_ = CreateActCtxW(&context);
    if (handle_ != INVALID_HANDLE_VALUE && !ActivateActCtx(handle_, &cookie_)) {
      ReleaseActCtx(handle_);
      handle_ = INVALID_HANDLE_VALUE;
    }
  }
  ~ControlsContext() {
    if (handle_ == INVALID_HANDLE_VALUE)
      return;
    DeactivateActCtx(0, cookie_);
    ReleaseActCtx(handle_);
  }
  ControlsContext(const ControlsContext&) = delete;
  ControlsContext& operator=(const ControlsContext&) = delete;

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  ULONG_PTR cookie_ = 0;
};

// The fonts and pictures made for one scale of the window.
struct Looks {
  HFONT windowFont = nullptr;
  HFONT boxFont = nullptr;
  HFONT versionFont = nullptr;
  HIMAGELIST tick = nullptr;
  HIMAGELIST cross = nullptr;
  HICON icon = nullptr;
};

void Free(Looks& looks) {
  for (HFONT font : {looks.windowFont, looks.boxFont, looks.versionFont}) {
    if (font)
      DeleteObject(font);
  }
  for (HIMAGELIST list : {looks.tick, looks.cross}) {
    if (list)
      ImageList_Destroy(list);
  }
  if (looks.icon)
    DestroyIcon(looks.icon);
  looks = {};
}

class TSubFormView {
 public:
  TSubFormView(HINSTANCE instance, SettingsFiles files)
      : instance_(instance), rules_(std::move(files)) {}
  ~TSubFormView() { Free(looks_); }
  TSubFormView(const TSubFormView&) = delete;
  TSubFormView& operator=(const TSubFormView&) = delete;

  static INT_PTR CALLBACK Procedure(HWND dialog, UINT message, WPARAM w, LPARAM l);

 private:
  INT_PTR Handle(UINT message, WPARAM w, LPARAM l);
  void FormCreate();
  void Layout(UINT dpi);
  void MakeHints();
  void Show(const SubFormPositions& positions);
  SubFormPositions Positions() const;
  void SetThickIndex(int index);
  void UpdateThickTabStop();
  void Scroll(HWND bar, int code, int thumb);
  void scrNumberChange();
  void btnOKClick();

  HWND Item(int id) const { return GetDlgItem(dialog_, id); }
  HWND Bar(int id) const { return Item(id); }

  HINSTANCE instance_;
  TSubFormRules rules_;
  HWND dialog_ = nullptr;
  HWND hints_ = nullptr;
  Looks looks_;
};

INT_PTR CALLBACK TSubFormView::Procedure(HWND dialog, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_INITDIALOG) {
    auto* view = reinterpret_cast<TSubFormView*>(l);
    SetWindowLongPtrW(dialog, DWLP_USER, l);
    view->dialog_ = dialog;
  }
  auto* view = reinterpret_cast<TSubFormView*>(GetWindowLongPtrW(dialog, DWLP_USER));
  return view ? view->Handle(message, w, l) : FALSE;
}

INT_PTR TSubFormView::Handle(UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_INITDIALOG: {
      SwitchOffInputMethod(dialog_);
      KeepSystemFromRescaling(dialog_);
      Layout(GetDpiForWindow(dialog_));
      for (const auto& [id, range] :
           {std::pair{IDC_SCRNUMBER, kNumberRange}, std::pair{IDC_SCRLENGTH, kLengthRange},
            std::pair{IDC_SCRDELAY, kDelayRange}})
        SetScrollRange(Bar(id), SB_CTL, range.Min, range.Max, FALSE);
      MakeHints();
      FormCreate();
      // The tab order is a ring; the window opens at its start, the checked thickness.
      SetFocus(Item(kThickItems[std::max(Positions().ThickIndex, 0)]));
      return FALSE;
    }
    case WM_DPICHANGED: {
      const auto* suggested = reinterpret_cast<const RECT*>(l);
      SetWindowPos(dialog_, nullptr, suggested->left, suggested->top, 0, 0,
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE);
      Layout(HIWORD(w));
      return TRUE;
    }
    case WM_GETFONT:  // the window font, which the dialog has from no template
      SetWindowLongPtrW(dialog_, DWLP_MSGRESULT, reinterpret_cast<LONG_PTR>(looks_.windowFont));
      return TRUE;
    case WM_HSCROLL:
      Scroll(reinterpret_cast<HWND>(l), LOWORD(w), HIWORD(w));
      return TRUE;
    case WM_CTLCOLORSTATIC: {
      auto* dc = reinterpret_cast<HDC>(w);
      SetTextColor(dc, RGB(0, 0, 0));
      SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
      return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_COMMAND:
      switch (LOWORD(w)) {
        case IDOK:
          btnOKClick();
          return TRUE;
        case IDCANCEL:  // also Escape and the close box
          EndDialog(dialog_, IDCANCEL);
          return TRUE;
        case IDC_BTNNORMAL:
          Show(TSubFormRules::Normal());
          return TRUE;
        case IDC_THICK_THIN:
        case IDC_THICK_NORMAL:
        case IDC_THICK_THICK:
          if (HIWORD(w) == BN_CLICKED)
            UpdateThickTabStop();
          return TRUE;
        default:
          return FALSE;
      }
    case WM_DESTROY:
      if (hints_)
        DestroyWindow(hints_);
      hints_ = nullptr;
      return FALSE;
    default:
      return FALSE;
  }
}

void TSubFormView::FormCreate() {
  Show(rules_.FormCreate());
}

// Places every control, the window's client area and the fonts and pictures for `dpi`.
void TSubFormView::Layout(UINT dpi) {
  if (dpi == 0)
    dpi = 96;
  // The old scale's fonts and pictures go once the controls have the new ones.
  Looks previous = looks_;
  looks_.windowFont = MakeFont(kWindowFace, 13, false, dpi);
  looks_.boxFont = MakeFont(kBoxFace, 12, false, dpi);
  looks_.versionFont = MakeFont(kBoxFace, 15, true, dpi);

  // The client area first: the frame around it is the system's, at this scale.
  RECT window{};
  RECT client{};
  GetWindowRect(dialog_, &window);
  GetClientRect(dialog_, &client);
  SetWindowPos(dialog_, nullptr, 0, 0,
               (window.right - window.left) - client.right + Scaled(kClientWidth, dpi),
               (window.bottom - window.top) - client.bottom + Scaled(kClientHeight, dpi),
               SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);

  SendMessageW(dialog_, WM_SETFONT, reinterpret_cast<WPARAM>(looks_.windowFont), FALSE);
  for (const Place& place : kPlaces) {
    int left = place.x;
    int top = place.y;
    for (const Place& box : kPlaces) {
      if (place.box && box.id == place.box) {
        left += box.x;
        top += box.y;
      }
    }
    // Edges scaled, not sizes, so that neighbours stay as far apart as they were.
    const int x = Scaled(left, dpi);
    const int y = Scaled(top, dpi);
    MoveWindow(Item(place.id), x, y, Scaled(left + place.width, dpi) - x,
               Scaled(top + place.height, dpi) - y, FALSE);
    SendMessageW(Item(place.id), WM_SETFONT, reinterpret_cast<WPARAM>(looks_.windowFont), FALSE);
  }
  for (int id : kBoxFontIds)
    SendMessageW(Item(id), WM_SETFONT, reinterpret_cast<WPARAM>(looks_.boxFont), FALSE);
  SendMessageW(Item(IDC_LABEL7), WM_SETFONT, reinterpret_cast<WPARAM>(looks_.versionFont), FALSE);

  // The thickness buttons: the columns share the group's width less a small margin each side,
  // one row fills the height below the caption.
  RECT group{};
  GetWindowRect(Item(IDC_RGTHICK), &group);
  MapWindowPoints(nullptr, dialog_, reinterpret_cast<POINT*>(&group), 2);
  HDC dc = GetDC(dialog_);
  HGDIOBJ old = SelectObject(dc, looks_.boxFont);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(dialog_, dc);
  const int caption = metrics.tmHeight;
  const int columnWidth = ((group.right - group.left) - Scaled(10, dpi)) / kThickColumns;
  const int rowHeight = (group.bottom - group.top) - caption - Scaled(5, dpi);
  for (int i = 0; i < kThickColumns; ++i) {
    MoveWindow(Item(kThickItems[i]), group.left + i * columnWidth + Scaled(8, dpi),
               group.top + caption + Scaled(1, dpi), columnWidth, rowHeight, FALSE);
  }

  looks_.tick = MakeGlyph(instance_, IDB_TICK, dpi);
  looks_.cross = MakeGlyph(instance_, IDB_CROSS, dpi);
  for (const auto& [id, glyph] :
       {std::pair{IDOK, looks_.tick}, std::pair{IDCANCEL, looks_.cross}}) {
    BUTTON_IMAGELIST list{};
    list.himl = glyph;
    list.margin = {Scaled(4, dpi), 0, 0, 0};
    list.uAlign = BUTTON_IMAGELIST_ALIGN_LEFT;
    SendMessageW(Item(id), BCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(&list));
  }
  const int iconSize = Scaled(32, dpi);
  looks_.icon = static_cast<HICON>(
      LoadImageW(instance_, L"MAINICON", IMAGE_ICON, iconSize, iconSize, LR_DEFAULTCOLOR));
  SendMessageW(Item(IDC_IMGICON), STM_SETICON, reinterpret_cast<WPARAM>(looks_.icon), 0);
  // The icon control sizes itself to the picture; it keeps its place.
  const Place& image = *std::find_if(std::begin(kPlaces), std::end(kPlaces),
                                     [](const Place& place) { return place.id == IDC_IMGICON; });
  MoveWindow(Item(IDC_IMGICON), Scaled(image.x, dpi), Scaled(image.y, dpi), iconSize, iconSize,
             FALSE);
  InvalidateRect(dialog_, nullptr, TRUE);
  Free(previous);
}

// The bars' hints: up where the mouse rests on scrNumber or scrLength, in the aqua hint window,
// whether or not the dialog is the active window. The speed bar has none.
void TSubFormView::MakeHints() {
  hints_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                           WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, dialog_, nullptr, instance_, nullptr);
  if (!hints_)
    return;
  // A themed hint window paints its own colours; this one keeps the dialog's.
  SetWindowTheme(hints_, L"", L"");
  SendMessageW(hints_, TTM_SETTIPBKCOLOR, kSubFormHintColor, 0);
  SendMessageW(hints_, TTM_SETTIPTEXTCOLOR, RGB(0, 0, 0), 0);
  for (int id : {IDC_SCRNUMBER, IDC_SCRLENGTH}) {
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = dialog_;
    tool.uId = reinterpret_cast<UINT_PTR>(Bar(id));
    tool.lpszText = const_cast<wchar_t*>(L"");
    SendMessageW(hints_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
}

void TSubFormView::Show(const SubFormPositions& positions) {
  SetScrollPos(Bar(IDC_SCRNUMBER), SB_CTL, positions.Number, TRUE);
  SetScrollPos(Bar(IDC_SCRLENGTH), SB_CTL, positions.Length, TRUE);
  SetScrollPos(Bar(IDC_SCRDELAY), SB_CTL, positions.Delay, TRUE);
  SetThickIndex(positions.ThickIndex);
  scrNumberChange();
}

SubFormPositions TSubFormView::Positions() const {
  SubFormPositions positions;
  positions.Number = GetScrollPos(Bar(IDC_SCRNUMBER), SB_CTL);
  positions.Length = GetScrollPos(Bar(IDC_SCRLENGTH), SB_CTL);
  positions.Delay = GetScrollPos(Bar(IDC_SCRDELAY), SB_CTL);
  positions.ThickIndex = -1;
  for (int i = 0; i < kThickColumns; ++i) {
    if (SendMessageW(Item(kThickItems[i]), BM_GETCHECK, 0, 0) == BST_CHECKED)
      positions.ThickIndex = i;
  }
  return positions;
}

void TSubFormView::SetThickIndex(int index) {
  index = std::clamp(index, kThickIndexRange.Min, kThickIndexRange.Max);
  for (int i = 0; i < kThickColumns; ++i)
    SendMessageW(Item(kThickItems[i]), BM_SETCHECK, i == index ? BST_CHECKED : BST_UNCHECKED, 0);
  UpdateThickTabStop();
}

// Tab comes into the group at the checked button, or the first while none is.
void TSubFormView::UpdateThickTabStop() {
  const int stop = std::max(Positions().ThickIndex, 0);
  for (int i = 0; i < kThickColumns; ++i) {
    HWND button = Item(kThickItems[i]);
    const LONG_PTR style = GetWindowLongPtrW(button, GWL_STYLE);
    SetWindowLongPtrW(button, GWL_STYLE, i == stop ? style | WS_TABSTOP : style & ~WS_TABSTOP);
  }
}

// The arrows, a click in the trough and the thumb move a bar; both steps are 1. Home and End
// (SB_LEFT, SB_RIGHT) go to its ends.
void TSubFormView::Scroll(HWND bar, int code, int thumb) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  if (!bar || !GetScrollInfo(bar, SB_CTL, &info))
    return;
  int position = info.nPos;
  switch (code) {
    case SB_LINELEFT:
    case SB_PAGELEFT:
      position -= 1;
      break;
    case SB_LINERIGHT:
    case SB_PAGERIGHT:
      position += 1;
      break;
    case SB_LEFT:
      position = info.nMin;
      break;
    case SB_RIGHT:
      position = info.nMax;
      break;
    case SB_THUMBTRACK:
      position = info.nTrackPos;
      break;
    case SB_THUMBPOSITION:
      position = thumb;
      break;
    default:
      return;
  }
  position = std::clamp(position, info.nMin, info.nMax);
  if (position == info.nPos)
    return;
  SetScrollPos(bar, SB_CTL, position, TRUE);
  if (bar == Bar(IDC_SCRNUMBER) || bar == Bar(IDC_SCRLENGTH))
    scrNumberChange();
}

void TSubFormView::scrNumberChange() {
  if (!hints_)
    return;
  const std::pair<int, std::string> hints[] = {
      {IDC_SCRNUMBER, TSubFormRules::NumberHint(GetScrollPos(Bar(IDC_SCRNUMBER), SB_CTL))},
      {IDC_SCRLENGTH, TSubFormRules::LengthHint(GetScrollPos(Bar(IDC_SCRLENGTH), SB_CTL))},
  };
  for (const auto& [id, hint] : hints) {
    std::wstring text = Widen(hint).value_or(L"");
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = dialog_;
    tool.uId = reinterpret_cast<UINT_PTR>(Bar(id));
    tool.lpszText = text.data();
    SendMessageW(hints_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
  }
}

// A refused write leaves the dialog open and says so, as any error of a handler is shown: the
// message and "。", the program's name as caption, the stop icon.
void TSubFormView::btnOKClick() {
  try {
    rules_.Save(Positions());
  } catch (const std::exception& error) {
    const std::wstring text = Widen(std::string(error.what()) + "。").value_or(L"");
    MessageBoxW(dialog_, text.c_str(), L"Quorix", MB_OK | MB_ICONSTOP);
    return;
  }
  EndDialog(dialog_, IDOK);
}

}  // namespace

int RunSettingsDialog(HINSTANCE instance, HWND owner, SettingsFiles files) {
  // The settings page that started us may be gone by now, or the number was never a window.
  if (owner && !IsWindow(owner))
    owner = nullptr;
  ControlsContext controls(instance);
  INITCOMMONCONTROLSEX classes{sizeof classes, ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
  InitCommonControlsEx(&classes);
  TSubFormView view(instance, std::move(files));
  DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_SUBFORM), owner, &TSubFormView::Procedure,
                  reinterpret_cast<LPARAM>(&view));
  return 0;
}

int RunSettingsDialog(HINSTANCE instance, HWND owner) {
  return RunSettingsDialog(instance, owner, CurrentSettingsFiles());
}
