// The rules of the printer's initial-settings tab and its job-accounting
// detail dialog that decide what a field shows: the owner name and password
// settings of configuration A or B by the owner-name mode, the A/B setting
// of each detail field, the computed owner name, and the billing password's
// length rule.
#pragma once

#include <string>

#include "platform/base/wintypes.h"

inline constexpr WORD PRNINIT_COMPUTED_NAME = 0x9017;  // the owner name the driver makes
inline constexpr WORD PRNINIT_NOTHING = 0x902B;        // the field shows nothing

// The owner-name field's setting for configuration A (configA) and mode.
WORD prninit_OwnerNameId(bool configA, DWORD mode);
// The owner-password field's setting: 0x1420 (A) / 0x141C (B) for modes 0
// and 7, their encoded forms 0x1428 / 0x1429 on models that keep passwords
// encoded (*secret set), else nothing. Mode 0 shows nothing on a model
// without the owner-password capability.
WORD prninit_OwnerPasswordId(bool configA, DWORD mode, bool encodedModel, bool passwordCapability, bool* secret);
// The setting a detail-dialog control shows for the configuration; 0 for a
// control that has no A/B pair.
WORD prninit_ChangeDdmId(int control, bool configA);

// The computed owner name: the user name ("UnknownUser" when its characters
// fail the field's check), on a job-accounting model alone, otherwise with the
// computer name ("UnknownHost" when unreadable or failing) as "user\host";
// cut to byteLimit bytes of the multibyte form.
std::u16string local_DspMakeJOAUOwnerName(bool accountingModel, int byteLimit);

// The billing password's length rule on a job-accounting model: passes when
// the popup asks at print (askAtPrint), when the billing user ID is empty or
// when the user-ID policy (0x1454) is 0; else the decoded password must have
// at least `minimum` bytes.
bool local_IsChargeIDPassRange(bool askAtPrint, const std::u16string& billingUserId, DWORD policy,
                               const std::u16string& storedPassword, DWORD minimum);
