// A scripted driver of property sheets and dialogs of the frame, for tests and
// tools: it acts on controls by ID as a person would (pick, click, type, spin,
// slide, scroll, keys), switches tabs and presses OK, Apply or Cancel, answers
// message boxes through the modal script, and reads back what each control
// shows and the settings the page edits.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/window/driver.h"
#include "ui-framework/frame/uiframe.h"

class ZkSheetDriver {
 public:
  // A sheet (its current page is acted on) or a single dialog.
  static ZkSheetDriver forSheet(HWND sheet);
  static ZkSheetDriver forDialog(HWND dialog);

  HWND sheet() const { return sheet_; }
  // The current page of a sheet, or the dialog.
  HWND page() const;
  HWND item(int id) const;

  // Sheet actions (false for a dialog or when the sheet refuses).
  int current() const;
  int pageCount() const;
  bool tab(int index);
  bool ok();
  bool apply();
  bool cancel();
  bool help();
  bool applyEnabled() const;

  // User actions on the current page.
  bool select(int id, int index);
  bool selectText(int id, std::u16string_view text);
  bool doubleClick(int id, int index);
  bool click(int id);
  bool type(int id, std::u16string_view text);
  bool retype(int id, std::u16string_view text);
  bool focus(int id);
  bool key(int id, UINT vk);
  bool spin(int id, int delta);
  bool slide(int id, int pos);
  bool scroll(int id, WORD code, int pos = 0);

  // What a control shows.
  std::u16string text(int id) const;
  bool enabled(int id) const;
  bool visible(int id) const;
  int checked(int id) const;  // BST_* of a button
  int selection(int id) const;  // current line of a list or combo box, -1 none
  std::vector<std::u16string> lines(int id) const;
  LRESULT itemData(int id, int line) const;
  int position(int id) const;  // up-down, track bar or scroll bar position

  // The settings the page edits now.
  DWORD value(WORD ddmId) const;
  std::u16string textValue(WORD ddmId) const;
  // One line per control of the page: id, class, text, state and value.
  std::string listing() const;

 private:
  HWND sheet_ = nullptr;
  HWND dialog_ = nullptr;
};

// The text of a window (any length).
std::u16string zkWindowText(HWND window);
// One line per child control of a dialog: "id class "text" [disabled] [hidden] value".
std::string zkDialogListing(HWND dialog);
// Queues a responder for the next message box: it runs during (while the box
// is open), then answers.
void zkAnswerBox(int answer, std::function<void(const ZkModalCall&)> during = {});
// Queues a responder for a modal dialog made from the template: body drives it.
void zkExpectDialog(UINT templateId, std::function<void(ZkSheetDriver&)> body);
// Queues a responder for a nested sheet.
void zkExpectSheet(std::function<void(ZkSheetDriver&)> body, std::u16string caption = {});
