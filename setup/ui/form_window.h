// A Win32 window drawn from a FormLogic: one child control per described
// control, brought up to date after every event, with the dialog keys (Tab,
// Enter, Escape) and the hidden Alt+F11 and Alt+F12 keys.
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "setup/core/form_model.h"

namespace shelvix::setup::ui {

class FormWindow {
 public:
  FormWindow(HINSTANCE instance, FormLogic& logic, HWND owner);
  ~FormWindow();
  FormWindow(const FormWindow&) = delete;
  FormWindow& operator=(const FormWindow&) = delete;

  // Reads the form again and updates every control.
  void sync();
  HWND handle() const { return window_; }
  FormLogic& logic() { return logic_; }

  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  struct Child {
    HWND hwnd = nullptr;
    Control shown;
  };
  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
  void create(const Control& c);
  void update(Child& child, const Control& c, bool first);
  void command(int id, int code, HWND from);
  HFONT font(int points, bool bold, bool underline);
  void drawItem(const DRAWITEMSTRUCT& item);

  HINSTANCE instance_;
  FormLogic& logic_;
  HWND owner_;
  HWND window_ = nullptr;
  Form current_;
  std::map<int, Child> children_;
  std::map<int, HFONT> fonts_;
  std::map<int, HBITMAP> fileBitmaps_;
  int appliedFocus_ = -1;
  HWND lastFocus_ = nullptr;
  bool syncing_ = false;
  HBRUSH white_ = nullptr;
};

// Lets pending window messages run.
void pumpMessages();

// Serves window messages until `logic` is finished.
void serveUntilFinished(const FormLogic& logic);

// Shows `logic` as a modal window owned by `owner` until it is finished.
void runModal(HINSTANCE instance, FormLogic& logic, HWND owner);

}  // namespace shelvix::setup::ui
