#include "standin/QorCore/CXmppJid.h"

std::string CXmppJid::Bare(const std::string& jid)
{
    const size_t slash = jid.find('/');
    return slash == std::string::npos ? jid : jid.substr(0, slash);
}

std::string CXmppJid::Resource(const std::string& jid)
{
    const size_t slash = jid.find('/');
    return slash == std::string::npos ? std::string() : jid.substr(slash + 1);
}

std::string CXmppJid::Key(const std::string& jid)
{
    std::string key = Bare(jid);
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return key;
}
