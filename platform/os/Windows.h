#pragma once
// The window system and drawing services under their Windows names.

#include "platform/os/WinTypes.h"
#include "platform/os/WinGdi.h"
#include "platform/os/WinUser.h"
