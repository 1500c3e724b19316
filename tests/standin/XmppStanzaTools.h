#pragma once
// What the tests of the core's XMPP layer share: a stanza read from its text, the fields of the
// core's messages and commands as text, and a target that keeps every event the layer raised.
#include "platform/QorCore/IQorCmd.h"
#include "platform/QorCore/IQorMsg.h"
#include "standin/QorCore/CXmppStanzaMap.h"
#include "standin/QorCore/CXmppStreamParser.h"
#include "tests/standin/XmppStreamRecorder.h"
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

inline std::unique_ptr<CXmlElement> ParseStanza(const std::string& xml)
{
    XmppStreamRecorder rec;
    CXmppStreamParser parser(rec);
    const std::string s = "<stream:stream xmlns='jabber:client' xmlns:stream='http://etherx.jabber.org/streams'>" + xml;
    EXPECT_TRUE(parser.Feed(s.data(), s.size())) << parser.Error();
    EXPECT_EQ(rec.stanzas.size(), 1u);
    return rec.stanzas.empty() ? nullptr : std::move(rec.stanzas[0]);
}

// The data form of a disco#info answer of an upload service (XEP-0363): its FORM_TYPE and limit.
inline std::string UploadForm(const char* formType, const char* max)
{
    return std::string("<x xmlns='jabber:x:data' type='result'><field var='FORM_TYPE' type='hidden'><value>") + formType +
           "</value></field><field var='max-file-size'><value>" + max + "</value></field></x>";
}

inline std::wstring Text(IQorMsg* p, HRESULT (STDMETHODCALLTYPE IQorMsg::*get)(BSTR*))
{
    BSTR b = nullptr;
    (p->*get)(&b);
    std::wstring s = b ? std::wstring(b, ::SysStringLen(b)) : std::wstring();
    ::SysFreeString(b);
    return s;
}

inline long Number(IQorMsg* p, HRESULT (STDMETHODCALLTYPE IQorMsg::*get)(long*))
{
    long n = -1;
    (p->*get)(&n);
    return n;
}

// A command as one text: its name, then its integer and string arguments, then its named fields
// ("name|1|a|b|Field=value|..."), for the fields asked for.
inline std::wstring CommandText(IQorCmd* pCmd, std::initializer_list<const wchar_t*> fields = {})
{
    BSTR b = nullptr;
    pCmd->get_Name(&b);
    std::wstring text = b ? b : L"";
    ::SysFreeString(b);
    long ints = 0, strs = 0;
    pCmd->get_IntArgCount(&ints);
    pCmd->get_StrArgCount(&strs);
    for (long i = 0; i < ints; ++i) {
        long n = 0;
        pCmd->GetIntArg(i, &n);
        text += L"|" + std::to_wstring(n);
    }
    for (long i = 0; i < strs; ++i) {
        b = nullptr;
        pCmd->GetStrArg(i, &b);
        text += L"|" + std::wstring(b ? std::wstring(b, ::SysStringLen(b)) : L"");
        ::SysFreeString(b);
    }
    for (const wchar_t* field : fields) {
        BSTR name = ::SysAllocString(field);
        b = nullptr;
        pCmd->GetField(name, &b);
        text += L"|" + std::wstring(field) + L"=" + (b ? b : L"");
        ::SysFreeString(name);
        ::SysFreeString(b);
    }
    return text;
}

// The names of a roster, by bare address as written here.
class RosterNames : public CXmppStanzaMap::IContactNames {
public:
    RosterNames(std::initializer_list<std::pair<const std::string, std::wstring>> names = {}) : m_names(names) {}
    std::wstring RosterName(const std::string& strBareJid) const override
    {
        const auto it = m_names.find(strBareJid);
        return it == m_names.end() ? std::wstring() : it->second;
    }

private:
    std::map<std::string, std::wstring> m_names;
};

// A user whose roster names nobody.
inline const RosterNames& NoRoster()
{
    static const RosterNames none;
    return none;
}

// What the XMPP layer raised: each event with its sink, and the objects (kept alive).
class EventRecorder : public CXmppStanzaMap::ITarget {
public:
    ~EventRecorder()
    {
        for (auto& m : msgs)
            m.second->Release();
        for (auto& c : cmds)
            std::get<2>(c)->Release();
    }
    void OnMessage(int nSink, IQorMsg* pMsg) override
    {
        pMsg->AddRef();
        msgs.emplace_back(nSink, pMsg);
    }
    void OnCommand(int nSink, bool bNotice, IQorCmd* pCmd) override
    {
        pCmd->AddRef();
        cmds.emplace_back(nSink, bNotice, pCmd);
    }
    std::vector<std::pair<int, IQorMsg*>> msgs;
    std::vector<std::tuple<int, bool, IQorCmd*>> cmds;
};
