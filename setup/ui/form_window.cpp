// The generic renderer of the setup's windows.
#include "setup/ui/form_window.h"

#include <commctrl.h>

#include "setup/core/wizard_art.h"

namespace shelvix::setup::ui {

namespace {

// formOf also compares root windows against this name to tell this renderer's windows from any
// other.
constexpr const char* kClassName = "ShelvixSetupForm";
constexpr int kIdBase = 1000;  // child ids: model id + base, clear of IDOK and IDCANCEL

// Adds a CR before each LF that lacks one, as edit controls need: "a\nb\r\nc" becomes
// "a\r\nb\r\nc".
std::string withCrLf(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

// The buffer holds one extra character for the terminating NUL, which resize then drops.
std::string windowText(HWND w) {
  const int n = GetWindowTextLengthA(w);
  std::string s(static_cast<std::size_t>(n) + 1, '\0');
  GetWindowTextA(w, s.data(), n + 1);
  s.resize(static_cast<std::size_t>(n));
  return s;
}

// Registers the class once per instance, and later forms find it through GetClassInfoA. The icon
// comes from resource 1, or the stock application icon when that is missing.
void registerClass(HINSTANCE instance) {
  WNDCLASSA existing{};
  if (GetClassInfoA(instance, kClassName, &existing)) return;
  WNDCLASSA wc{};
  wc.lpfnWndProc = FormWindow::procedure;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  // Windows takes a system colour index plus one as a brush for the class background.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.hIcon = LoadIcon(instance, MAKEINTRESOURCE(1));
  if (!wc.hIcon) wc.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
  wc.lpszClassName = kClassName;
  RegisterClassA(&wc);
}

// F11 and F12 arrive as WM_SYSKEYDOWN only while Alt is held.
bool isHiddenKey(const MSG& msg) {
  return msg.message == WM_SYSKEYDOWN && (msg.wParam == VK_F11 || msg.wParam == VK_F12);
}

// The form a message is for: the one owning the top-level window it goes to.
FormWindow* formOf(HWND w) {
  if (!w) return nullptr;
  HWND root = GetAncestor(w, GA_ROOT);
  char name[64] = {};
  if (!root || !GetClassNameA(root, name, sizeof name) || std::string(name) != kClassName) return nullptr;
  // The destructor sets this to zero, so a form being destroyed is no longer found.
  return reinterpret_cast<FormWindow*>(GetWindowLongPtrA(root, GWLP_USERDATA));
}

// Serves one message: the hidden keys, the dialog keys of its form, everything
// else as usual.
void dispatch(MSG& msg) {
  FormWindow* top = formOf(msg.hwnd);
  // Hidden keys are checked before IsDialogMessageA, which would otherwise consume them. They go
  // to the logic, and the window is then brought up to date.
  if (top && isHiddenKey(msg)) {
    top->logic().hiddenKey(msg.wParam == VK_F12 ? 12 : 11);
    top->sync();
    return;
  }
  // IsDialogMessageA handles Tab and arrow navigation, and turns Enter and Escape into IDOK and
  // IDCANCEL commands.
  if (top && IsDialogMessageA(top->handle(), &msg)) return;
  TranslateMessage(&msg);
  DispatchMessageA(&msg);
}

}  // namespace

// The form's size is the client area. AdjustWindowRectEx adds the frame, and the window is centred
// on the primary screen. Passing this as the create parameter lets procedure bind the object
// during creation. The first sync builds the children while the window is still hidden. The second
// one runs after showing, because focus set on a hidden window does not hold.
FormWindow::FormWindow(HINSTANCE instance, FormLogic& logic, HWND owner)
    : instance_(instance), logic_(logic), owner_(owner) {
  registerClass(instance);
  white_ = CreateSolidBrush(RGB(255, 255, 255));
  current_ = logic_.form();
  DWORD style = WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  // Without a close box the system menu is dropped, which also removes the caption's close button.
  if (!current_.closeBox) style = WS_CAPTION | WS_CLIPCHILDREN;
  RECT r{0, 0, current_.width, current_.height};
  AdjustWindowRectEx(&r, style, FALSE, WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT);
  const int w = r.right - r.left, h = r.bottom - r.top;
  const int x = (GetSystemMetrics(SM_CXSCREEN) - w) / 2, y = (GetSystemMetrics(SM_CYSCREEN) - h) / 2;
  window_ = CreateWindowExA(WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, kClassName, current_.title.c_str(), style, x, y,
                            w, h, owner, nullptr, instance, this);
  sync();
  ShowWindow(window_, SW_SHOW);
  SetForegroundWindow(window_);
  appliedFocus_ = -1;  // a hidden window could not take the focus
  sync();
}

// The fonts, file bitmaps and white brush belong to this object and are freed after the window is
// gone.
FormWindow::~FormWindow() {
  if (window_) {
    // The window outlives nothing of this object: no message may reach it later.
    SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
  for (auto& [k, f] : fonts_) DeleteObject(f);
  for (auto& [k, b] : fileBitmaps_) DeleteObject(b);
  DeleteObject(white_);
}

// Fonts are cached by size and flags. The key is points*4 + bold 1 + underline 2, so 10-point bold
// underlined gives 43, and the flags can never reach the next size. A size of zero or less means 8
// points. The height -MulDiv(points, 96, 72) is the character height in pixels at 96 DPI, so 8
// points gives -11.
HFONT FormWindow::font(int points, bool bold, bool underline) {
  if (points <= 0) points = 8;
  const int key = points * 4 + (bold ? 1 : 0) + (underline ? 2 : 0);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  // The language font of the form, when it names one: its character set, and its
  // face unless it keeps the usual one.
  std::wstring face = L"Tahoma";
  if (!current_.fontFace.empty()) {
    // The required length n includes the terminating NUL, so n > 1 means a non-empty face; the
    // resize drops the NUL.
    const int n = MultiByteToWideChar(CP_UTF8, 0, current_.fontFace.c_str(), -1, nullptr, 0);
    if (n > 1) {
      face.assign(static_cast<std::size_t>(n), L'\0');
      MultiByteToWideChar(CP_UTF8, 0, current_.fontFace.c_str(), -1, face.data(), n);
      face.resize(static_cast<std::size_t>(n - 1));
    }
  }
  // A charset of zero is taken as unset and falls back to DEFAULT_CHARSET.
  const DWORD charset = current_.fontCharset ? static_cast<DWORD>(current_.fontCharset) : DEFAULT_CHARSET;
  HFONT f =
      CreateFontW(-MulDiv(points, 96, 72), 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, underline, FALSE, charset,
                  OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_SWISS, face.c_str());
  fonts_[key] = f;
  return f;
}

// Maps each kind to a window class and styles. Children are created without WS_VISIBLE, and the
// first update sets position, font, text, state and visibility. The child id is the model id plus
// kIdBase.
void FormWindow::create(const Control& c) {
  const char* cls = "STATIC";
  DWORD style = WS_CHILD;
  DWORD ex = 0;
  switch (c.kind) {
    case ControlKind::Label:
    case ControlKind::Title: style |= SS_LEFT; break;
    case ControlKind::Link: style |= SS_LEFT | SS_NOTIFY; break;
    case ControlKind::PathLabel: style |= SS_LEFTNOWORDWRAP | SS_CENTERIMAGE | SS_SUNKEN; break;
    case ControlKind::Check:
      cls = "BUTTON";
      style |= BS_CHECKBOX | WS_TABSTOP;
      break;
    case ControlKind::Option:
      cls = "BUTTON";
      style |= BS_RADIOBUTTON | WS_TABSTOP;
      break;
    case ControlKind::Button:
      cls = "BUTTON";
      style |= (c.isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | WS_TABSTOP;
      if (c.look == ButtonLook::Flat) style |= BS_FLAT;
      break;
    case ControlKind::TextView:
      cls = "EDIT";
      // No tab stop: a multi-line box keeps Tab and Enter for itself.
      style |= ES_MULTILINE | ES_READONLY | WS_VSCROLL | ES_AUTOVSCROLL;
      ex = WS_EX_CLIENTEDGE;
      break;
    case ControlKind::Edit:
      cls = "EDIT";
      style |= ES_AUTOHSCROLL | WS_TABSTOP;
      ex = WS_EX_CLIENTEDGE;
      break;
    case ControlKind::Picture:
    // Owner-drawn statics are painted in drawItem.
    case ControlKind::Progress: style |= SS_OWNERDRAW; break;
    case ControlKind::DropList:
      cls = "COMBOBOX";
      style |= CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
      break;
    case ControlKind::List:
      cls = "LISTBOX";
      style |= LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP | LBS_NOINTEGRALHEIGHT;
      ex = WS_EX_CLIENTEDGE;
      break;
    case ControlKind::Icon: style |= SS_ICON; break;
  }
  Child child;
  child.hwnd = CreateWindowExA(ex, cls, "", style, c.rect.x, c.rect.y, c.rect.width, c.rect.height, window_,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id + kIdBase)), instance_, nullptr);
  // Icon controls show the stock question icon or, for every other picture, the information icon.
  if (c.kind == ControlKind::Icon)
    SendMessageA(child.hwnd, STM_SETICON,
                 reinterpret_cast<WPARAM>(
                     LoadIcon(nullptr, c.picture == Picture::QuestionIcon ? IDI_QUESTION : IDI_INFORMATION)),
                 0);
  // A picture's text is read as a bitmap file path. It is loaded once here and kept until the
  // destructor.
  if (c.kind == ControlKind::Picture && !c.text.empty()) {
    // The author's own picture; the built-in one stands in when it cannot be read.
    if (HANDLE b = LoadImageA(nullptr, c.text.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE))
      fileBitmaps_[c.id] = static_cast<HBITMAP>(b);
  }
  // The child is stored first because update keeps its last shown state in the map entry.
  children_[c.id] = child;
  update(children_[c.id], c, true);
}

// Compares the control with the copy last applied to the window and sends only the differences;
// first forces everything. Titles are always bold and links always underlined.
void FormWindow::update(Child& child, const Control& c, bool first) {
  HWND w = child.hwnd;
  const Control& old = child.shown;
  if (first || old.rect != c.rect) MoveWindow(w, c.rect.x, c.rect.y, c.rect.width, c.rect.height, TRUE);
  if (first || old.fontPoints != c.fontPoints || old.bold != c.bold || old.underline != c.underline)
    SendMessageA(w, WM_SETFONT,
                 reinterpret_cast<WPARAM>(font(c.fontPoints, c.bold || c.kind == ControlKind::Title,
                                               c.underline || c.kind == ControlKind::Link)),
                 TRUE);
  const bool texty = c.kind != ControlKind::Picture && c.kind != ControlKind::Progress && c.kind != ControlKind::Icon &&
                     c.kind != ControlKind::DropList && c.kind != ControlKind::List;
  if (texty && (first || old.text != c.text)) {
    const std::string t = withCrLf(c.text);
    // Text equal to the window's is not set again, so an edit the user is typing into is left
    // alone when the logic echoes its text.
    if (windowText(w) != t) SetWindowTextA(w, t.c_str());
  }
  if ((c.kind == ControlKind::DropList || c.kind == ControlKind::List) &&
      (first || old.items != c.items || old.selected != c.selected)) {
    const bool combo = c.kind == ControlKind::DropList;
    // The list is rebuilt whenever its items or selection change; a selected index of -1 clears
    // the selection.
    SendMessageA(w, combo ? CB_RESETCONTENT : LB_RESETCONTENT, 0, 0);
    for (const auto& item : c.items)
      SendMessageA(w, combo ? CB_ADDSTRING : LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    SendMessageA(w, combo ? CB_SETCURSEL : LB_SETCURSEL, static_cast<WPARAM>(c.selected), 0);
  }
  if ((c.kind == ControlKind::Check || c.kind == ControlKind::Option) && (first || old.checked != c.checked))
    SendMessageA(w, BM_SETCHECK, c.checked ? BST_CHECKED : BST_UNCHECKED, 0);
  // BM_SETSTYLE keeps the heavy default-button frame in step when the default button moves.
  if (c.kind == ControlKind::Button && (first || old.isDefault != c.isDefault))
    SendMessageA(w, BM_SETSTYLE, c.isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
  if (first || old.enabled != c.enabled) EnableWindow(w, c.enabled);
  if (first || old.visible != c.visible) {
    // SW_SHOWNA shows the control without activating it.
    ShowWindow(w, c.visible ? SW_SHOWNA : SW_HIDE);
    // A multi-line box made while hidden wraps at a stale width until its text is set again.
    if (c.visible && c.kind == ControlKind::TextView) SetWindowTextA(w, withCrLf(c.text).c_str());
  }
  // The bar is repainted through WM_DRAWITEM.
  if (c.kind == ControlKind::Progress && (first || old.value != c.value)) InvalidateRect(w, nullptr, FALSE);
  child.shown = c;
}

// Pulls the whole form from the logic and applies it: title, then controls in form order, creating
// new ones, then focus and cursor. syncing_ makes command ignore the notifications these changes
// raise, so a sync never feeds back into the logic.
void FormWindow::sync() {
  syncing_ = true;
  current_ = logic_.form();
  if (windowText(window_) != current_.title) SetWindowTextA(window_, current_.title.c_str());
  for (const auto& c : current_.controls) {
    auto it = children_.find(c.id);
    if (it == children_.end())
      create(c);
    else
      update(it->second, c, false);
  }
  // The logic's focus is applied only when it changes and its control can take focus. Otherwise
  // appliedFocus_ stays as it was, and a later sync tries again.
  if (current_.focus != appliedFocus_) {
    auto it = children_.find(current_.focus);
    if (it != children_.end() && IsWindowVisible(it->second.hwnd) && IsWindowEnabled(it->second.hwnd)) {
      SetFocus(it->second.hwnd);
      appliedFocus_ = current_.focus;
    }
  }
  // A hidden or disabled control keeps no focus: move on to the next stop.
  HWND f = GetFocus();
  // Focus counts as lost when nothing or the frame holds it, or when one of the form's controls
  // holds it while hidden or disabled.
  const bool lost = !f || f == window_ || (GetParent(f) == window_ && (!IsWindowVisible(f) || !IsWindowEnabled(f)));
  if (IsWindowVisible(window_) && GetActiveWindow() == window_ && lost) {
    // The next tab stop after the lost one (or after the logic's choice), in form order.
    const int from = f && f != window_ ? GetDlgCtrlID(f) - kIdBase : current_.focus;
    std::size_t start = 0;
    for (std::size_t i = 0; i < current_.controls.size(); ++i)
      if (current_.controls[i].id == from) start = i;
    for (std::size_t k = 1; k <= current_.controls.size(); ++k) {
      const Control& c = current_.controls[(start + k) % current_.controls.size()];
      // Every control already has a child here, since the loop above created any missing ones.
      HWND h = children_[c.id].hwnd;
      if (c.visible && c.enabled && (GetWindowLongA(h, GWL_STYLE) & WS_TABSTOP)) {
        SetFocus(h);
        break;
      }
    }
    appliedFocus_ = -1;  // the logic's choice is taken again once it can hold the focus
  }
  SetCursor(LoadCursor(nullptr, current_.busy ? IDC_WAIT : IDC_ARROW));
  syncing_ = false;
  // Wakes the loop waiting in runModal, which checks for the end between messages.
  if (logic_.finished()) PostMessageA(window_, WM_NULL, 0, 0);
}

// Enter and Escape arrive as IDOK and IDCANCEL, which cannot clash with child ids at 1000 and up.
// Other ids are mapped back to model ids. Edits report their text, lists their index, and any
// other control a click; BN_CLICKED and STN_CLICKED are both zero.
void FormWindow::command(int id, int code, HWND from) {
  if (syncing_) return;
  if (id == IDOK || id == IDCANCEL) {
    // Enter presses the default button, Escape the cancel button (or closes).
    for (const auto& c : current_.controls)
      if (c.kind == ControlKind::Button && c.visible && c.enabled && (id == IDOK ? c.isDefault : c.isCancel)) {
        logic_.click(c.id);
        return sync();
      }
    // Escape with no usable cancel button acts as the close box.
    if (id == IDCANCEL) logic_.closeBox();
    return sync();
  }
  const int model = id - kIdBase;
  const Control* c = current_.find(model);
  if (!c) return;
  switch (c->kind) {
    case ControlKind::Edit:
      if (code == EN_CHANGE) logic_.edited(model, windowText(from));
      break;
    case ControlKind::DropList:
      if (code == CBN_SELCHANGE) logic_.chosen(model, static_cast<int>(SendMessageA(from, CB_GETCURSEL, 0, 0)));
      break;
    case ControlKind::List:
      if (code == LBN_SELCHANGE) logic_.chosen(model, static_cast<int>(SendMessageA(from, LB_GETCURSEL, 0, 0)));
      break;
    default:
      if (code == BN_CLICKED || code == STN_CLICKED) logic_.click(model);
      break;
  }
  sync();
}

// Paints owner-drawn controls. A progress bar fills value/100 of the width, so a 200-pixel bar at
// 37 fills 74 pixels. A picture uses its file bitmap if one is loaded, or else the built-in
// drawing.
void FormWindow::drawItem(const DRAWITEMSTRUCT& item) {
  const Control* c = current_.find(static_cast<int>(item.CtlID) - kIdBase);
  if (!c) return;
  const RECT& r = item.rcItem;
  HDC dc = item.hDC;
  const int w = r.right - r.left, h = r.bottom - r.top;
  if (c->kind == ControlKind::Progress) {
    // The bar: button-face background, highlight fill, the value as text.
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    RECT bar = r;
    bar.right = r.left + w * c->value / 100;
    FillRect(dc, &bar, GetSysColorBrush(COLOR_HIGHLIGHT));
    FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
    const std::string text = std::to_string(c->value) + "%";
    SetBkMode(dc, TRANSPARENT);
    SelectObject(dc, font(8, true, false));
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    RECT t = r;
    DrawTextA(dc, text.c_str(), -1, &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    return;
  }
  SetStretchBltMode(dc, HALFTONE);
  // HALFTONE stretching needs the brush origin reset after the mode is set.
  SetBrushOrgEx(dc, 0, 0, nullptr);
  auto file = fileBitmaps_.find(c->id);
  if (file != fileBitmaps_.end()) {
    BITMAP bm{};
    GetObject(file->second, sizeof bm, &bm);
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, file->second);
    StretchBlt(dc, r.left, r.top, w, h, mem, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
    return;
  }
  // A width of zero means there is no built-in picture, and the control is left blank.
  const PixelImage image = drawPicture(c->picture);
  if (image.width == 0) return;
  // A top-down 24-bit DIB wants BGR rows padded to four bytes.
  const int stride = (image.width * 3 + 3) & ~3;
  std::vector<unsigned char> bgr(static_cast<std::size_t>(stride) * image.height);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      for (int k = 0; k < 3; ++k)
        bgr[static_cast<std::size_t>(y) * stride + x * 3 + k] =
            image.rgb[(static_cast<std::size_t>(y) * image.width + x) * 3 + 2 - k];
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = image.width;
  // A negative height makes the DIB top-down, so row 0 is drawn at the top.
  bi.bmiHeader.biHeight = -image.height;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 24;
  bi.bmiHeader.biCompression = BI_RGB;
  StretchDIBits(dc, r.left, r.top, w, h, 0, 0, image.width, image.height, bgr.data(), &bi, DIB_RGB_COLORS, SRCCOPY);
}

LRESULT FormWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND: command(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam)); return 0;
    case WM_CLOSE:
      logic_.closeBox();
      sync();
      return 0;
    case WM_ACTIVATE:
      // A plain window does not give the focus back to its controls by itself.
      if (LOWORD(wParam) == WA_INACTIVE) {
        lastFocus_ = GetFocus();
      } else if (lastFocus_ && IsWindow(lastFocus_) && IsWindowVisible(lastFocus_) && IsWindowEnabled(lastFocus_)) {
        SetFocus(lastFocus_);
      } else {
        appliedFocus_ = -1;
        sync();
      }
      return 0;
    // Returning TRUE tells Windows the item was drawn.
    case WM_DRAWITEM: drawItem(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam)); return TRUE;
    // wParam is the window under the cursor. While busy, the wait cursor shows over every control;
    // over a link, the hand shows.
    case WM_SETCURSOR:
      if (current_.busy) {
        SetCursor(LoadCursor(nullptr, IDC_WAIT));
        return TRUE;
      }
      if (const Control* c = current_.find(GetDlgCtrlID(reinterpret_cast<HWND>(wParam)) - kIdBase);
          c && c->kind == ControlKind::Link) {
        SetCursor(LoadCursor(nullptr, IDC_HAND));
        return TRUE;
      }
      break;
    // Read-only edits such as the text view also ask through WM_CTLCOLORSTATIC. Path labels and
    // text views get white, links blue text, and everything else the button face.
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      const Control* c = current_.find(GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) - kIdBase);
      if (c && (c->kind == ControlKind::PathLabel || c->kind == ControlKind::TextView)) {
        SetBkColor(dc, RGB(255, 255, 255));
        return reinterpret_cast<LRESULT>(white_);
      }
      if (c && c->kind == ControlKind::Link) SetTextColor(dc, RGB(0, 0, 255));
      SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    default: break;
  }
  return DefWindowProcA(window_, message, wParam, lParam);
}

