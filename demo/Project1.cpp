// velmora-demo: the grid over the sample table in a maximised main window.

#include "demo/Unit1.h"
#include "report/UnitReport.h"

int main() {
  Application->Initialize();
  InstallPrintEntries();
  try {
    Application->CreateForm(Form1);
  } catch (...) {
    // A missing alias or table: the engine's message, then an orderly end.
    Application->HandleException(nullptr);
    return 1;
  }
  Application->Run();
  return 0;
}
