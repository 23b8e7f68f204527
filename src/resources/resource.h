// Resource identifiers of Snapwick. Shared by the resource script and the code; the numbers are
// part of the program's identity and must not change.
#pragma once

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

// Dialogs
#define IDD_ABOUTBOX 100
#define IDD_SNAPWICK_DIALOG 102
#define IDD_SEND_REQUEST 153
#define IDD_COLORS 154
#define IDD_STATUS 157
#define IDD_TEXT_ITEM 162
#define IDD_UPLOAD 163
#define IDD_SETTINGS_EX 247

// Menus and their commands
#define IDR_TRAY_MENU 128
#define IDR_CONTEXT_MENU 165
#define ID_TRAY_ABOUT 32771
#define ID_TRAY_SCREENSHOT 32772
#define ID_TRAY_EXIT 32774
#define ID_TRAY_ALL_SCREENS 32775
#define ID_TRAY_CAPTURE_PART 32776
#define ID_TRAY_DELAY_3 32777
#define ID_CTX_DELETE_ITEM 32778
#define ID_CTX_SUBMIT 32779
#define ID_CTX_COPY 32780
#define ID_CTX_POINTER 32782
#define ID_CTX_PEN 32784
#define ID_CTX_HIGHLIGHT 32785
#define ID_CTX_TEXT 32786
#define ID_CTX_ARROW 32787
#define ID_CTX_CROP 32788
#define ID_CTX_REDACT 32789
#define ID_CTX_STEP 32790
// The tray menu's commands reach the editor's window with the context menu's: no number of one
// may be a number of the other.
#define ID_TRAY_DELAY_5 32791
#define ID_TRAY_DELAY_10 32792

// System menu item of the editor window
#define IDM_ABOUTBOX 0x0010

// Strings
#define IDS_ABOUTBOX 101
#define IDS_SCREENSHOT_KEY_TAKEN_TITLE 103
#define IDS_SCREENSHOT_KEY_TAKEN 104
#define IDS_PART_KEY_TAKEN 105

// Icons and cursors
#define IDI_SNAPWICK 224
#define IDCUR_PEN 161

// Bitmaps
#define IDB_ABOUT 132
#define IDB_LOGO 137
#define IDB_UPLOAD_LOGO 186
#define IDB_UPLOAD_CANCEL 189
#define IDB_UPLOAD_CANCEL_MASK 190
#define IDB_COLOR_PANEL 195
#define IDB_SUBMIT_PANEL 196
#define IDB_TOOL_FRAME 197
#define IDB_POINTER_SEL 199
#define IDB_POINTER 200
#define IDB_HIGHLIGHT_SEL 201
#define IDB_HIGHLIGHT 202
#define IDB_PEN 203
#define IDB_PEN_SEL 204
#define IDB_TEXT 205
#define IDB_TEXT_SEL 206
#define IDB_ARROW 207
#define IDB_ARROW_SEL 208
#define IDB_CROP 209
#define IDB_CROP_SEL 210
#define IDB_REDACT_SEL 211
#define IDB_REDACT 212
#define IDB_STEP_SEL 213
#define IDB_STEP 214
#define IDB_ZOOM_FIT_ACTIVE 226
#define IDB_ZOOM_ACTUAL 227
#define IDB_ZOOM_ACTUAL_ACTIVE 228
#define IDB_ZOOM_FIT 229
#define IDB_UNDO 239
#define IDB_REDO 240
#define IDB_SUBMIT_PRESSED 241
#define IDB_SUBMIT 242
#define IDB_EMAIL_GRAY 243
#define IDB_SAVE 244
#define IDB_SAVE_GRAY 245
#define IDB_EMAIL 246
#define IDB_MORE_INFO 249
#define IDB_ACCOUNT_SERVER 250
#define IDB_CANCEL_GRAY 253
#define IDB_CANCEL_BLUE 254

// Controls of the About box
#define IDC_LEGAL_NOTICE 1000

// Controls of the editor window
#define IDC_RIGHT_COLUMN 1011
#define IDC_LOGO 1012
#define IDC_TOOL_FRAME 1013
#define IDC_BTN_PEN 1014
#define IDC_BTN_HIGHLIGHT 1015
#define IDC_BTN_TEXT 1016
#define IDC_BTN_ARROW 1017
#define IDC_BTN_CROP 1018
#define IDC_BTN_REDACT 1019
#define IDC_COLORS_FRAME 1020
#define IDC_SUBMIT_FRAME 1021
#define IDC_BTN_POINTER 1022
#define IDC_BOTTOM_STRIP 1029
#define IDC_BTN_STEP 1030
#define IDC_BTN_REDO 1031
#define IDC_BTN_UNDO 1032
#define IDC_SURFACE 1034
#define IDC_SCROLL_V 1049
#define IDC_SCROLL_H 1050
#define IDC_BTN_FIT_TO_WINDOW 1065
#define IDC_BTN_ACTUAL_SIZE 1066

// Controls of the submit panel
#define IDC_RADIO_CREATE_CR 1022
#define IDC_RADIO_ADD_TO_CR 1023
#define IDC_WORK_ORDER 1024
#define IDC_BTN_SUBMIT 1025
#define IDC_BTN_SAVE 1027
#define IDC_PANEL_PICTURE 1047
#define IDC_BTN_EMAIL 1059

// Controls of the colour panel
#define IDC_COLOR_PANEL_PICTURE 1048
#define IDC_COLOR_WELL 1026
#define IDC_SWATCH_RED 1035
#define IDC_SWATCH_BURGUNDY 1036
#define IDC_SWATCH_ORANGE 1037
#define IDC_SWATCH_YELLOW 1038
#define IDC_SWATCH_BLACK 1039
#define IDC_SWATCH_LIME 1040
#define IDC_SWATCH_GREEN 1041
#define IDC_SWATCH_SKY_BLUE 1042
#define IDC_SWATCH_BLUE 1043
#define IDC_SWATCH_INDIGO 1044
#define IDC_SWATCH_WHITE 1045
#define IDC_SWATCH_AMBER 1046

// Controls of the status strip
#define IDC_EDITION_CAPTION 1033
#define IDC_TELL_SOMEONE 1055

// Controls of the text panel
#define IDC_TEXT_EDIT 1052

// Controls of the upload dialog
#define IDC_UPLOAD_CANCEL 1028
#define IDC_UPLOAD_PROGRESS 1053
#define IDC_UPLOAD_TARGET 1063

// Controls of the account server dialog
#define IDC_SERVER_SAVE 1027
#define IDC_SERVER_CANCEL 1028
#define IDC_MORE_INFO 1068
#define IDC_SERVER_COMBO 1080
