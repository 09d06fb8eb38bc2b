// Writing a file whole or not at all.
#pragma once

#include "platform/core/System.h"

// Makes Text the whole content of FileName. The bytes go to a new file beside it first, which
// takes the name only once all of them are written: a failure (a full disk, a folder of that
// name) raises EFCreateError or EWriteError naming FileName, leaves no partly written file
// behind, and a file already there keeps its old content.
void ReplaceFileContents(const String& FileName, const String& Text);
