#pragma once
// Whether the certificate a server showed in the TLS handshake may be believed for the XMPP
// domain the user signs in to: its chain must end at an authority of the Windows certificate
// store, every certificate in it must be valid today, and the server's own must name the domain.
//
// Windows' SSL policy alone is not enough: under Wine it reports success for a chain it could not
// complete (the server sent its certificate alone and the authority is unknown), so the chain's
// own error status must be clean as well. And the TLS provider checks nothing by itself when it is
// told that the caller validates (which is how the channel asks for it): this is the only check.
//
// Revocation is not checked (it would need the network of the authority, which a company's own
// authority often does not publish), so no verdict speaks of it.
//
// https://learn.microsoft.com/windows/win32/api/wincrypt/nf-wincrypt-certverifycertificatechainpolicy
#include "framework/Platform.h"
#include <wincrypt.h>
#include <string>

class CTlsCertCheck {
public:
    enum Verdict {
        CERT_OK,
        CERT_UNTRUSTED,     // its chain ends at an authority this computer does not trust
        CERT_WRONG_NAME,    // it is made out to another name
        CERT_EXPIRED,       // it, or a certificate of its chain, is out of its validity period
        CERT_INVALID,       // anything else: a bad signature, not for a server, unreadable
        CERT_PARTIAL_CHAIN, // the authority that issued it is neither among what the server sent nor
                            // known here: a missing intermediate (or an authority sent by no one)
    };

    // Builds the chain of the server's certificate (with the certificates the server sent beside
    // it, found in the certificate's own store) and checks it for strServerName, a domain that
    // may hold letters beyond ASCII (compared in its A-label form, as certificates carry it).
    // A verdict other than CERT_OK is written to the core's log with the certificate's subject
    // and issuer.
    static Verdict Verify(PCCERT_CONTEXT pCert, const std::wstring& strServerName);
    // The verdict of the SSL policy's error and the chain's own error status.
    static Verdict Classify(DWORD dwPolicyError, DWORD dwChainErrorStatus);
    // The domain as certificates and the TLS server name carry it: each label with letters beyond
    // ASCII in its A-label ("xn--") form; an ASCII name unchanged. Empty when the name is no
    // domain name that could be converted.
    static std::wstring AsciiName(const std::wstring& strDomain);
    // Why a verdict refuses the server, in the words of the log.
    static const char* Reason(Verdict verdict);
};
