// Message boxes and debugger output that never wait for a person: every
// MessageBoxW call is recorded (text, caption, flags) and answered from a
// script that a test or host sets; without one the answer is the box's first
// button (IDOK, IDABORT, IDYES or IDRETRY). OutputDebugStringW lines are
// recorded the same way.
#pragma once

#include "platform/base/wintypes.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr UINT MB_OK = 0x00000000;
inline constexpr UINT MB_OKCANCEL = 0x00000001;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
inline constexpr UINT MB_YESNOCANCEL = 0x00000003;
inline constexpr UINT MB_YESNO = 0x00000004;
inline constexpr UINT MB_RETRYCANCEL = 0x00000005;
inline constexpr UINT MB_TYPEMASK = 0x0000000F;
inline constexpr UINT MB_ICONHAND = 0x00000010;
inline constexpr UINT MB_ICONERROR = MB_ICONHAND;
inline constexpr UINT MB_ICONSTOP = MB_ICONHAND;
inline constexpr UINT MB_ICONQUESTION = 0x00000020;
inline constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
inline constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr UINT MB_ICONASTERISK = 0x00000040;
inline constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
inline constexpr UINT MB_DEFBUTTON1 = 0x00000000;
inline constexpr UINT MB_DEFBUTTON2 = 0x00000100;
inline constexpr UINT MB_DEFBUTTON3 = 0x00000200;
inline constexpr UINT MB_APPLMODAL = 0x00000000;
inline constexpr UINT MB_SYSTEMMODAL = 0x00001000;
inline constexpr UINT MB_TASKMODAL = 0x00002000;
inline constexpr UINT MB_SETFOREGROUND = 0x00010000;
inline constexpr UINT MB_TOPMOST = 0x00040000;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

int MessageBoxW(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType);
void OutputDebugStringW(LPCWSTR lpOutputString);

// --- stand-in controls ----------------------------------------------------------
struct ZkMessageBoxCall {
  HWND owner;
  std::u16string text;
  std::u16string caption;
  UINT type;
  int answer;
};
// The calls so far, oldest first.
std::vector<ZkMessageBoxCall> zk_msgbox_calls();
void zk_msgbox_clear();
// Answers for the next boxes, in order; after them the first-button default.
void zk_msgbox_script(std::vector<int> answers);
// A function that answers instead (for hosts); an empty function removes it.
void zk_msgbox_set_responder(std::function<int(const ZkMessageBoxCall&)> responder);
// For the window system's modal script: asked first for every box; when it
// sets *handled the box is recorded with its answer and the script above is
// not used.
using ZkMessageBoxHook = int (*)(HWND owner, std::u16string_view text, std::u16string_view caption, UINT type,
                                 bool* handled);
void zk_msgbox_set_hook(ZkMessageBoxHook hook);
// OutputDebugStringW lines so far.
std::vector<std::u16string> zk_debug_output();
