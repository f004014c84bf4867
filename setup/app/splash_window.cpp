// The splash window: two centred labels painted on the fading background.
#include "setup/app/splash_window.h"

#include "setup/app/summary_window.h"

namespace shelvix::setup::app {

namespace {

// The two timer ids differ so that WM_TIMER's wParam tells the repeating fade ticks from the
// single launch delay.
constexpr UINT_PTR kFadeTimer = 1;
constexpr UINT_PTR kLaunchTimer = 2;
// The fixed window size in pixels, which runSplashWindow uses to centre the window: on a 1920 by
// 1080 screen x = (1920 - 480) / 2 = 720 and y = (1080 - 200) / 2 = 440.
constexpr int kWidth = 480;
constexpr int kHeight = 200;
constexpr const char* kClassName = "ShelvixSetupSplash";

// This state lives on runSplashWindow's stack, and the window procedure reaches it through
// GWLP_USERDATA; setting `done` is what ends that function's message loop.
struct SplashState {
  SplashCaptions captions;
  SplashFade fade;
  HFONT welcomeFont = nullptr;
  HFONT titleFont = nullptr;
  std::string picturePath;
  bool done = false;
};

// The system's character set, so that the welcome caption of an East Asian or
// Russian language finds a font with its script.
HFONT makeFont(int points, bool bold) {
  // A negative height asks for the character height rather than the cell height; at 96 dots per
  // inch, 24 points give -MulDiv(24, 96, 72) = -32.
  HDC screen = GetDC(nullptr);
  const int height = -MulDiv(points, GetDeviceCaps(screen, LOGPIXELSY), 72);
  ReleaseDC(nullptr, screen);
  return CreateFontA(height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "Arial");
}

void paint(HWND window, SplashState& s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  RECT client;
  GetClientRect(window, &client);
  const Rgb c = s.fade.colour();
  // The brush takes the fade's current colour and is deleted straight after FillRect, so each
  // paint creates and frees exactly one brush.
  HBRUSH background = CreateSolidBrush(RGB(c.red, c.green, c.blue));
  FillRect(dc, &client, background);
  DeleteObject(background);
  // A transparent text background lets the fading colour show behind the white captions.
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(255, 255, 255));
  // The welcome line is centred on one line in the band from 30 to 90 pixels; the title takes the
  // rest, down to 20 pixels above the bottom, with 8-pixel side margins, and wraps at word breaks.
  RECT top{client.left, client.top + 30, client.right, client.top + 90};
  RECT bottom{client.left + 8, client.top + 90, client.right - 8, client.bottom - 20};
  HGDIOBJ old = SelectObject(dc, s.welcomeFont);
  DrawTextA(dc, s.captions.welcome.c_str(), -1, &top, DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  SelectObject(dc, s.titleFont);
  DrawTextA(dc, s.captions.title.c_str(), -1, &bottom, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
  // The original font goes back into the DC before EndPaint, so neither of the splash fonts is
  // left selected when runSplashWindow deletes them.
  SelectObject(dc, old);
  EndPaint(window, &ps);
}

LRESULT CALLBACK splashProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  // This stays null until WM_NCCREATE stores the pointer, so any message that arrives earlier
  // skips the state and falls through to DefWindowProcA.
  auto* s = reinterpret_cast<SplashState*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  switch (message) {
    case WM_NCCREATE: {
      const auto* create = reinterpret_cast<const CREATESTRUCTA*>(l);
      // lpCreateParams is the &state that was passed to CreateWindowExA; the case breaks instead
      // of returning so that DefWindowProcA still handles WM_NCCREATE.
      SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
      break;
    }
    case WM_PAINT:
      if (s) {
        paint(window, *s);
        return 0;
      }
      break;
    // Returning 1 without erasing leaves the whole client area to paint, which fills it anyway.
    case WM_ERASEBKGND: return 1;
    case WM_TIMER:
      if (!s) break;
      if (w == kFadeTimer) {
        if (!s->fade.tick()) {
          // The fade is over: the launch follows after a pause.
          KillTimer(window, kFadeTimer);
          if (!s->picturePath.empty()) {
            // This paints any pending invalidation synchronously, so the saved picture shows the
            // final colour rather than whatever the screen held before.
            UpdateWindow(window);
            saveWindowPicture(window, s->picturePath);
          }
          // Once the fade ends, the one-shot launch timer takes over.
          SetTimer(window, kLaunchTimer, SplashFade::kLaunchDelayMs, nullptr);
        }
        // FALSE skips erasing, since paint covers every pixel.
        InvalidateRect(window, nullptr, FALSE);
      } else if (w == kLaunchTimer) {
        // The timer is killed before the window is destroyed, so it fires only once; setting
        // `done` stops the loop even if messages are still queued.
        KillTimer(window, kLaunchTimer);
        s->done = true;
        DestroyWindow(window);
      }
      return 0;
    default: break;
  }
  return DefWindowProcA(window, message, w, l);
}

}  // namespace

bool runSplashWindow(HINSTANCE instance, const std::string& title, const SplashCaptions& captions,
                     const std::string& picturePath) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = splashProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = kClassName;
  RegisterClassA(&wc);  // fails harmlessly when the class is registered already

  SplashState state;
  state.captions = captions;
  state.picturePath = picturePath;
  const int points = captions.pointSize > 0 ? captions.pointSize : 24;
  state.welcomeFont = makeFont(captions.pointSize > 0 ? captions.pointSize : 20, false);
  state.titleFont = makeFont(points, true);
  const int x = (GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2;
  const int y = (GetSystemMetrics(SM_CYSCREEN) - kHeight) / 2;
  // WS_EX_TOOLWINDOW keeps the splash off the taskbar, WS_EX_TOPMOST keeps it above other windows,
  // and &state reaches WM_NCCREATE as lpCreateParams.
  HWND window = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kClassName, title.c_str(), WS_POPUP | WS_BORDER, x, y,
                                kWidth, kHeight, nullptr, nullptr, instance, &state);
  // The result is true as soon as the window exists, however the loop below ends.
  bool shown = false;
  if (window) {
    shown = true;
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    SetTimer(window, kFadeTimer, SplashFade::kTickMs, nullptr);
    MSG msg;
    // The loop ends when the launch timer sets `done`, when the window is gone, or when
    // GetMessageA returns 0 for WM_QUIT or -1 for an error.
    while (!state.done && IsWindow(window) && GetMessageA(&msg, nullptr, 0, 0) > 0) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    // If the loop left early, the window is destroyed here, so the procedure never reaches `state`
    // after this function returns.
    if (IsWindow(window)) DestroyWindow(window);
  }
  DeleteObject(state.welcomeFont);
  DeleteObject(state.titleFont);
  return shown;
}

}  // namespace shelvix::setup::app
