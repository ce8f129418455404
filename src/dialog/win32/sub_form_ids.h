// The settings dialog's template and its controls, by number: shared by the resource script
// (sub_form.rc.in), the dialog's code and the tests that look at the dialog from outside. Plain
// defines, so that the resource compiler reads them too.
#pragma once

#define IDD_SUBFORM 100
#define IDB_TICK 110
#define IDB_CROSS 111
// A manifest of the common controls' version 6 (image buttons), activated around the dialog
// alone; number 1 is the program's own manifest.
#define IDR_CONTROLS_MANIFEST 120

// btnOK and btnCancel are the system's IDOK and IDCANCEL: Enter and Escape press them.
#define IDC_BTNNORMAL 1003
#define IDC_RGTHICK 1010
#define IDC_THICK_THIN 1011
#define IDC_THICK_NORMAL 1012
#define IDC_THICK_THICK 1013
#define IDC_GROUPBOX1 1020
#define IDC_LABEL3 1021
#define IDC_SCRNUMBER 1022
#define IDC_LABEL4 1023
#define IDC_GROUPBOX2 1030
#define IDC_LABEL5 1031
#define IDC_SCRLENGTH 1032
#define IDC_LABEL6 1033
#define IDC_GROUPBOX3 1040
#define IDC_LABEL1 1041
#define IDC_SCRDELAY 1042
#define IDC_LABEL2 1043
#define IDC_IMGICON 1050
#define IDC_LABEL7 1051
