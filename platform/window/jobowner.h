// The job-owner tool: an outside in-process COM component that asks the user
// for job-owner values instead of the driver's own job-accounting dialog.
// Its class and interface identifiers are the ones the driver's callers
// create it by. The interface's own methods follow the three of IUnknown;
// the driver calls the sixth and the seventh of them.
#pragma once

#include "platform/system/com.h"

#include <string>
#include <vector>

inline constexpr CLSID CLSID_CJobOwnerTool = {0xA3514640, 0xF49F, 0x425B, {0xBA, 0x11, 0xB7, 0x7F, 0x55, 0x30, 0x0F, 0xE2}};
inline constexpr IID IID_IDrvJobOwnerTool = {0xC451F8D5, 0x6098, 0x4E62, {0xB2, 0x28, 0xA8, 0x1B, 0x3B, 0xCA, 0xF0, 0x09}};
inline constexpr IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

struct IDrvJobOwnerTool : IUnknown {
  // The first five methods are not called by the driver; they answer E_NOTIMPL here.
  virtual HRESULT Reserved1() = 0;
  virtual HRESULT Reserved2() = 0;
  virtual HRESULT Reserved3() = 0;
  virtual HRESULT Reserved4() = 0;
  virtual HRESULT Reserved5() = 0;
  // Sixth: defines one input item. description: a multi-string of 8-bit strings
  // (allowed characters, caption, description), ended by an empty string.
  virtual HRESULT DefineInputItem(LPCSTR name, LPCSTR description) = 0;
  // Seventh: shows the input for the items named in a multi-string; the output
  // is zero-ended "name=value" strings. A negative result is a failure.
  virtual HRESULT ShowInput(HWND owner, LPCSTR names, LPSTR output, DWORD output_size) = 0;
};

inline constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);

// --- stand-in controls ----------------------------------------------------------------
// Registers a scripted tool with the COM stand-in: ShowInput answers `result`
// and, when it is not negative, writes `output` (zero-ended strings, cut to
// the caller's buffer). Every call is recorded.
struct ZkJobOwnerCall {
  std::string method;            // "DefineInputItem" or "ShowInput"
  std::vector<std::string> args; // the strings of the arguments (multi-strings split)
  DWORD output_size = 0;
};
void zk_jobowner_install(std::vector<std::string> output, HRESULT result = S_OK);
void zk_jobowner_remove();
std::vector<ZkJobOwnerCall> zk_jobowner_calls();
