#pragma once
// Where the case programs put their controls (client coordinates), shared with the tests.

namespace rwapp {

constexpr int kFormLeft = 100, kFormTop = 100, kFormWidth = 400, kFormHeight = 300;
constexpr int kEditLeft = 20, kEditTop = 20, kEditWidth = 200, kEditHeight = 24;
constexpr int kButtonLeft = 20, kButtonTop = 60, kButtonWidth = 100, kButtonHeight = 30;
constexpr int kListLeft = 240, kListTop = 20, kListWidth = 140, kListHeight = 200;

}  // namespace rwapp
