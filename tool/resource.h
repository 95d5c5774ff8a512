// Resource identifiers of the executable (shared by the .rc file and the window). The
// controls' identifiers are in their rows (dialog_design.h).
#pragma once

#define IDI_APP 1
