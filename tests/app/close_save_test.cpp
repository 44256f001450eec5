// Closing saves the user's files while the frame is still on screen; a file that cannot be
// saved is said then, with the choice to try again once the cause is mended or to close
// without saving it.
#include "tests/app/FrameFixture.h"

namespace {
using namespace app_test;

class ClosingProgram : public Program {
 protected:
  struct Prompt {
    std::string text;
    UINT type = 0;
    bool frameShown = false;
  };
  // Folders where the tidal log and the routes file go: as root no permission stops a save,
  // but nothing replaces a folder with a file.
  void BlockSaves() {
    for (const fs::path& p : {Log(), Routes()}) {
      std::error_code ec;
      fs::remove(p, ec);
      fs::create_directories(p / "in the way");
    }
  }
  void UnblockSaves() {
    for (const fs::path& p : {Log(), Routes()}) fs::remove_all(p);
  }
  fs::path Conf() const { return m_root / "config" / "Neapwise" / "Neapwise.conf"; }
  fs::path Log() const { return m_root / "data" / "Neapwise" / "logdata.dat"; }
  fs::path Routes() const { return m_root / "data" / "Neapwise" / "routes.dat"; }
  // Closes as the user does, answering each message box with answer(n) for the n-th.
  std::vector<Prompt> CloseAnswering(const std::function<int(int)>& answer) {
    std::vector<Prompt> prompts;
    const HWND frame = m_frame->GetSafeHwnd();
    AfxSetMessageBoxHook([&](const AFX_MSGBOX_REQUEST& r) {
      prompts.push_back({r.text, r.type, ::IsWindow(frame) && ::IsWindowVisible(frame)});
      return answer((int)prompts.size());
    });
    Close();
    AfxSetMessageBoxHook(nullptr);
    EXPECT_FALSE(::IsWindow(frame)) << "the program did not close";
    return prompts;
  }
};

TEST_F(ClosingProgram, AFailedSaveIsAskedAboutWhileTheFrameShowsAndSavedOnRetry) {
  ASSERT_NE(nullptr, Start());
  const int port = PortIndex("Aberdeen");
  ClickPort(port);
  BlockSaves();
  const std::vector<Prompt> prompts = CloseAnswering([&](int n) {
    if (n == 1) UnblockSaves();  // the user frees the way, then tries again
    return IDRETRY;
  });
  ASSERT_EQ(1u, prompts.size());
  EXPECT_TRUE(prompts[0].frameShown) << "asked after the window had gone";
  EXPECT_EQ((UINT)MB_RETRYCANCEL, prompts[0].type & MB_TYPEMASK);
  EXPECT_NE(std::string::npos, prompts[0].text.find("tidal log")) << prompts[0].text;
  EXPECT_NE(std::string::npos, prompts[0].text.find("routes")) << prompts[0].text;
  EXPECT_TRUE(fs::is_regular_file(Log()));
  EXPECT_TRUE(fs::is_regular_file(Routes()));
  EXPECT_NE(std::string::npos, ProfileText().find("LastPort=" + std::to_string(port))) << ProfileText();
}

// The settings are told like the other files: here a folder stands where the settings file
// goes, which stops root as well.
TEST_F(ClosingProgram, SettingsThatCannotBeSavedAreAskedAboutAndSavedOnRetry) {
  ASSERT_NE(nullptr, Start());
  const int port = PortIndex("Aberdeen");
  ClickPort(port);
  std::error_code ec;
  fs::remove(Conf(), ec);
  fs::create_directories(Conf() / "in the way");
  const std::vector<Prompt> prompts = CloseAnswering([&](int n) {
    if (n == 1) fs::remove_all(Conf());
    return IDRETRY;
  });
  ASSERT_EQ(1u, prompts.size());
  EXPECT_TRUE(prompts[0].frameShown);
  EXPECT_EQ((UINT)MB_RETRYCANCEL, prompts[0].type & MB_TYPEMASK);
  EXPECT_NE(std::string::npos, prompts[0].text.find("settings")) << prompts[0].text;
  EXPECT_NE(std::string::npos, prompts[0].text.find(Conf().string())) << prompts[0].text;
  EXPECT_NE(std::string::npos, ProfileText().find("LastPort=" + std::to_string(port))) << ProfileText();
}

TEST_F(ClosingProgram, CancelClosesWithoutSavingAndWithoutAnotherWord) {
  ASSERT_NE(nullptr, Start());
  ClickPort(PortIndex("Aberdeen"));
  BlockSaves();
  std::error_code ec;
  fs::remove(Conf(), ec);
  fs::create_directories(Conf() / "in the way");
  const std::vector<Prompt> prompts = CloseAnswering([](int) { return IDCANCEL; });
  ASSERT_EQ(1u, prompts.size()) << prompts.back().text;
  EXPECT_TRUE(prompts[0].frameShown);
  EXPECT_NE(std::string::npos, prompts[0].text.find("settings")) << prompts[0].text;
  // What stood in the way is left as it was.
  EXPECT_TRUE(fs::is_directory(Log() / "in the way"));
  EXPECT_TRUE(fs::is_directory(Routes() / "in the way"));
  EXPECT_TRUE(fs::is_directory(Conf() / "in the way"));
}

TEST_F(ClosingProgram, WhatSavesClosesWithoutAWord) {
  ASSERT_NE(nullptr, Start());
  const std::vector<Prompt> prompts = CloseAnswering([](int) { return IDOK; });
  EXPECT_TRUE(prompts.empty()) << prompts.front().text;
  EXPECT_TRUE(fs::is_regular_file(Conf()));
  EXPECT_TRUE(fs::is_regular_file(Routes()));
}

}  // namespace
