#pragma once
// Transfers of the file-transfer client, each over HTTPS to an address the signed-in account may
// use (common/CHttpAddress.h: IsAllowedFor), with the server's certificate checked before
// anything of the request goes, and redirects followed only to the same host
// (standin/FileClient/CHttpExchange.h says how). With a proxy in the network settings every
// transfer goes through it, and through it alone (FileClient_SetNetwork).
//
// A download runs on a worker thread of its own and writes into its partial file,
// "<local path>.part", which it creates itself (never over a file that is there) and which becomes
// the local path only once every byte the server announced has arrived. A failed or cancelled
// transfer removes its partial file through the handle it wrote it with, so that nothing else is
// ever removed: not a file someone put at that name, nor a later transfer's. A local path that
// exists when the transfer starts is one the user agreed to overwrite (callers ask, or choose a
// free name): it is replaced only by the complete file. A file that appears at the local path while
// the transfer runs is someone else's and is never replaced: the transfer fails instead. The end of
// a transfer is sent to the notify window as "WM_FILE_CLIENT_NOTIFY" (FCN_FILE_DONE,
// FCN_FILE_FAILED or FCN_CANCELLED, lParam a record valid only while the message is handled, its
// dwErrorCode a FileClientResult); FCN_STARTED is sent when the server has answered. Sending blocks
// the worker, never the window's thread. A cancel ends the transfer within a fraction of a second,
// even while the server sends nothing. An ended transfer is forgotten soon after its end was told:
// only the last few stay known to queries.
//
// An upload (FileClient_PutFile) runs on the caller's thread.
#include "platform/FileClient/FiileItem_Info.h"

// What a transfer's partial file adds to its local path.
#define FILECLIENT_PARTIAL_SUFFIX L".part"

// How a transfer ended.
enum FileClientResult {
    FCR_OK = 0,
    FCR_BAD_ADDRESS = 1,      // not an http(s) address, or one the account may not use (plain HTTP,
                              // this computer): nothing went to it
    FCR_REDIRECT_REFUSED = 2, // a redirect to another host or scheme, or too many
    FCR_UNREACHABLE = 3,      // no connection, it broke, or the server stopped answering
    FCR_CERT_UNTRUSTED = 4,   // the server's certificate: no trusted authority behind it
    FCR_CERT_WRONG_NAME = 5,  // made out to another name
    FCR_CERT_EXPIRED = 6,     // out of date
    FCR_CERT_INVALID = 7,     // anything else wrong with it
    FCR_HTTP_STATUS = 8,      // the server answered with a status that is not success
    FCR_LOCAL_FILE = 9,       // the local file could not be read, written or put in place
    FCR_CANCELLED = 10,
    // The proxy of the network settings: nothing goes around it.
    FCR_PROXY_SETTING = 11,       // the setting names no kind it knows, no host, or a port out of range
    FCR_PROXY_UNREACHABLE = 12,   // nothing answers at the proxy's address
    FCR_PROXY_BROKEN = 13,        // no proxy of that kind answers there, or it broke off or went quiet
    FCR_PROXY_AUTH_NEEDED = 14,   // it asks for a user name and password, and none is set
    FCR_PROXY_AUTH_REFUSED = 15,  // it refused the user name or the password
    FCR_PROXY_DENIED = 16,        // its rules do not let the connection go to the file server
    FCR_PROXY_TARGET_FAILED = 17, // it could not reach the file server
};

// The network the transfers take, as the network settings and the sign-in give it: the proxy
// (nProxyType 0: none; otherwise nProxyKind 3 SOCKS5 or 4 HTTP, its host, port, user and
// password) and the host of the signed-in account's own server as the user gave it. Each
// transfer takes the network in force when it starts. Until it is set there is no proxy and no
// own server (so nothing on this computer may be reached).
void FileClient_SetNetwork(int nProxyType, int nProxyKind, LPCWSTR pszProxyHost, int nProxyPort, LPCWSTR pszProxyUser,
                           LPCWSTR pszProxyPassword, LPCWSTR pszOwnServer);

// Starts downloading an "https://" (or "http://" on this machine) address into a local path. The
// record's name and transfer GUID are given back in every event and query. Returns the
// transfer's id (> 0), or 0 when the address cannot be read or the path is unusable (nothing is
// started then). An address the account may not use fails the transfer with FCR_BAD_ADDRESS,
// told as any other end, without a connection or a partial file.
DWORD FileClient_StartDownload(LPCWSTR pszUrl, LPCWSTR pszLocalPath, LPCWSTR pszFileName, const GUID& guidTransfer,
                               int nTransType, HWND hNotify);
// Copies the transfer's state (local path, name, state, bytes done, size when known, GUID, the
// result of an ended one) into the record; FALSE for an unknown id.
BOOL FileClient_QueryTransfer(DWORD dwId, FiileItem_Info* pInfo);
// Stops a transfer that has not ended; its partial file is removed by the worker. FALSE when the
// id is unknown or the transfer had already ended (a finished file is never touched).
BOOL FileClient_CancelTransfer(DWORD dwId);
// Transfers whose worker is still running (tests wait for this to reach 0 before they end).
int FileClient_GetRunningTransfers();
// Transfers the client still knows: those running and the few ended ones it keeps for queries.
int FileClient_GetKnownTransfers();

// Sends a local file with an HTTP PUT to the address, with the extra headers ("Name: value\r\n"
// each, the caller's to check; a header that is not one line of printable ASCII refuses the
// upload with FCR_BAD_ADDRESS), on the caller's thread. The server's certificate is checked
// before the request line, any header or any byte of the file goes. The file is read while it is sent (a file
// that changes its length meanwhile fails the upload). pCancel (may be null) is looked at between
// pieces: non-zero stops the upload. pdwHttpStatus (may be null) gets the server's status.
FileClientResult FileClient_PutFile(LPCWSTR pszUrl, LPCWSTR pszLocalPath, LPCWSTR pszHeaders, const volatile LONG* pCancel,
                                    DWORD* pdwHttpStatus);
