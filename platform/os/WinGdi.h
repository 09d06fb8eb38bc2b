#pragma once
// Drawing services: device contexts, GDI objects, text, regions, system colours and metrics.

#include "platform/os/WinTypes.h"
