// The addresses files travel by: what is read exactly and what is refused, plain HTTP only to this
// machine, and redirects only to the same host over HTTP(S).
#include "common/CHttpAddress.h"
#include <gtest/gtest.h>

TEST(CHttpAddress, ReadsAddressesExactlyAndRefusesWhatCannotBeRead)
{
    const struct {
        const wchar_t* url;
        bool parsed;
        bool secure;
        const wchar_t* host;
        unsigned short port;
        const wchar_t* path;
    } kCases[] = {
        {L"https://upload.example.com/share/a%20b.txt?x=1#frag", true, true, L"upload.example.com", 443, L"/share/a%20b.txt?x=1"},
        {L"HTTP://LocalHost:5280", true, false, L"LocalHost", 5280, L"/"},
        {L"http://[::1]:8080/f", true, false, L"::1", 8080, L"/f"},
        {L"https://h?q", true, true, L"h", 443, L"/?q"},
        {L"ftp://example.com/f", false},
        {L"file:///C:/secret.txt", false},
        {L"https://user:pw@example.com/f", false}, // user information
        {L"https://example.com:0/f", false},
        {L"https://example.com:65536/f", false},
        {L"https://example.com:/f", false},
        {L"https://example.com:8a/f", false},
        {L"https:///f", false},
        {L"https://exa mple.com/f", false},          // a blank
        {L"https://example.com/caf\u00e9", false},    // not percent-encoded
        {L"https://[::1/f", false},
        {L"", false},
    };
    for (const auto& c : kCases) {
        CHttpAddress a;
        EXPECT_EQ(c.parsed, a.Parse(c.url)) << c.url;
        // A case expected to parse but refused has already failed above; Parse runs again so that
        // the fields checked below come only from a successful reading.
        if (!c.parsed || !a.Parse(c.url))
            continue;
        EXPECT_EQ(c.secure, a.secure) << c.url;
        // The host keeps its letter case ("LocalHost") and comes back without the IPv6 brackets,
        // so "[::1]" gives "::1".
        EXPECT_EQ(std::wstring(c.host), a.host) << c.url;
        EXPECT_EQ(c.port, a.port) << c.url;
        EXPECT_EQ(std::wstring(c.path), a.path) << c.url;
    }
    CHttpAddress a;
    ASSERT_TRUE(a.Parse(L"http://[::1]:8080/f"));
    // Text puts the brackets back around an IPv6 host and keeps a port that is not the scheme's
    // own.
    EXPECT_EQ(L"http://[::1]:8080/f", a.Text());
    ASSERT_TRUE(a.Parse(L"https://Example.com:443/x"));
    EXPECT_EQ(L"https://Example.com", a.Origin()) << "the scheme's own port goes without saying";
}

TEST(CHttpAddress, PlainHttpOnlyToThisMachine)
{
    // HTTPS is allowed to any host. Plain HTTP is allowed only to "localhost", "::1" or a dotted
    // address of exactly four parts, each up to 255, that starts with 127. A name that merely
    // begins with one of these is refused.
    const struct {
        const wchar_t* url;
        bool allowed;
    } kCases[] = {
        {L"https://files.example.com/f", true}, {L"https://10.0.0.5/f", true},
        {L"http://127.0.0.1:81/f", true},       {L"http://127.255.0.9/f", true},
        {L"http://localhost/f", true},          {L"http://[::1]/f", true},
        {L"http://files.example.com/f", false}, {L"http://10.0.0.5/f", false},
        {L"http://128.0.0.1/f", false},         {L"http://127.0.0.1.example.com/f", false},
        {L"http://127.0.0/f", false},           {L"http://127.0.0.256/f", false},
        {L"http://localhost.example.com/f", false},
    };
    for (const auto& c : kCases) {
        CHttpAddress a;
        // Every case must parse, so a refusal here comes from the rule and not from the reading.
        ASSERT_TRUE(a.Parse(c.url)) << c.url;
        EXPECT_EQ(c.allowed, a.IsAllowed()) << c.url;
    }
}