LRESULT CALLBACK FormWindow::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The object is bound on WM_NCCREATE, before CreateWindowExA returns, so window_ is set here.
  // Messages before that find no object, and WM_NCCREATE itself goes to DefWindowProcA, whose TRUE
  // lets creation go on.
  if (message == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
    auto* self = static_cast<FormWindow*>(cs->lpCreateParams);
    self->window_ = window;
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<FormWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (!self || message == WM_NCCREATE) return DefWindowProcA(window, message, wParam, lParam);
  return self->handle(message, wParam, lParam);
}

// Serves pending messages without waiting. WM_QUIT is posted again so the outer loop that owns it
// still ends.
void pumpMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    dispatch(msg);
  }
}

// Blocks on GetMessageA, and checks the end between messages. sync posts WM_NULL so that a
// finished form wakes this wait. A quit message or an error also ends the loop.
void serveUntilFinished(const FormLogic& logic) {
  MSG msg;
  while (!logic.finished() && GetMessageA(&msg, nullptr, 0, 0) > 0) dispatch(msg);
}

// The owner is disabled for the form's lifetime. The form's window is destroyed at the end of the
// inner block, before the owner is enabled again and brought to the front.
void runModal(HINSTANCE instance, FormLogic& logic, HWND owner) {
  if (owner) EnableWindow(owner, FALSE);
  {
    FormWindow window(instance, logic, owner);
    serveUntilFinished(logic);
  }
  if (owner) {
    EnableWindow(owner, TRUE);
    SetForegroundWindow(owner);
  }
}

}  // namespace shelvix::setup::ui
