// Pictures on the X clipboard of a virtual display of the test's own, traded with xclip, the
// way another program on the desktop would.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/os/backend/sdl/X11Clipboard.h"
#include "tests/support/TempFolder.h"

namespace {

std::vector<uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool HaveTool(const char* tool) {
  return std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0;
}

// An Xvfb server on a free display of the test's own, stopped with the fixture.
class XClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveTool("Xvfb") || !HaveTool("xclip")) GTEST_SKIP() << "needs Xvfb and xclip";
    // Displays apart for each run, so that servers of other test runs (whose sockets a private
    // temporary folder may hide) are not mistaken for ours.
    const int base = 90 + static_cast<int>(getpid() % 400);
    for (int n = base; n < base + 40 && !FClipboard; ++n) {
      if (access(("/tmp/.X11-unix/X" + std::to_string(n)).c_str(), F_OK) == 0 ||
          access(("/tmp/.X" + std::to_string(n) + "-lock").c_str(), F_OK) == 0)
        continue;
      if (!StartServer(n)) continue;
      FClipboard = os::x11::PictureClipboard::Connect(FDisplay.c_str());
      if (!FClipboard) StopServer();
    }
    ASSERT_NE(FClipboard, nullptr) << "no virtual display could be started";
  }

  // Starts Xvfb on display n and waits until it takes clients.
  bool StartServer(int n) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    FServer = fork();
    if (FServer == 0) {
      close(fds[0]);
      if (!freopen(FFolder.File("xvfb.log").c_str(), "w", stderr)) _exit(126);
      const std::string display = ":" + std::to_string(n), fd = std::to_string(fds[1]);
      // A server that reset when its last client leaves would report its number again, to nobody.
      execlp("Xvfb", "Xvfb", display.c_str(), "-displayfd", fd.c_str(), "-screen", "0", "320x240x24", "-nolisten",
             "tcp", "-noreset", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    char number[16] = {};
    const ssize_t got = FServer > 0 ? read(fds[0], number, sizeof number - 1) : -1;
    close(fds[0]);
    FDisplay = ":" + std::to_string(n);
    if (got <= 0) StopServer();
    return got > 0;
  }
  void StopServer() {
    if (FServer > 0) {
      kill(FServer, SIGTERM);
      waitpid(FServer, nullptr, 0);
    }
    FServer = -1;
  }
  void TearDown() override {
    FClipboard.reset();
    StopServer();
  }

  // xclip's output as bytes; its leak reports would describe only the X libraries.
  std::vector<uint8_t> XclipOut(const std::string& target) const {
    const std::string out = FFolder.File("out.bin");
    std::remove(out.c_str());
    Run("xclip -display " + FDisplay + " -selection clipboard -t " + target + " -o > " + out);
    return FileBytes(out);
  }
  // xclip takes the selection with the file's bytes and serves them in the background.
  void XclipIn(const std::string& target, const std::vector<uint8_t>& bytes) const {
    const std::string in = FFolder.File("in.bin");
    std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    Run("xclip -display " + FDisplay + " -selection clipboard -t " + target + " -i " + in);
    // xclip serves from a child of its own, which takes the selection a moment later.
    const std::string probe = "ASAN_OPTIONS=detect_leaks=0 timeout 10 xclip -display " + FDisplay +
                              " -selection clipboard -t TARGETS -o 2>/dev/null | grep -qx " + target;
    for (int i = 0; i < 250 && std::system(probe.c_str()) != 0; ++i) usleep(20000);
  }
  static void Run(const std::string& command) {
    ASSERT_EQ(std::system(("ASAN_OPTIONS=detect_leaks=0 timeout 10 " + command).c_str()), 0) << command;
  }

  static std::vector<uint8_t> Bytes(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(size);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
    return bytes;
  }

  pid_t FServer = -1;
  std::string FDisplay;
  vtest::TempFolder FFolder{"velmora-xclip"};
  std::unique_ptr<os::x11::PictureClipboard> FClipboard;
};

}  // namespace

TEST_F(XClipboardTest, AnotherProgramReadsTheOfferedPictures) {
  const std::vector<uint8_t> png = Bytes(5000, 1), bmp = Bytes(70000, 2);
  FClipboard->Offer({{"image/png", png}, {"image/bmp", bmp}});
  std::vector<uint8_t> targets = XclipOut("TARGETS");
  const std::string listed(targets.begin(), targets.end());
  EXPECT_NE(listed.find("image/png"), std::string::npos) << listed;
  EXPECT_NE(listed.find("image/bmp"), std::string::npos) << listed;
  EXPECT_EQ(XclipOut("image/png"), png);
  EXPECT_EQ(XclipOut("image/bmp"), bmp);
}

TEST_F(XClipboardTest, APictureAnotherProgramOffersIsFetched) {
  struct FetchCase {
    const char* name;
    size_t size;  // past a few hundred kilobytes xclip sends in INCR steps
  };
  for (const FetchCase& c : {FetchCase{"small", 3000}, FetchCase{"incremental", 3u << 20}}) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> png = Bytes(c.size, 3);
    XclipIn("image/png", png);
    os::ClipboardFormat found;
    ASSERT_TRUE(FClipboard->Fetch({"image/jpeg", "image/png", "image/bmp"}, found));
    EXPECT_EQ(found.type, "image/png");
    EXPECT_EQ(found.data, png);
    EXPECT_FALSE(FClipboard->Fetch({"image/jpeg"}, found)) << "a type that is not offered";
  }
}

TEST_F(XClipboardTest, TakingTheSelectionBackReplacesTheOtherProgramsPicture) {
  XclipIn("image/png", Bytes(100, 4));
  const std::vector<uint8_t> mine = Bytes(200, 5);
  FClipboard->Offer({{"image/png", mine}});
  EXPECT_EQ(XclipOut("image/png"), mine);
  os::ClipboardFormat found;
  ASSERT_TRUE(FClipboard->Fetch({"image/png"}, found));
  EXPECT_EQ(found.data, mine);
}

TEST_F(XClipboardTest, ThePicturesGoWhenAnotherProgramTakesTheClipboard) {
  FClipboard->Offer({{"image/png", Bytes(100, 6)}});
  EXPECT_FALSE(XclipOut("image/png").empty());
  XclipIn("UTF8_STRING", {'t', 'e', 'x', 't'});
  os::ClipboardFormat found;
  EXPECT_FALSE(FClipboard->Fetch({"image/png"}, found));
}
