// Resource and control identifiers of the executable (shared by the .rc file and the window).
#pragma once

#define IDI_APP 1

#define IDC_GROUPBOX1 101
#define IDC_LABEL1 102
#define IDC_EDIT1 103
#define IDC_LABEL3 104
#define IDC_LABEL2 105
#define IDC_EDIT2 106
#define IDC_LABEL4 107
#define IDC_RADIOGROUP1 108
#define IDC_RADIO_FIRST 110  // the nine placement buttons: 110..118, in item order
