#include "tests/support/MessageBoxGuard.h"

#include <gtest/gtest.h>

namespace test_support {

namespace {
int Unexpected(const AFX_MSGBOX_REQUEST& r) {
  ADD_FAILURE() << "A message box the test did not expect: \"" << r.caption << "\": " << r.text;
  switch (r.type & MB_TYPEMASK) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
    case MB_RETRYCANCEL: return IDCANCEL;
    case MB_YESNO: return IDNO;
    case MB_ABORTRETRYIGNORE: return IDABORT;
    default: return IDOK;
  }
}

// Every test starts with the guard; a fixture's own hook replaces it in its SetUp.
class CGuardEveryTest : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { AfxSetMessageBoxHook(UnexpectedMessageBoxes()); }
};

[[maybe_unused]] const bool s_registered = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new CGuardEveryTest);
  return true;
}();
}  // namespace

AFX_MSGBOX_HOOK UnexpectedMessageBoxes() { return Unexpected; }

AFX_MSGBOX_HOOK OnlyRealMessageBox(std::string caption) {
  return [caption](const AFX_MSGBOX_REQUEST& r) { return r.caption == caption ? 0 : Unexpected(r); };
}

}  // namespace test_support
