#pragma once
// Resource numbers of QorView.dll's own resources.

// Status texts: IDS_QORVIEW_STATUS_BASE + status (the base itself is "Offline").
#define IDS_QORVIEW_STATUS_BASE 100
#define IDS_QORVIEW_CORE_ERROR 130
// The core's texts of the error numbers it reports.
#define IDS_QORVIEW_ERR_LOGIN_NAME 131
#define IDS_QORVIEW_ERR_PASSWORD 132
#define IDS_QORVIEW_ERR_NEEDS_TLS 133
#define IDS_QORVIEW_ERR_NO_MECHANISM 134
#define IDS_QORVIEW_ERR_PROTOCOL 135
#define IDS_QORVIEW_ERR_UNREACHABLE 136
#define IDS_QORVIEW_ERR_NO_ANSWER 137
#define IDS_QORVIEW_ERR_TLS_UNTRUSTED 138
#define IDS_QORVIEW_ERR_TLS_WRONG_NAME 139
#define IDS_QORVIEW_ERR_TLS_EXPIRED 140
#define IDS_QORVIEW_ERR_TLS_HANDSHAKE 141
#define IDS_QORVIEW_ERR_TLS_CERTIFICATE 142
// Formatted with the server's address and the domain the sign-in asked it for.
#define IDS_QORVIEW_ERR_UNKNOWN_DOMAIN 143
#define IDS_QORVIEW_ERR_TLS_PARTIAL_CHAIN 144
// The proxy's: how the texts name it, and the texts of its error numbers (numbers the resource
// module has no string of, as it is asked first).
#define IDS_QORVIEW_PROXY_SOCKS5 160
#define IDS_QORVIEW_PROXY_HTTP 161
#define IDS_QORVIEW_PROXY_OTHER 162
#define IDS_QORVIEW_ERR_PROXY_SETTING 163
#define IDS_QORVIEW_ERR_PROXY_UNREACHABLE 164
#define IDS_QORVIEW_ERR_PROXY_BROKEN 165
#define IDS_QORVIEW_ERR_PROXY_AUTH_NEEDED 166
#define IDS_QORVIEW_ERR_PROXY_AUTH_REFUSED 167
#define IDS_QORVIEW_ERR_PROXY_DENIED 168
#define IDS_QORVIEW_ERR_PROXY_TARGET_FAILED 169
// The contact view the roster makes: its name, and the group of the contacts in no group.
#define IDS_QORVIEW_CONTACTS 170
#define IDS_QORVIEW_UNGROUPED 171
// Printing a rich edit's text: the dialogs' caption, the document's name in the printer's queue,
// no printer installed, and a print that failed (formatted with the error number).
#define IDS_QORVIEW_PRINT 180
#define IDS_QORVIEW_PRINT_DOCUMENT 181
#define IDS_QORVIEW_NO_PRINTER 182
#define IDS_QORVIEW_PRINT_FAILED 183
// A message with files that could not be sent: the caption, the text ("%s": the reason), and
// each reason (the file's name first, then the detail).
#define IDS_QORVIEW_FILES_CAPTION 184
#define IDS_QORVIEW_FILES_NOT_SENT 185
#define IDS_QORVIEW_FILE_NO_SERVICE 186
#define IDS_QORVIEW_FILE_TOO_LARGE 187
#define IDS_QORVIEW_FILE_REFUSED 188
#define IDS_QORVIEW_FILE_UNREADABLE 189
#define IDS_QORVIEW_FILE_SESSION_ENDED 190
#define IDS_QORVIEW_FILE_UPLOAD_ADDRESS 191
#define IDS_QORVIEW_FILE_UPLOAD_REDIRECT 192
#define IDS_QORVIEW_FILE_UPLOAD_UNREACHABLE 193
#define IDS_QORVIEW_FILE_UPLOAD_UNTRUSTED 194
#define IDS_QORVIEW_FILE_UPLOAD_WRONG_NAME 195
#define IDS_QORVIEW_FILE_UPLOAD_EXPIRED 196
#define IDS_QORVIEW_FILE_UPLOAD_CERTIFICATE 197
#define IDS_QORVIEW_FILE_UPLOAD_STATUS 198
// A message the core does not take while the server has not acknowledged the ones before it:
// the text of a message (formatted with its receivers) and of one with a file (with the file).
#define IDS_QORVIEW_SEND_BACKLOG 240
#define IDS_QORVIEW_FILE_BACKLOG 241
#define IDS_QORVIEW_FILE_UPLOAD_BECAUSE 199
// Why a file transfer was refused (downloads and uploads alike)
#define IDS_QORVIEW_FILE_ADDRESS_REFUSED 172
#define IDS_QORVIEW_FILE_PROXY_SETTING 173
#define IDS_QORVIEW_FILE_PROXY_UNREACHABLE 174
#define IDS_QORVIEW_FILE_PROXY_BROKEN 175
#define IDS_QORVIEW_FILE_PROXY_AUTH_NEEDED 176
#define IDS_QORVIEW_FILE_PROXY_AUTH_REFUSED 177
#define IDS_QORVIEW_FILE_PROXY_DENIED 178
#define IDS_QORVIEW_FILE_PROXY_TARGET_FAILED 179

// The password prompt
#define IDD_QORVIEW_CHECK_PASSWORD 200
#define IDC_QORVIEW_PASSWORD 201

// The signed-in panel
#define IDD_QORVIEW_MAIN_PANEL 210
#define IDC_QORVIEW_MAIN_USER 211
#define IDC_QORVIEW_MAIN_STATUS 212
#define IDC_QORVIEW_MAIN_SERVER 213
#define IDC_QORVIEW_MAIN_EDIT 214
#define IDC_QORVIEW_MAIN_MESSAGES 215 // opens the message centre

// The bulletin window
#define IDD_QORVIEW_BULLETIN 220
#define IDC_QORVIEW_BULLETIN_TITLE 221
#define IDC_QORVIEW_BULLETIN_SENDER 222
#define IDC_QORVIEW_BULLETIN_TIME 223
#define IDC_QORVIEW_BULLETIN_TEXT 224
