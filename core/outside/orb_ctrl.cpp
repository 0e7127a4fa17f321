/*
 * Puts the marking tool behind small result codes and a heap block that holds the tool's handle.
 * orb_ctrl_GetHandle makes the block, the calls on an open tool take it, and
 * orb_ctrl_ReleaseHandle ends it. Settings are handed over before the tool shows its dialog or
 * counts outputs. For the attributes, the tool writes the IDs into an array made here, the values
 * are filled in from the devmode and printer data, and the caller registers and then deletes the
 * list. local_FillORBSTATUS runs the handle and count steps in one go.
 */
#include "core/outside/orb_ctrl.h"

#include <string>

#include "core/bindings/qzorb_binding.h"
#include "core/ddd/qzlib_device.h"
#include "core/jobheader/qjcl_text.h"
#include "core/settings/ddm_value.h"
#include "core/settings/qzlib_settings.h"
#include "platform/base/memory.h"

namespace {

// The public DMA IDs of the current interface.
constexpr WORD kDmaKind = 0x5120;

template <typename T>
T* local_Alloc(std::size_t bytes)
{
  return static_cast<T*>(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, bytes));
}

// An empty text converts to an empty string and counts as success; a null text or a failed
// conversion gives false. The limit is the longest text qjclText_WideToAnsi accepts, so nothing is
// cut here.
bool local_ToAnsi(const WCHAR* text, std::string* out)
{
  return text && qjclText_WideToAnsi(text, 0x7FFFFFFF, *out);
}

}  // namespace

int orb_ctrl_IsAvailable(ULONGLONG capabilities, const WCHAR* modelName)
{
  if (!modelName) return ORB_ERR_ARGUMENT;
  // The capability bit is tested before the tool is looked for, so a model that cannot be marked
  // costs no lookup of the installation.
  if (!qzLib_CheckCapability(capabilities, qzLib_CapabilityBit(ORB_CAPABILITY_BIT))) return 0;
  if (!QZORB_IsInstalled()) return 0;
  std::string model;
  if (!local_ToAnsi(modelName, &model)) return 0;
  return QZORB_IsAvailableModel(model.c_str()) ? 1 : 0;
}

int orb_ctrl_GetHandle(const WCHAR* first, const WCHAR* second, DWORD flags, OrbCtrlHandle** handle)
{
  if (!first || !second || !handle) return ORB_ERR_ARGUMENT;
  *handle = nullptr;
  // The language and the texts are checked before the flags, so a call with nonzero flags and no
  // language string reports ORB_ERR_LANGUAGE.
  LANGID language = 0;
  if (!qzLib_GetLANGID(&language)) return ORB_ERR_LANGUAGE;
  std::string a;
  std::string b;
  if (!local_ToAnsi(first, &a) || !local_ToAnsi(second, &b)) return ORB_ERR_TEXT;
  if (flags != 0) return ORB_ERR_ARGUMENT;
  // The block comes before the tool's handle: when memory runs out there is no tool handle to give
  // back, and when the tool refuses only the block has to be freed.
  auto* block = local_Alloc<OrbCtrlHandle>(sizeof(OrbCtrlHandle));
  if (!block) return ORB_ERR_MEMORY;
  block->tool = QZORB_CreateHandle(a.c_str(), b.c_str(), ORB_PRODUCT, language);
  if (!block->tool) {
    GlobalFree(block);
    return ORB_ERR_REFUSED;
  }
  *handle = block;
  return ORB_OK;
}

int orb_ctrl_ReleaseHandle(OrbCtrlHandle* handle)
{
  if (!handle) return ORB_ERR_ARGUMENT;
  // This result stands when the block was never given a tool handle; such a block is still freed
  // below.
  int result = ORB_ERR_NO_HANDLE;
  if (handle->tool) result = QZORB_ReleaseHandle(handle->tool) > 0 ? ORB_OK : ORB_ERR_REFUSED;
  GlobalFree(handle);
  return result;
}

