// Resource identifiers of the program: the main dialog, its icon and its
// controls.
#pragma once

// Numbers that tie a control's template row to its DDX_Control call and message map entry, so two
// controls must not share a value.
constexpr unsigned IDD_MAIN = 102;
constexpr unsigned IDR_MAINFRAME = 128;

constexpr int IDC_FS2004 = 1000;
constexpr int IDC_FSX = 1001;
constexpr int IDC_P3D = 1002;
constexpr int IDC_LOCATION = 1003;
constexpr int IDC_CHANGE = 1004;
constexpr int IDC_MANUFACTURER = 1005;
constexpr int IDC_MODEL = 1006;
constexpr int IDC_VARIATION = 1007;
constexpr int IDC_STATUS = 1008;
constexpr int IDC_WIDTH = 1009;
constexpr int IDC_HEIGHT = 1010;
constexpr int IDC_VISIBLE = 1011;
constexpr int IDC_ADD_GAUGE = 1012;
// The positions count row by row from the top left: IDC_POS_5 is the right column of the middle
// row.
constexpr int IDC_POS_0 = 1013;
constexpr int IDC_POS_1 = 1014;
constexpr int IDC_POS_2 = 1015;
constexpr int IDC_POS_3 = 1016;
constexpr int IDC_POS_4 = 1017;
constexpr int IDC_POS_5 = 1018;
constexpr int IDC_POS_6 = 1019;
constexpr int IDC_POS_7 = 1020;
constexpr int IDC_POS_8 = 1021;
constexpr int IDC_SHAPE = 1022;
constexpr int IDC_COLOR = 1023;