// What an account may use: HTTPS to other computers; this computer only while its own server is
// here, and plain HTTP then only to that server's own host (so a contact's "http://127.0.0.1:631"
// is refused even in a test set-up whose server is "localhost").
TEST(CHttpAddress, AnAccountUsesThisComputerOnlyWhileItsOwnServerIsHere)
{
    // An empty ownServer means no own server here, so no address on this computer is allowed, HTTP
    // or HTTPS.
    const struct {
        const wchar_t* url;
        const wchar_t* ownServer;
        bool allowed;
    } kCases[] = {
        {L"https://files.example.com/f", L"im.example.com", true},
        {L"https://10.0.0.5:8443/f", L"im.example.com", true},
        {L"https://localhost:5281/f", L"im.example.com", false},
        {L"https://127.0.0.1/f", L"im.example.com", false},
        {L"https://[::1]/f", L"im.example.com", false},
        {L"http://files.example.com/f", L"im.example.com", false},
        {L"http://127.0.0.1:8080/f", L"im.example.com", false},
        {L"http://127.0.0.1:8080/f", L"", false},
        // The own server on this computer (the test set-up).
        {L"https://localhost:5281/f", L"localhost", true},
        {L"https://127.0.0.1:5281/f", L"localhost", true},
        {L"https://files.example.com/f", L"localhost", true},
        {L"http://LOCALHOST:5280/f", L"localhost", true},
        {L"http://127.0.0.1:631/f", L"localhost", false},
        {L"http://127.0.0.1:8080/f", L"127.0.0.1", true},
        {L"http://[::1]:8080/f", L"[::1]", true},
        {L"http://files.example.com/f", L"localhost", false},
    };
    for (const auto& c : kCases) {
        CHttpAddress a;
        ASSERT_TRUE(a.Parse(c.url)) << c.url;
        EXPECT_EQ(c.allowed, a.IsAllowedFor(c.ownServer)) << c.url << " for " << c.ownServer;
    }
}

TEST(CHttpAddress, RedirectsOnlyToTheSameHostOverHttp)
{
    CHttpAddress from;
    // The starting address carries a port other than 443. A path-only location keeps it, while an
    // absolute one brings its own, and Text leaves 443 unwritten.
    ASSERT_TRUE(from.Parse(L"https://files.example.com:8443/share/a.txt"));
    const struct {
        const wchar_t* location;
        const wchar_t* followed; // null: refused
    } kCases[] = {
        {L"/other/b.txt", L"https://files.example.com:8443/other/b.txt"},
        {L"https://FILES.example.com/moved", L"https://FILES.example.com/moved"},
        {L"https://files.example.com:9443/moved", L"https://files.example.com:9443/moved"},
        {L"https://evil.example.com/a.txt", nullptr},
        {L"//evil.example.com/a.txt", nullptr},
        {L"http://files.example.com/a.txt", nullptr}, // plain HTTP off this machine
        {L"file:///C:/Windows/win.ini", nullptr},
        {L"ftp://files.example.com/a.txt", nullptr},
        {L"relative.txt", nullptr},
        {L"", nullptr},
    };
    for (const auto& c : kCases) {
        CHttpAddress next;
        // Follow runs a second time only for cases expected to succeed, so that next is compared
        // only after a redirect that was accepted.
        EXPECT_EQ(c.followed != nullptr, from.Follow(c.location, next)) << c.location;
        if (c.followed && from.Follow(c.location, next)) {
            EXPECT_EQ(std::wstring(c.followed), next.Text()) << c.location;
        }
    }
    CHttpAddress local;
    // Plain HTTP is allowed from a loopback start. Going to HTTPS on another port of the same host
    // is accepted. The host is compared as text, so "localhost" counts as a different host from
    // 127.0.0.1.
    ASSERT_TRUE(local.Parse(L"http://127.0.0.1:81/a"));
    CHttpAddress next;
    EXPECT_TRUE(local.Follow(L"https://127.0.0.1:82/b", next));
    EXPECT_FALSE(local.Follow(L"http://localhost:81/b", next)) << "another name is another host";
}