OrbAttrEntry* local_MakeAttributeArray(DWORD count)
{
  // At the limit the array takes 65536 * 12 = 786,432 bytes. A count of zero gives null, as a
  // failed allocation does.
  if (count == 0 || count > ORB_MAX_ATTRIBUTES) return nullptr;
  auto* entries = local_Alloc<OrbAttrEntry>(std::size_t{count} * sizeof(OrbAttrEntry));
  if (!entries) return nullptr;
  for (DWORD i = 0; i < count; ++i) entries[i].size = sizeof(OrbAttrEntry);
  return entries;
}

// Stops at the first entry that fails and leaves the earlier ones filled, so on any result but
// ORB_OK the array is only good for freeing. The ID is the one field read from an entry; its size
// field is not consulted.
int local_FillAttributeArray(OrbAttrEntry* entries, DWORD count, const void* devmode, const void* printerData)
{
  if (!entries || !devmode || !printerData) return ORB_ERR_ARGUMENT;
  for (DWORD i = 0; i < count; ++i) {
    WORD ddmId = 0;
    if (!qzLib_ConvertDmaIDtoFuncID(entries[i].dmaId, &ddmId, kDmaKind)) return ORB_ERR_NO_ID;
    WORD type = 0;
    DWORD size = 0;
    DWORD_PTR value = 0;
    // A text or a font record has no 32-bit value to hand over.
    if (ddm_GetValue(ddmId, devmode, printerData, &type, &size, &value) != DDM_OK || type == 6 || type == 9) {
      return ORB_ERR_SETTING;
    }
    // The value is read at pointer width and cut to the entry's 32 bits, which is why pointer-like
    // types are turned away above.
    entries[i].value = static_cast<DWORD>(value);
  }
  return ORB_OK;
}

int orb_ctrl_CreateDrvAttrList(OrbCtrlHandle* handle, const void* devmode, const void* printerData,
                               OrbAttrList** list)
{
  if (!handle || !devmode || !printerData || !list) return ORB_ERR_ARGUMENT;
  *list = nullptr;
  const int count = QZORB_GetNumOfIDs(handle->tool);
  if (count < 0 || static_cast<DWORD>(count) > ORB_MAX_ATTRIBUTES) return ORB_ERR_REFUSED;
  if (count == 0) return ORB_ERR_NO_ATTRIBUTES;
  auto* made = local_Alloc<OrbAttrList>(sizeof(OrbAttrList));
  OrbAttrEntry* entries = local_MakeAttributeArray(static_cast<DWORD>(count));
  // From here each step runs only while the result is still ORB_OK, so one cleanup block serves
  // them all. Either allocation may have failed alone, hence the separate null tests there.
  int result = made && entries ? ORB_OK : ORB_ERR_MEMORY;
  if (result == ORB_OK && !QZORB_GetIDList(handle->tool, entries)) result = ORB_ERR_REFUSED;
  if (result == ORB_OK) result = local_FillAttributeArray(entries, static_cast<DWORD>(count), devmode, printerData);
  if (result != ORB_OK) {
    if (entries) GlobalFree(entries);
    if (made) GlobalFree(made);
    return result;
  }
  made->count = static_cast<DWORD>(count);
  made->entries = entries;
  *list = made;
  return ORB_OK;
}

int orb_ctrl_RegisterDrvAttrList(OrbCtrlHandle* handle, const OrbAttrList* list)
{
  if (!handle || !list || !list->entries) return ORB_ERR_ARGUMENT;
  // The count is not passed on: the tool gets the bare array, whose length it announced itself
  // through QZORB_GetNumOfIDs.
  return QZORB_SetDriverSettings(handle->tool, list->entries) ? ORB_OK : ORB_ERR_REFUSED;
}

int orb_ctrl_DeleteDrvAttrList(OrbAttrList* list)
{
  if (list) {
    if (list->entries) GlobalFree(list->entries);
    GlobalFree(list);
  }
  return ORB_OK;
}

