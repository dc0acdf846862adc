// Identifiers of the host's resources: controls, menu commands, strings, icon.
#pragma once

// Controls of the main window.
#define IDC_ENTER 1
#define IDC_STATUS 10
#define IDC_OUTPUT 20
#define IDC_INPUT 21
#define IDC_CONSOLE 22

#define IDI_KALVOS 5900

// Editor Selection dialog.
#define IDC_EDITOR_PATH 6000
#define IDC_EDITOR_BROWSE 6001
#define IDC_EDITOR_COMMAND_LINE 6002

// Hot Key Selection dialog.
#define IDC_HOT_KEY 7100

// About box.
#define IDC_ABOUT_WEB 8000
#define IDC_ABOUT_NOTE 8001
#define IDC_ABOUT_TITLE 8020
#define IDC_ABOUT_VERSION 8021

// Menu commands; each is also the id of its status bar help text.
#define IDM_LOAD 3100
#define IDM_RELOAD 3101
#define IDM_EDIT 3102
#define IDM_SAVE_SCRIPT 3103
#define IDM_UNLOAD 3110
#define IDM_EXIT 3111
// The recent files, newest first, and the separators around them.
#define IDM_RECENT_SEPARATOR 3119
#define IDM_RECENT_FIRST 3120
#define IDM_RECENT_LAST 3123
#define IDM_OPTION_EDITOR 3200
#define IDM_OPTION_HOTKEY 3201
#define IDM_SYSTEM_FOLDER 3300
#define IDM_START_FOLDER 3301
#define IDM_MANUAL 3400
#define IDM_ABOUT 3401

// Tooltips: long texts by control id, short ones at 500 + id.
#define IDS_TIP_ENTER 1
#define IDS_TIP_OUTPUT 20
#define IDS_TIP_INPUT 21
#define IDS_TIP_ENTER_SHORT 501
#define IDS_TIP_OUTPUT_SHORT 520
#define IDS_TIP_INPUT_SHORT 521

// Menu help of the four drop-downs: 3000 + position.
#define IDS_MENU_FILE 3000

// Plug-in status.
#define IDS_DLL_LOADED 5000
#define IDS_NO_DLL 5001
#define IDS_COMMAND_CALLED 5002
#define IDS_LOAD_CALLED 5003
#define IDS_UNLOAD_CALLED 5004
#define IDS_GROUP_RAN 5100

// Scripts, the Load dialog, errors and warnings.
#define IDS_BREAK_LINE 5300
#define IDS_PAUSE_TEXT 5310
#define IDS_SCRIPT_COMMENT 5320
#define IDS_FILTER_FIRST 5600
#define IDS_FILTER_LAST 5605
#define IDS_LOAD_EXTENSION 5610
#define IDS_LOAD_TITLE 5620
#define IDS_SAVE_SCRIPT_TITLE 5621
#define IDS_ERROR_CAPTION 5700
#define IDS_WARNING_CAPTION 5701
#define IDS_DLL_LOAD_FAILED 5710
#define IDS_SCRIPT_OPEN_FAILED 5711
#define IDS_SCRIPT_MEMORY 5712
#define IDS_SCRIPT_NO_LINE 5713
#define IDS_SCRIPT_NO_EXTENSION 5714
#define IDS_SCRIPT_WRONG_EXTENSION 5715
#define IDS_SCRIPT_DLL_FAILED 5716
#define IDS_SCRIPT_BREAK_WRONG 5717
#define IDS_SCRIPT_SAVE_FAILED 5718
#define IDS_RECENT_GONE 5720
#define IDS_CONF_CORRUPT 5730
#define IDS_CONF_SAVE_FAILED 5731
#define IDS_SHELL_OPEN_FAILED 5740
#define IDS_WEB_OPEN_FAILED 5741
#define IDS_UNLOAD_FAILED 5750

// Editor settings.
#define IDS_EDITOR_TEMPLATE 6100

// kalvos-run's own texts.
#define IDS_RUN_USAGE 6200
#define IDS_RUN_BAD_USAGE 6201
#define IDS_RUN_TIMEOUT 6202
#define IDS_RUN_NO_SUCH_FILE 6203
#define IDS_RUN_FOLDER 6204
#define IDS_RUN_PICTURE_FAILED 6205
#define IDS_RUN_NO_PICTURE 6206
#define IDS_RUN_CONSOLE_FAILED 6207
#define IDS_RUN_NO_VIEW 6208
#define IDS_EDITOR_FILTER_FIRST 7000
#define IDS_EDITOR_FILTER_LAST 7003
#define IDS_EDITOR_EXTENSION 7010
#define IDS_EDITOR_FILE 7020
#define IDS_EDITOR_BROWSE_TITLE 7021
