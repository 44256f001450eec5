// A message box no test answers fails the test at once, naming the box, instead of waiting for
// a click that never comes (tests/support/MessageBoxGuard.h).
#include "platform/ui/AfxWin.h"
#include "tests/support/MessageBoxGuard.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

TEST(UnexpectedMessageBoxes, EveryTestStartsWithTheGuardWhichAnswersAndFailsNamingTheBox) {
  AfxWinInit(0, nullptr);
  // No hook of the test's own: without the guard this box would wait here for ever.
  struct Case {
    UINT type;
    int answer;
  };
  for (const Case& c : {Case{MB_OK, IDOK}, Case{MB_OKCANCEL, IDCANCEL}, Case{MB_YESNO, IDNO},
                        Case{MB_YESNOCANCEL, IDCANCEL}, Case{MB_RETRYCANCEL, IDCANCEL}}) {
    int answer = 0;
    EXPECT_NONFATAL_FAILURE(answer = MessageBox(nullptr, "The grid is damaged", "Stream data", c.type),
                            "\"Stream data\": The grid is damaged");
    EXPECT_EQ(c.answer, answer) << c.type;
  }
}

TEST(UnexpectedMessageBoxes, OnlyTheBoxNamedShowsForRealAndAnyOtherFails) {
  const AFX_MSGBOX_HOOK hook = test_support::OnlyRealMessageBox("A caption");
  EXPECT_EQ(0, hook(AFX_MSGBOX_REQUEST{nullptr, "A message", "A caption", MB_OK}));
  int answer = 0;
  EXPECT_NONFATAL_FAILURE(answer = hook(AFX_MSGBOX_REQUEST{nullptr, "Save changes?", "Neapwise", MB_YESNOCANCEL}),
                          "\"Neapwise\": Save changes?");
  EXPECT_EQ(IDCANCEL, answer);
}

}  // namespace
