// Tests answer message boxes through the platform's hook. A box nobody answers would wait for a
// click that never comes, until ctest ends the whole test program: the guard answers it as a
// user backing out would, and fails the test at once, naming the box.
#pragma once

#include "platform/ui/MsgBox.h"

#include <string>

namespace test_support {

// Fails the test with the box's caption and text, and answers Cancel, No or OK.
AFX_MSGBOX_HOOK UnexpectedMessageBoxes();

// Lets the boxes captioned so show for real; any other box as UnexpectedMessageBoxes().
AFX_MSGBOX_HOOK OnlyRealMessageBox(std::string caption);

}  // namespace test_support