int orb_ctrl_OpenUI(HWND parent, OrbCtrlHandle* handle, const OrbSettings* current, OrbSettings* settingsOut,
                    DWORD* changed)
{
  if (!handle || !current || !settingsOut || !changed) return ORB_ERR_ARGUMENT;
  // The tool announces the size first, because the dialog writes its result into a buffer
  // allocated here.
  const int size = QZORB_GetSizeOfSettings(handle->tool);
  if (size <= 0) return ORB_ERR_NO_ID;
  auto* buffer = local_Alloc<BYTE>(static_cast<std::size_t>(size));
  if (!buffer) return ORB_ERR_MEMORY;
  if (!QZORB_SetORBSettings(handle->tool, current->data, current->size, 0, 0)) {
    GlobalFree(buffer);
    return ORB_ERR_REFUSED;
  }
  DWORD flag = 0;
  const int answer = QZORB_DisplayUI(handle->tool, parent, buffer, static_cast<DWORD>(size), &flag);
  // Only this answer passes the buffer to the caller. The caller's value1 and value2 are not
  // written, and on all other answers settingsOut and changed stay as they were.
  if (answer == 1) {
    settingsOut->size = static_cast<DWORD>(size);
    settingsOut->data = buffer;
    *changed = flag ? 1 : 0;
    return ORB_UI_CHANGED;
  }
  GlobalFree(buffer);
  return answer == 2 ? ORB_UI_CANCELLED : ORB_ERR_REFUSED;
}

int orb_ctrl_ValidateSetting(HWND window, OrbCtrlHandle* handle, const OrbSettings* a, const OrbSettings* b)
{
  if (!handle || !a || !b) return ORB_ERR_ARGUMENT;
  const int answer = QZORB_CheckConflict(handle->tool, a->data, b->data, b->size, window);
  if (answer == 1) return ORB_OK;
  return answer == 0 ? ORB_CONFLICT : ORB_ERR_REFUSED;
}

int orb_ctrl_GetNumOfSerial(OrbCtrlHandle* handle, const OrbSettings* settings, DWORD* count)
{
  if (!handle || !settings || !count) return ORB_ERR_ARGUMENT;
  // The settings go first, since the outputs counted next are those of the settings the tool
  // holds.
  if (!QZORB_SetORBSettings(handle->tool, settings->data, settings->size, settings->value1, settings->value2)) {
    return ORB_ERR_REFUSED;
  }
  const int outputs = QZORB_GetNumOfOutputs(handle->tool);
  if (outputs < 0) return ORB_ERR_REFUSED;
  handle->numOfSerial = static_cast<DWORD>(outputs);
  *count = static_cast<DWORD>(outputs);
  return ORB_OK;
}

int local_FillORBSTATUS(DddFile* device, const WCHAR* printerName, const WCHAR* modelName,
                        const OrbSettings* marking, OrbStatus* status)
{
  ULONGLONG capabilities = 0;
  if (!qzLib_GetDDDCapabilities(device, &capabilities)) return 1;
  const int availability = orb_ctrl_IsAvailable(capabilities, modelName);
  // Both 0 and the -1 for a null model name count as marking not applying, so they return 1
  // without touching the status.
  if (availability != 1) return 1;
  OrbCtrlHandle* handle = nullptr;
  if (orb_ctrl_GetHandle(printerName, modelName, 0, &handle) != ORB_OK) return 0;
  DWORD outputs = 0;
  const int counted = marking && status ? orb_ctrl_GetNumOfSerial(handle, marking, &outputs) : ORB_ERR_ARGUMENT;
  // The status is written before the release, and the release result is ignored: a tool that
  // refuses to let go does not turn a good count into a failure.
  if (counted == ORB_OK) *status = OrbStatus{static_cast<DWORD>(availability), outputs};
  orb_ctrl_ReleaseHandle(handle);
  return counted == ORB_OK ? 1 : 0;
}
