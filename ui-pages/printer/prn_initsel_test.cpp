// The initial-settings tab's choices of what a field shows, the computed
// owner name and the billing password's length rule, as tables.
#include "ui-pages/printer/prn_initsel.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/common/qzlib_password.h"
#include "platform/base/memory.h"
#include "platform/base/unicode.h"
#include "platform/system/timeutil.h"
#include "ui-framework/testing/sheet_fixture.h"

namespace {

// The name depends on configuration and mode alone, while the password also depends on the two
// model capabilities. With the second capability absent, configuration A in mode 0 has no password
// setting, where the first row gives 0x1420.
TEST(InitialSettings, OwnerFieldsShowTheSettingOfTheirConfigurationAndMode) {
  struct Case {
    bool a;
    DWORD mode;
    WORD name;
    bool encoded, capability;
    WORD password;
    bool secret;
  } cases[] = {
      {true, 0, PRNINIT_COMPUTED_NAME, false, true, 0x1420, false},
      {true, 7, 0x1401, false, true, 0x1420, false},
      {false, 0, PRNINIT_COMPUTED_NAME, false, true, 0x141C, false},
      {false, 7, 0x141E, true, true, 0x1429, true},
      {true, 7, 0x1401, true, false, 0x1428, true},
      {true, 0, PRNINIT_COMPUTED_NAME, false, false, PRNINIT_NOTHING, false},
      {true, 4, PRNINIT_NOTHING, false, true, PRNINIT_NOTHING, false},
      {false, 6, PRNINIT_NOTHING, true, true, PRNINIT_NOTHING, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(prninit_OwnerNameId(c.a, c.mode), c.name) << c.a << " mode " << c.mode;
    // Starts as the opposite of the expected answer, so a call that leaves the flag untouched
    // fails the check below.
    bool secret = !c.secret;
    EXPECT_EQ(prninit_OwnerPasswordId(c.a, c.mode, c.encoded, c.capability, &secret), c.password)
        << c.a << " mode " << c.mode;
    EXPECT_EQ(secret, c.secret);
  }
  EXPECT_EQ(prninit_ChangeDdmId(3523, true), 0x142E);
  EXPECT_EQ(prninit_ChangeDdmId(3523, false), 0x142F);
  EXPECT_EQ(prninit_ChangeDdmId(3532, false), 0x143E);
  // Control 1343 is the owner-name field, which is not in this mapping because its setting also
  // depends on the mode; 0 is the answer for such a control.
  EXPECT_EQ(prninit_ChangeDdmId(1343, true), 0);
}

class OwnerName : public SheetTest {};

TEST_F(OwnerName, TheComputedNameIsTheUserAndOnOtherModelsTheComputer) {
  zk_identity_set_user(u"alice");
  zk_identity_set_computer(u"OFFICE7");
  EXPECT_EQ(local_DspMakeJOAUOwnerName(true, 31), u"alice");
  EXPECT_EQ(local_DspMakeJOAUOwnerName(false, 31), u"alice\\OFFICE7");
  // Eight characters hold the six of "alice\" and the first two of the computer name.
  EXPECT_EQ(local_DspMakeJOAUOwnerName(false, 8), u"alice\\OF");
  // A computer name holding a control character is replaced as a whole, not stripped of it.
  zk_identity_set_computer(u"bad\thost");
  EXPECT_EQ(local_DspMakeJOAUOwnerName(false, 31), u"alice\\UnknownHost");
}

TEST_F(OwnerName, TheBillingPasswordMustReachTheMinimumWhenItIsAskedForHere) {
  // The encoder hands back a block the caller must free, so the text is copied before GlobalFree.
  WCHAR* encoded = nullptr;
  ASSERT_TRUE(qzlib_EncodeOrDecodeData(QZLIB_ENCODE, u"123", &encoded));
  const std::u16string three = encoded;
  GlobalFree(encoded);
  // "123" counts as three characters after decoding, so it fails a minimum of 4 and passes 3. An
  // ask flag of true, an empty user or policy 0 each skips the check, and policy 2 still applies
  // it, so an empty password fails a minimum of 1.
  struct Case {
    bool ask;
    const char16_t* user;
    DWORD policy;
    std::u16string password;
    DWORD minimum;
    bool passes;
  } cases[] = {
      {false, u"dept7", 1, three, 4, false}, {false, u"dept7", 1, three, 3, true}, {true, u"dept7", 1, three, 4, true},
      {false, u"", 1, three, 4, true},       {false, u"dept7", 0, three, 4, true}, {false, u"dept7", 2, u"", 1, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(local_IsChargeIDPassRange(c.ask, c.user, c.policy, c.password, c.minimum), c.passes)
        << c.ask << " " << u16_to_utf8(c.user) << " " << c.policy << " " << c.minimum;
}

}  // namespace
