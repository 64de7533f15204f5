/*
 * Checks the translation of GTK accelerator strings into the portal's trigger notation, with one
 * table of pairs run through one test body.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "PortalShortcut.h"

namespace {

struct CTriggerCase {
  const char* name;
  const char* accelerator;
  // Empty where there is nothing to translate to: modifiers without a key, or a key name that is
  // unknown.
  const char* trigger;
  friend void PrintTo(const CTriggerCase& c, std::ostream* os) { *os << c.name; }
};

class PortalTriggerTest : public testing::TestWithParam<CTriggerCase> {};

TEST_P(PortalTriggerTest, WritesGtksAcceleratorInThePortalsNotation) {
  // The order of the input does not matter: "<Shift><Super><Alt><Control>F1" comes out as
  // "CTRL+ALT+SHIFT+LOGO+F1", with Super written as LOGO.
  EXPECT_EQ(PortalTrigger(GetParam().accelerator), GetParam().trigger);
}

// Modifiers in the portal's order, then the key's keysym name.
INSTANTIATE_TEST_SUITE_P(
    Accelerators, PortalTriggerTest,
    testing::Values(CTriggerCase{"AltQ", "<Alt>q", "ALT+q"},
                    CTriggerCase{"ModifiersInOrder", "<Shift><Super><Alt><Control>F1", "CTRL+ALT+SHIFT+LOGO+F1"},
                    CTriggerCase{"NamedKey", "<Control>space", "CTRL+space"},
                    CTriggerCase{"KeyAlone", "Pause", "Pause"},
                    CTriggerCase{"UpperCaseLetterIsItsKey", "<Alt>Q", "ALT+q"},
                    CTriggerCase{"ModifierWithoutKey", "<Alt>", ""},
                    CTriggerCase{"NotAnAccelerator", "<Alt>nosuchkey", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
