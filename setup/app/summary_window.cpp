// The summary window: a heading, the report in a read-only multi-line edit box and
// a Close button, laid out again whenever the window is resized.
#include "setup/app/summary_window.h"

#include <commctrl.h>

#include <cstdio>
#include <vector>

namespace shelvix::setup::app {

namespace {

constexpr const char* kClassName = "ShelvixSetupSummary";
constexpr int kHeadingId = 100;
constexpr int kTextId = 101;
constexpr int kCloseId = IDCANCEL;  // Esc closes too
constexpr UINT_PTR kUnattendedTimer = 1;

// This state lives on runSummaryWindow's stack and is reached through GWLP_USERDATA; both fonts
// are owned here and are deleted after the message loop.
struct WindowState {
  HFONT font = nullptr;
  HFONT headingFont = nullptr;
  const Unattended* unattended = nullptr;
};

// Windows edit boxes need CR LF between lines.
std::string withCrLf(const std::string& text) {
  // For example, "a\nb\r\nc" becomes "a\r\nb\r\nc": the second line feed already has its CR before
  // it and is kept as it is.
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

// The heading goes along the top, the report fills the middle, and Close sits bottom right. For a
// 600 by 400 client area, the edit box is 576 wide and 400 - 36 - 28 - 6 - 26 = 304 high, and the
// button is placed at (500, 362).
void layout(HWND window) {
  RECT r;
  GetClientRect(window, &r);
  const int margin = 12;
  const int buttonW = 88;
  const int buttonH = 26;
  const int headingH = 28;
  const int w = r.right - r.left;
  const int h = r.bottom - r.top;
  MoveWindow(GetDlgItem(window, kHeadingId), margin, margin, w - 2 * margin, headingH, TRUE);
  MoveWindow(GetDlgItem(window, kTextId), margin, margin + headingH + 6, w - 2 * margin,
             h - 3 * margin - headingH - 6 - buttonH, TRUE);
  MoveWindow(GetDlgItem(window, kCloseId), w - margin - buttonW, h - margin - buttonH, buttonW, buttonH, TRUE);
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // This is null until WM_CREATE stores it; the messages that come before it do not use the state.
  auto* state = reinterpret_cast<WindowState*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  switch (message) {
    case WM_CREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
      SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
      return 0;
    }
    // A WM_SIZE sent during creation arrives before the children exist, so runSummaryWindow calls
    // layout again once it has made them.
    case WM_SIZE: layout(window); return 0;
    case WM_GETMINMAXINFO: {
      auto* mm = reinterpret_cast<MINMAXINFO*>(lParam);
      // This is the smallest size the user can drag the window down to, which keeps room for the
      // heading, the text and the button.
      mm->ptMinTrackSize = {360, 240};
      return 0;
    }
    case WM_COMMAND:
      // Both the Close button and Esc (routed as IDCANCEL by IsDialogMessageA) destroy the window.
      if (LOWORD(wParam) == kCloseId) DestroyWindow(window);
      return 0;
    // A read-only edit box asks its parent for colours through WM_CTLCOLORSTATIC; the system
    // colour brush it returns is not to be deleted.
    case WM_CTLCOLORSTATIC:
      // The read-only report reads best on a white page, like a document.
      if (reinterpret_cast<HWND>(lParam) == GetDlgItem(window, kTextId)) {
        SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOW));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
      }
      break;
    case WM_TIMER:
      // The timer exists only in unattended mode; it is killed first so that the picture and the
      // close happen once.
      if (wParam == kUnattendedTimer && state && state->unattended) {
        KillTimer(window, kUnattendedTimer);
        // The picture is taken before DestroyWindow, while the window is still on screen.
        if (!state->unattended->screenshotPath.empty()) saveWindowPicture(window, state->unattended->screenshotPath);
        DestroyWindow(window);
      }
      return 0;
    // The quit message makes GetMessageA return 0, which ends the loop in runSummaryWindow.
    case WM_DESTROY: PostQuitMessage(0); return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// This scales the system message font. lfHeight is multiplied before it is divided, so a height of
// -12 at 140 percent gives -1680 / 100 = -16. A null result leaves a child with its default font,
// because child() then skips WM_SETFONT.
HFONT messageFont(int scalePercent, bool bold) {
  NONCLIENTMETRICSA metrics{};
  metrics.cbSize = sizeof(metrics);
  if (!SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) return nullptr;
  LOGFONTA font = metrics.lfMessageFont;
  font.lfHeight = font.lfHeight * scalePercent / 100;
  if (bold) font.lfWeight = FW_BOLD;
  return CreateFontIndirectA(&font);
}

}  // namespace

bool runSummaryWindow(HINSTANCE instance, const std::string& title, const std::string& heading, const std::string& text,
                      const Unattended& unattended, std::string* failure) {
  // The error code is read right after the failed call; returning false lets a caller write
  // `return failed(...)`.
  const auto failed = [failure](const char* call) {
    if (failure) *failure = std::string(call) + " failed (error " + std::to_string(GetLastError()) + ")";
    return false;
  };
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = windowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kClassName;
  // An earlier call will already have registered the class, and that does not count as a failure.
  if (!RegisterClassExA(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return failed("RegisterClassEx");

  WindowState state;
  // The pointer refers to the caller's object, which outlives the loop because the loop runs
  // within this call.
  state.unattended = unattended.active ? &unattended : nullptr;
  state.font = messageFont(100, false);
  state.headingFont = messageFont(140, true);
  HWND window = CreateWindowExA(0, kClassName, title.c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 640,
                                480, nullptr, nullptr, instance, &state);
  if (!window) return failed("CreateWindowEx");
  // Each child starts at 10 by 10 pixels and gets its real place from layout(); only the report
  // gets the sunken client edge.
  const auto child = [&](const char* cls, const std::string& caption, DWORD style, int id, HFONT font) {
    HWND c =
        CreateWindowExA(id == kTextId ? WS_EX_CLIENTEDGE : 0, cls, caption.c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0,
                        10, 10, window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
    if (c && font) SendMessageA(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    return c;
  };
  child("STATIC", heading, SS_LEFT | SS_NOPREFIX, kHeadingId, state.headingFont);
  child("EDIT", withCrLf(text), ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_TABSTOP, kTextId,
        state.font);
  HWND close = child("BUTTON", "Close", BS_DEFPUSHBUTTON | WS_TABSTOP, kCloseId, state.font);
  layout(window);
  ShowWindow(window, SW_SHOWNORMAL);
  UpdateWindow(window);
  // Focus starts on Close, so Enter and Esc work at once.
  SetFocus(close);
  // Long enough for the window manager to map and paint the window.
  if (unattended.active) SetTimer(window, kUnattendedTimer, 1500, nullptr);

  MSG msg;
  // IsDialogMessageA gives the window the keys of a dialog box: Tab between controls, Enter for
  // the default button, and Esc as IDCANCEL.
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    if (!IsDialogMessageA(window, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  // The window is already destroyed by now, since the quit message comes from WM_DESTROY, so no
  // control still uses these fonts.
  if (state.font) DeleteObject(state.font);
  if (state.headingFont) DeleteObject(state.headingFont);
  return true;
}

// The picture copies screen pixels inside the window rectangle, frame included, so anything
// covering the window is captured as well.
bool saveWindowPicture(HWND window, const std::string& path) {
  RECT r;
  if (!GetWindowRect(window, &r)) return false;
  const int w = r.right - r.left;
  const int h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return false;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
  SelectObject(memory, old);

  BITMAPINFOHEADER info{};
  info.biSize = sizeof(info);
  info.biWidth = w;
  info.biHeight = h;  // bottom-up, as BMP files store rows
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biCompression = BI_RGB;
  // Each BMP row is padded to a multiple of 4 bytes: a width of 481 gives 1443 bytes, rounded up
  // to 1444.
  const int stride = (w * 3 + 3) & ~3;
  std::vector<unsigned char> pixels(static_cast<std::size_t>(stride) * h);
  // GetDIBits converts the bitmap to 24-bit rows, bottom row first; anything other than all h rows
  // counts as a failure.
  const int rows = GetDIBits(memory, bitmap, 0, h, pixels.data(), reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  if (rows != h) return false;

  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;  // "BM"
  // The pixels follow the two headers directly, and the file size is the headers plus the padded
  // pixel data.
  file.bfOffBits = sizeof(file) + sizeof(info);
  file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size());
  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  bool ok = std::fwrite(&file, sizeof(file), 1, out) == 1 && std::fwrite(&info, sizeof(info), 1, out) == 1 &&
            std::fwrite(pixels.data(), 1, pixels.size(), out) == pixels.size();
  // A failing fclose also fails the save, since buffered data is only flushed when the file is
  // closed.
  ok = std::fclose(out) == 0 && ok;
  return ok;
}

}  // namespace shelvix::setup::app
